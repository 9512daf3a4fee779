#pragma once
// What one asset's baked bytes depend on: other assets (by type and name) and
// source files (paths relative to the file root). Both lists keep insertion
// order and hold no duplicates; hashes stay 0 until the baked-asset cache
// resolves them.
#include <cstdint>
#include <string>
#include <vector>

class KyAssetDependencies {
public:
    struct AssetDependency {
        std::string type;
        std::string name;
        uint32_t sourceHash = 0;
        uint32_t dataHash = 0;
    };
    struct FileDependency {
        std::string path;
        uint32_t fileHash = 0;
    };

    void addAsset(const std::string& type, const std::string& name);
    void addFile(const std::string& path);

    const std::vector<AssetDependency>& getAssets() const { return m_assets; }
    const std::vector<FileDependency>& getFiles() const { return m_files; }

private:
    std::vector<AssetDependency> m_assets;
    std::vector<FileDependency> m_files;
};
