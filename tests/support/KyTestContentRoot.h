#pragma once
// A throw-away content root under /tmp for tests that bake sample assets on
// first use: chosen folders of data/ copied in, their asset lists beside
// them, GameInfo.json and an Assets.json naming those lists. The bakes land
// in the root too; it is removed with the object.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

class KyTestContentRoot {
public:
    struct Type {
        const char* assetType;  // e.g. "KyShaderAsset"
        const char* list;       // its list in Data/AssetLists, e.g. "Shaders.json"
        const char* folder;     // the folder of data/ its sources are in, e.g. "Data/Shaders"
    };

    // `prefix` names the folder in /tmp. Empty path() when /tmp is unusable.
    KyTestContentRoot(const char* prefix, std::initializer_list<Type> types) {
        namespace fs = std::filesystem;
        std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        m_root = pattern + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(m_root + "Data/AssetLists");
        std::string assets = "{";
        for (const Type& t : types) {
            fs::copy(data / t.folder, m_root + t.folder, fs::copy_options::recursive);
            fs::copy_file(data / "Data/AssetLists" / t.list, m_root + "Data/AssetLists/" + t.list);
            if (assets.size() > 1) assets += ", ";
            assets += std::string("\"") + t.assetType + "\": \"Data/AssetLists/" + t.list + "\"";
        }
        std::ofstream(m_root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(m_root + "Data/AssetLists/Assets.json") << assets << "}";
    }
    ~KyTestContentRoot() {
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    KyTestContentRoot(const KyTestContentRoot&) = delete;
    KyTestContentRoot& operator=(const KyTestContentRoot&) = delete;

    // Ends with '/'.
    const std::string& path() const { return m_root; }

private:
    std::string m_root;
};
