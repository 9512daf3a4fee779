/*
 * Binds one target's platform, SKU and language as variables and registers two string tests, so
 * that a rule text parsed afterwards is evaluated against that target.
 */
#include "KyAssetFilterExpression.h"

KyAssetFilterExpression::KyAssetFilterExpression(const std::string& platform, const std::string& sku,
                                                 const std::string& language) {
    setVariable("platform", platform);
    setVariable("sku", sku);
    setVariable("language", language);
    addFunction("Equals", Function2([](const std::string& a, const std::string& b) { return a == b; }));
    addFunction("Contains",
                Function2([](const std::string& a, const std::string& b) { return a.find(b) != std::string::npos; }));
}
