#pragma once
// The unbaked data of every asset of the registered types, as the asset lists
// under the file root give it (type name -> asset name -> asset data), so that
// a development run without a package can bake an asset when it is first
// loaded. Main thread.
#include "KyJsonContainer.h"

#include <string>
#include <vector>

class KyAssetSourceDB {
public:
    // Reads the asset-list file named by gameInfo "Package"/"Assets" and the
    // type asset file of every registered type it lists; paths are relative to
    // root. False when a named file cannot be read as JSON.
    bool load(const KyJsonContainer& gameInfo, const std::string& root, const std::vector<std::string>& types);

    // The asset's data with its "#Rules" choice made for the target; the
    // shared null when the asset is unknown.
    const KyJsonContainer& getAssetData(const std::string& platform, const std::string& sku,
                                        const std::string& language, const char* type, const char* name) const;
    // Content hash of the asset's whole unbaked data; 0 when unknown.
    uint32_t getSourceHash(const char* type, const char* name) const;

    // The full path of a source file named by an asset's "File": the file root
    // followed by the value. False for a path that is empty, absolute, holds a
    // backslash or a ".." part, so that asset data cannot leave the root.
    static bool getSourcePath(const std::string& file, std::string& path);

private:
    KyJsonContainer m_data;
    KyJsonContainer m_assetRules;
};
