#pragma once
// A content root for the localised-text tests: string tables and a font
// database written by the test, the shipped font and a sample texture, on
// the recording device, with a file system and an asset factory on top. The
// asset rule "Always" holds on this platform, "Never" does not.
#include "KyAssetFactory.h"
#include "KyFontAsset.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyTextureAsset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

inline void registerTextTestTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyFontAsset", &KyFontAsset::create, &KyFontAsset::schema, &KyFontAsset::bake,
                          KyFontAsset::kVersion, true);
    factory->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                          KyTextureAsset::kVersion, true);
}

class KyTextTestContent {
public:
    // `strings`: language code -> string table JSON; `fontDB`: the "FontDB"
    // JSON, none when empty (another database is listed then). False (with a test failure) when the root or
    // the components do not come up.
    bool open(const std::map<std::string, std::string>& strings, const std::string& fontDB) {
        char pattern[] = "/tmp/kytexttestXXXXXX";
        if (!mkdtemp(pattern)) {
            ADD_FAILURE() << "no temporary folder";
            return false;
        }
        root = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(root + "Data/AssetLists");
        fs::create_directories(root + "Data/Strings");
        fs::create_directories(root + "Data/DBs");
        fs::create_directories(root + "Data/Textures");
        fs::copy(data / "Data/Fonts", root + "Data/Fonts", fs::copy_options::recursive);
        fs::copy_file(data / "Data/Textures/Test.tga", root + "Data/Textures/Test.tga");
        std::string list = "{";
        for (const auto& s : strings) {
            std::ofstream(root + "Data/Strings/" + s.first + ".json") << s.second;
            if (list.size() > 1) list += ", ";
            list += "\"" + s.first + "\": {\"File\": \"Data/Strings/" + s.first + ".json\"}";
        }
        std::ofstream(root + "Data/AssetLists/Strings.json") << list << "}";
        if (!fontDB.empty()) std::ofstream(root + "Data/DBs/FontDB.json") << fontDB;
        std::ofstream(root + "Data/DBs/OtherDB.json") << "{}";
        std::ofstream(root + "Data/AssetLists/DBs.json")
            << (fontDB.empty() ? R"({"OtherDB": {"File": "Data/DBs/OtherDB.json"}})"
                               : R"({"FontDB": {"File": "Data/DBs/FontDB.json"}})");
        std::ofstream(root + "Data/AssetLists/Fonts.json") << R"({"DejaVuSans": {"File": "Data/Fonts/DejaVuSans.json"}})";
        std::ofstream(root + "Data/AssetLists/Textures.json")
            << R"({"UIMacro/SelectedTrack": {"File": "Data/Textures/Test.tga"},
                  "TrackPicture": {"File": "Data/Textures/Test.tga"}})";
        std::ofstream(root + "GameInfo.json") << R"js({"MetaData": {"Version": "1.YY.MM.DD"},
            "AssetRules": {"Always": "Equals(platform,Steam)", "Never": "Equals(platform,Nowhere)"},
            "Package": {"Assets": "Data/AssetLists/Assets.json"}})js";
        std::ofstream(root + "Data/AssetLists/Assets.json")
            << R"({"KyStringAsset": "Data/AssetLists/Strings.json", "KyDBAsset": "Data/AssetLists/DBs.json",
                  "KyFontAsset": "Data/AssetLists/Fonts.json", "KyTextureAsset": "Data/AssetLists/Textures.json"})";
        file.create();
        file->init(root, "");
        gfx.reset(KyNullGfx::create());
        if (!gfx->init(nullptr)) {
            ADD_FAILURE() << "recording device";
            return false;
        }
        factory.create();
        if (!factory->init(&registerTextTestTypes, "Full")) {
            ADD_FAILURE() << "asset factory";
            return false;
        }
        return true;
    }
    void close() {
        factory.reset();
        gfx.reset();
        file.reset();
        if (!root.empty()) std::filesystem::remove_all(root);
        root.clear();
    }
    ~KyTextTestContent() { close(); }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
    std::unique_ptr<KyNullGfx> gfx;
    KyScopedComponent<KyAssetFactory> factory;
};
