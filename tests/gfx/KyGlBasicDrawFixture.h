#pragma once
// A GL fixture for drawing through KyGfxUtil's basic shaders: a content root
// in a temporary folder holding only data/'s shaders (their bakes land there
// too), the file service, the render-command queue run inline, an asset
// factory knowing shader assets, and the graphics utilities with their basic
// shaders loaded. drawFrame() runs what was queued over a black frame and
// reads it back.
#include "KyAssetFactory.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTestVideo.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyTextureAsset.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class KyGlBasicDrawFixture : public KyGlTestFixture {
protected:
    // Skips like openDevice; the caller returns when IsSkipped().
    // With `textures`, data/'s textures are in the root too and the factory
    // knows texture assets.
    void openBasicDraw(const char* title, int width, int height, bool textures = false) {
        m_width = width;
        m_height = height;
        openDevice(title, width, height);
        if (IsSkipped()) return;
        char pattern[] = "/tmp/kyglbasicdrawXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(m_root + "Data/AssetLists");
        fs::copy(data / "Data/Shaders", m_root + "Data/Shaders", fs::copy_options::recursive);
        fs::copy_file(data / "Data/AssetLists/Shaders.json", m_root + "Data/AssetLists/Shaders.json");
        std::ofstream(m_root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        if (textures) {
            fs::copy(data / "Data/Textures", m_root + "Data/Textures", fs::copy_options::recursive);
            fs::copy_file(data / "Data/AssetLists/Textures.json", m_root + "Data/AssetLists/Textures.json");
            std::ofstream(m_root + "Data/AssetLists/Assets.json")
                << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyTextureAsset": "Data/AssetLists/Textures.json"})";
        } else {
            std::ofstream(m_root + "Data/AssetLists/Assets.json")
                << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})";
        }

        m_file.create();
        m_file->init(m_root, "");
        m_sort.reset(KyGfxSort::create());
        ASSERT_TRUE(m_sort->init(false));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(textures ? &registerShaderAndTextureTypes : &registerShaderType, "Full"));
        m_util.create();
        ASSERT_TRUE(m_util->init());
        ASSERT_TRUE(m_util->getBasicShaders().isLoaded());
    }
    void closeBasicDraw() {
        m_util.reset();
        m_factory.reset();
        if (m_sort) {
            m_sort->preRelease();
            m_sort->release();
            m_sort->resetInstance();
            m_sort.reset();
        }
        m_file.reset();
        closeDevice();
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }

    // Draws what was queued over a cleared frame (black unless given) and
    // reads it back.
    void drawFrame(const KyColor& clear = KyColor{0, 0, 0, 255}) {
        beginClearedScene(clear);
        m_sort->submitFrame();
        m_sort->flush();
        m_frame.assign(size_t(m_width) * m_height * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
    }
    Rgb pixel(int x, int y) const {
        const uint8_t* p = &m_frame[(size_t(y) * m_width + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    std::unique_ptr<KyGfxSort> m_sort;
    KyScopedComponent<KyAssetFactory> m_factory;
    KyScopedComponent<KyGfxUtil> m_util;
    std::vector<uint8_t> m_frame;
    int m_width = 0, m_height = 0;

private:
    static void registerShaderType() {
        KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                                 &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
    }
    static void registerShaderAndTextureTypes() {
        registerShaderType();
        KyAssetFactory::instance()->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema,
                                                 &KyTextureAsset::bake, KyTextureAsset::kVersion, true);
    }
};
