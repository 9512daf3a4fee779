#pragma once
// A content root for font drawing tests: the shipped shaders and fonts copied
// from data/ into a temporary folder (their bakes land there too), with the
// shader and font asset types registered, and a file system, an asset factory
// and the drawing utilities on top. The caller brings the device and the
// render-command queue first.
#include "KyAssetFactory.h"
#include "KyFontAsset.h"
#include "KyGfxUtil.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline void registerFontTestTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                          KyShaderAsset::kVersion, true);
    factory->registerType("KyFontAsset", &KyFontAsset::create, &KyFontAsset::schema, &KyFontAsset::bake,
                          KyFontAsset::kVersion, true);
}

class KyFontTestContent {
public:
    // False (with a test failure) when the root cannot be made or the
    // components do not come up.
    bool open(const std::string& extraFonts = "") {
        char pattern[] = "/tmp/kyfonttestXXXXXX";
        if (!mkdtemp(pattern)) {
            ADD_FAILURE() << "no temporary folder";
            return false;
        }
        root = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(root + "Data/AssetLists");
        fs::copy(data / "Data/Shaders", root + "Data/Shaders", fs::copy_options::recursive);
        fs::copy(data / "Data/Fonts", root + "Data/Fonts", fs::copy_options::recursive);
        fs::copy_file(data / "Data/AssetLists/Shaders.json", root + "Data/AssetLists/Shaders.json");
        std::ofstream(root + "Data/AssetLists/Fonts.json")
            << R"({"DejaVuSans": {"File": "Data/Fonts/DejaVuSans.json"})" << extraFonts << "}";
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyFontAsset": "Data/AssetLists/Fonts.json"})";
        file.create();
        file->init(root, "");
        factory.create();
        if (!factory->init(&registerFontTestTypes, "Full")) {
            ADD_FAILURE() << "asset factory";
            return false;
        }
        util.create();
        if (!util->init() || !util->getFontDraw().isLoaded()) {
            ADD_FAILURE() << "font shaders";
            return false;
        }
        return true;
    }
    void close() {
        util.reset();
        factory.reset();
        file.reset();
        if (!root.empty()) std::filesystem::remove_all(root);
        root.clear();
    }
    ~KyFontTestContent() { close(); }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxUtil> util;
};
