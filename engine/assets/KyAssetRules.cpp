/*
 * Walks an asset's "#Rules" in order, evaluates the expression each entry names for the target,
 * and returns a reference to the first match or to the data.
 */
#include "KyAssetRules.h"

#include "KyAssetFilterExpression.h"
#include "KyJsonContainer.h"

const KyJsonContainer& selectAssetRule(const KyJsonContainer& assetRules, const std::string& platform,
                                       const std::string& sku, const std::string& language,
                                       const KyJsonContainer& data) {
    if (!data.hasMember("#Rules")) return data;
    const KyJsonContainer& rules = data["#Rules"];
    for (int i = 0; i < rules.size(); ++i) {
        const KyJsonContainer& entry = rules[i];
        const std::string& text = assetRules[entry["#Rule"].asString()].asString();
        // An entry whose rule text is empty is never chosen.
        if (text.empty()) continue;
        KyAssetFilterExpression e(platform, sku, language);
        e.parse(text.c_str());
        // The result decides even when an error was reported after evaluating.
        if (e.getResult()) return entry;
    }
    return data;
}

bool hasLanguageVariant(const KyJsonContainer& assetRules, const std::string& platform, const std::string& sku,
                        const std::string& language, const KyJsonContainer& data) {
    // Addresses are compared, not contents: both results refer into the same data, so two entries
    // with equal contents still count as a variant.
    return &selectAssetRule(assetRules, platform, sku, language, data) !=
           &selectAssetRule(assetRules, platform, sku, std::string(), data);
}
