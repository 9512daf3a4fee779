#pragma once
// Choosing the variant of an asset's unbaked data for a target platform, SKU
// and language. assetRules is the game description's "AssetRules" object
// (rule name -> expression text). Main thread.
#include <string>

class KyJsonContainer;

// The first "#Rules" entry whose "#Rule" holds for the target, else the data
// itself. The entry replaces the whole data; it is not merged with it.
const KyJsonContainer& selectAssetRule(const KyJsonContainer& assetRules, const std::string& platform,
                                       const std::string& sku, const std::string& language,
                                       const KyJsonContainer& data);

// True when the language chooses another entry than no language does.
bool hasLanguageVariant(const KyJsonContainer& assetRules, const std::string& platform, const std::string& sku,
                        const std::string& language, const KyJsonContainer& data);
