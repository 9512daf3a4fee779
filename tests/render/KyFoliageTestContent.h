#pragma once
// What the foliage, flotsam and tree tests share: a throw-away root with the
// shaders and textures of data/ (optionally without one shader entry), the
// recording device, an inline render queue, the asset factory, the graphics
// utility, the light manager and both batching managers, in start-up order.
#include "KyReadRest.h"
#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyFlotsamManager.h"
#include "KyFoliageManager.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLightManager.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline void registerFoliageTestTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                    KyShaderAsset::kVersion, true);
    f->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                    KyTextureAsset::kVersion, true);
}

class KyFoliageTestContent : public testing::Test {
protected:
    // One vertex of a colour batch as the callbacks write it.
    struct ColorVertex {
        float x, y, z, u, v;
        KyColor color;
    };
    struct ShadowVertex {
        float x, y, z, u, v;
    };

    void SetUp() override { ASSERT_TRUE(start(nullptr)); }
    void TearDown() override { stop(); }

    // False when a component's init fails (the test says which it expects).
    bool start(const char* droppedShader, bool renderThread = false) {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/kyfoliageXXXXXX";
        if (!mkdtemp(pattern)) return false;
        m_root = std::string(pattern) + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(m_root + "Data/AssetLists");
        fs::copy(data / "Data/Shaders", m_root + "Data/Shaders", fs::copy_options::recursive);
        fs::copy(data / "Data/Textures", m_root + "Data/Textures", fs::copy_options::recursive);
        fs::copy_file(data / "Data/AssetLists/Textures.json", m_root + "Data/AssetLists/Textures.json");
        std::ifstream in(data / "Data/AssetLists/Shaders.json");
        std::string list = kyReadRest(in);
        if (droppedShader) {
            const std::string key = std::string("\"") + droppedShader + "\"";
            const size_t at = list.find(key);
            EXPECT_NE(at, std::string::npos) << droppedShader;
            if (at == std::string::npos) return false;
            const size_t end = list.find('\n', at);
            list.erase(at, end - at + 1);
        }
        std::ofstream(m_root + "Data/AssetLists/Shaders.json") << list;
        std::ofstream(m_root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(m_root + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyTextureAsset": "Data/AssetLists/Textures.json"})";
        gfx.reset(KyNullGfx::create());
        if (!gfx->init(nullptr)) return false;
        file.create();
        file->init(m_root, "");
        sort.create();
        if (!sort->init(renderThread)) return false;
        factory.create();
        if (!factory->init(&registerFoliageTestTypes, "Full")) return false;
        util.create();
        if (!util->init()) return false;
        lights.create();
        foliage.create();
        if (!foliage->init()) return false;
        flotsam.create();
        return flotsam->init();
    }
    void stop() {
        for (KyTextureAsset* t : m_textures) factory->releaseAsset(t);
        m_textures.clear();
        flotsam.reset();
        foliage.reset();
        lights.reset();
        util.reset();
        factory.reset();
        sort.reset();
        file.reset();
        gfx.reset();
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
        m_root.clear();
    }

    // A texture asset held until the test ends.
    KyTextureAsset* texture(const char* name) {
        KyTextureAsset* t = factory->createAsset<KyTextureAsset>(name);
        EXPECT_NE(t, nullptr) << name;
        if (t) m_textures.push_back(t);
        return t;
    }
    // A camera at `eye` looking at `target`, Z up unless told otherwise.
    static KyCamera cameraAt(const KyVector3& eye, const KyVector3& target, const KyVector3& up = KyVector3(0, 0, 1)) {
        KyCamera c;
        c.setProjection(1.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
        c.setViewMatrix(eye, target, up);
        return c;
    }
    // Submits the foliage and flotsam buckets (after the camera, when given)
    // and draws the frame inline; the recorded draws.
    const std::vector<KyNullGfx::Draw>& drawFrame(const KyCamera* camera = nullptr) {
        gfx->clearRecording();
        if (camera) sort->submitCamera(*camera, 0);
        foliage->submitBuckets();
        flotsam->submitBuckets();
        sort->submitFrame();
        sort->flush();
        return gfx->getDraws();
    }
    template <typename V>
    static std::vector<V> verticesOf(const KyNullGfx::Draw& d) {
        std::vector<V> out(d.vertexData.size() / sizeof(V));
        if (!out.empty()) std::memcpy(out.data(), d.vertexData.data(), out.size() * sizeof(V));
        return out;
    }

    std::unique_ptr<KyNullGfx> gfx;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyLightManager> lights;
    KyScopedComponent<KyFoliageManager> foliage;
    KyScopedComponent<KyFlotsamManager> flotsam;

private:
    std::string m_root;
    std::vector<KyTextureAsset*> m_textures;
};
