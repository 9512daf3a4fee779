#pragma once
// The unbaked data of every asset of the registered types, as the asset lists
// under the file root give it (type name -> asset name -> asset data), and
// the baking service over it: a run without a package bakes an asset from
// here on a cache miss, and bakes what it depends on into the baked-asset
// cache. Main thread.
#include "KyAssetDependencies.h"
#include "KyJsonContainer.h"

#include <set>
#include <string>
#include <vector>

class KyBakedAssetCache;

class KyAssetSourceDB {
public:
    // Reads the asset-list file named by gameInfo "Package"/"Assets" and the
    // type asset file of every registered type it lists; paths are relative to
    // root. False when a named file cannot be read as JSON.
    bool load(const KyJsonContainer& gameInfo, const std::string& root, const std::vector<std::string>& types);

    // The cache that bakes are written to and read back from (and its type
    // table); null leaves every bake operation false. Not owned.
    void setCache(const KyBakedAssetCache* cache) { m_cache = cache; }
    const KyBakedAssetCache* getCache() const { return m_cache; }

    // The asset's data with its "#Rules" choice made for the target; the
    // shared null when the asset is unknown.
    const KyJsonContainer& getAssetData(const std::string& platform, const std::string& sku,
                                        const std::string& language, const char* type, const char* name) const;
    // Content hash of the asset's whole unbaked data; 0 when unknown.
    uint32_t getSourceHash(const char* type, const char* name) const;
    // The language whose cache file holds the asset for `language`: the
    // language when the asset has a variant for it, else the base ("").
    std::string getVariantLanguage(const std::string& platform, const std::string& sku, const char* type,
                                   const char* name, const std::string& language) const;
    // The comparison the up-to-date check of this database's bakes uses.
    KyAssetDependencies::Current current(const std::string& platform, const std::string& sku) const;

    // Bakes the asset's base data and every language variant whose cache file
    // is not valid, then everything those bakes depend on. False for an
    // unknown asset or type, a failed bake or write, or an asset whose bake
    // depends on itself through others.
    bool bakeAsset(const std::string& platform, const std::string& sku, const char* type, const char* name);
    // bakeAsset, then the data hash of the cache file for the language (the
    // base when the asset has no variant for it).
    bool bakeDependency(const std::string& platform, const std::string& sku, const std::string& language,
                        const char* type, const char* name, uint32_t& dataHash);
    // False only when the cache file reads with the source hash and its
    // dependencies are up to date against this database.
    bool needsBake(const std::string& platform, const std::string& sku, const char* type, const char* name,
                   const std::string& language, uint32_t sourceHash) const;

    // Cache files this database wrote since it was loaded.
    int getBakeCount() const { return m_bakeCount; }

    // The full path of a source file named by an asset's "File": the file root
    // followed by the value. False for a path that is empty, absolute, holds a
    // backslash or a ".." part, so that asset data cannot leave the root.
    static bool getSourcePath(const std::string& file, std::string& path);

private:
    bool bakeOne(const std::string& platform, const std::string& sku, const char* type, const char* name,
                 const std::string& language, const KyJsonContainer& data, uint32_t sourceHash,
                 KyAssetDependencies& dependencies);

    KyJsonContainer m_data;
    KyJsonContainer m_assetRules;
    KyJsonContainer m_languages;
    const KyBakedAssetCache* m_cache = nullptr;
    // type + "/" + name of the bakes in progress, to refuse a cycle.
    std::set<std::string> m_baking;
    int m_bakeCount = 0;
};
