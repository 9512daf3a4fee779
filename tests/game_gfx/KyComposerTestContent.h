#pragma once
// What the frame composer's tests share: a temporary content root holding the
// shaders of data/ (basic and post-process), the services the composer draws
// through in start-up order around a device made by the test, and a world
// drawer that queues one coloured square in clip space per world pass.
#include "KyAssetFactory.h"
#include "KyColor.h"
#include "KyConfigManager.h"
#include "KyCubeTextureAsset.h"
#include "KyGameGfxComposer.h"
#include "KyGfxComposer.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonReader.h"
#include "KyMaterialAsset.h"
#include "KyMatrix.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyStaticModelAsset.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyVector3.h"
#include "KyViewportManager.h"
#include "KyWaterComposerIF.h"


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The shaders of data/ under a fresh temporary root, removed again at the end;
// with `withModels` also the sample materials and static models (register
// their types with kyComposerTestRegisterModelTypes).
struct KyComposerTestRoot {
    explicit KyComposerTestRoot(bool withModels = false) {
        char pattern[] = "/tmp/kycomposerXXXXXX";
        if (!mkdtemp(pattern)) return;
        path = std::string(pattern) + "/";
        std::filesystem::create_directories(path + "Data/AssetLists");
        std::filesystem::copy(KY_SOURCE_DIR "/data/Data/Shaders", path + "Data/Shaders",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(KY_SOURCE_DIR "/data/Data/AssetLists/Shaders.json",
                                   path + "Data/AssetLists/Shaders.json");
        std::ofstream(path + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        if (!withModels) {
            std::ofstream(path + "Data/AssetLists/Assets.json") << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})";
            return;
        }
        std::filesystem::copy(KY_SOURCE_DIR "/data/Data/Models", path + "Data/Models",
                              std::filesystem::copy_options::recursive);
        for (const char* list : {"Materials.json", "StaticModels.json"})
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR "/data/Data/AssetLists/") + list,
                                       path + "Data/AssetLists/" + list);
        std::ofstream(path + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyMaterialAsset": "Data/AssetLists/Materials.json",
                  "KyStaticModelAsset": "Data/AssetLists/StaticModels.json"})";
    }
    ~KyComposerTestRoot() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
};

inline void kyComposerTestRegisterShaders() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

inline void kyComposerTestRegisterModelTypes() {
    kyComposerTestRegisterShaders();
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                          &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
}

// The model types and the water's textures and cube textures.
inline void kyComposerTestRegisterWaterTypes() {
    kyComposerTestRegisterModelTypes();
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                          KyTextureAsset::kVersion, true);
    factory->registerType("KyCubeTextureAsset", &KyCubeTextureAsset::create, &KyCubeTextureAsset::schema,
                          &KyCubeTextureAsset::bake, KyCubeTextureAsset::kVersion, true);
}

// The queue's material hooks forwarding to the game composer while one runs,
// as the program's wiring does.
class KyComposerTestMaterialHooks : public KyGfxSortMaterialHooks {
public:
    void* createMaterialExtension(KyGfxSortMaterial& m, KyGfxSortMaterial::ExtensionDeleter& d) override {
        KyGfxComposer::GameInterface* game = KyGfxComposer::game();
        return game ? game->createMaterialExtension(m, d) : nullptr;
    }
    void applyMaterialExtension(void* e, KyShaderProgram* p) override {
        if (KyGfxComposer::GameInterface* game = KyGfxComposer::game()) game->applyMaterialExtension(e, p);
    }
    void onFrameSubmitted() override {}
};

// The game composer's reflection target, scene copy and screen mapping, as
// the program's wiring hands them to the water; install it while a game
// composer runs.
class KyComposerTestWaterTargets final : public KyWaterComposerIF {
public:
    KyBaseTexture* getReflectionTexture(int viewport) override {
        return KyGfxComposer::game()->getReflectionTexture(viewport);
    }
    KyBaseTexture* getRefractionTexture(int viewport) override {
        return KyGfxComposer::game()->getSceneCopyTexture(viewport);
    }
    const float* getReflectionMapOffset() const override { return KyGfxComposer::game()->getScreenUvOffset(); }
    const float* getReflectionMapScale() const override { return KyGfxComposer::game()->getScreenUvScale(); }
};

// One square of `color` from −half to +half in clip space at depth 0.5,
// queued in every world pass with the scene's scope.
class KyComposerTestDrawable : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t, Scope scope) override {
        ++passes;
        if (params.flag) ++reflectionPasses;
        if (scope != Scope::All) return;
        // A strip of two triangles.
        const KyVector3 p[4] = {{-half, -half, 0.5f}, {half, -half, 0.5f}, {-half, half, 0.5f}, {half, half, 0.5f}};
        KyGfxUtil::instance()->drawTriangles3d(color, p, 4, KyMatrix::kIdentity);
    }
    KyColor color{240, 200, 40, 255};
    float half = 0.5f;
    int passes = 0;
    int reflectionPasses = 0;
};

// The services in start-up order, over a device the caller created: file
// system, settings (from `settingsJson`), queue (drawing inline), assets,
// drawing utilities, engine composer, viewports, game composer. `ok` tells
// whether every init succeeded.
struct KyComposerTestServices {
    KyComposerTestServices(const std::string& root, const char* settingsJson,
                           void (*registerTypes)() = &kyComposerTestRegisterShaders) {
        file.create();
        file->init(root, "");
        KyJsonContainer settings;
        KyJsonReader reader;
        ok = reader.loadFromString(settings, settingsJson);
        config.create();
        ok = ok && config->initFromData(settings, "");
        sort.create();
        ok = ok && sort->init(false);
        factory.create();
        ok = ok && factory->init(registerTypes, "Full");
        util.create();
        ok = ok && util->init();
        engine.create();
        ok = ok && engine->init();
        viewports.create();
        composer.create();
        ok = ok && composer->init();
        engine->addWorldDrawer(&drawable);
    }
    ~KyComposerTestServices() {
        if (engine) engine->removeWorldDrawer(&drawable);
    }
    // Records one frame and draws it inline.
    void frame() {
        composer->drawFrame();
        sort->submitFrame();
        sort->flush();
    }

    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyGfxComposer> engine;
    KyScopedComponent<KyViewportManager> viewports;
    KyScopedComponent<KyGameGfxComposer> composer;
    KyComposerTestDrawable drawable;
    bool ok = false;
};

// Settings of the GL scene tests: the composer's keys with every effect off,
// full-size occlusion, water reflection and refraction off.
inline const char* const kComposerGlSceneSettings = R"({"Parameters": [
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1.0, "Step": 0.05},
    {"Name": "Composer/ShadowDetail", "Type": "Float", "Default": 1.0, "Min": 0.0, "Max": 1.0, "Step": 0.25},
    {"Name": "Composer/HalfScaleHBAO", "Type": "Bool", "Default": false},
    {"Name": "Effects/AntiAlias", "Type": "Bool", "Default": false},
    {"Name": "Effects/ColorCorrection", "Type": "Bool", "Default": false},
    {"Name": "Effects/HBAO", "Type": "Bool", "Default": false},
    {"Name": "Effects/RadialBlur", "Type": "Bool", "Default": false},
    {"Name": "Effects/SoftParticles", "Type": "Bool", "Default": false},
    {"Name": "Effects/UnderwaterBlur", "Type": "Bool", "Default": false},
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 2, "Step": 1},
    {"Name": "Water/Reflection", "Type": "Bool", "Default": false},
    {"Name": "Water/Refraction", "Type": "Bool", "Default": false}]})";

// Settings the tests start from: the composer's keys at their plain values
// (no effect on), water reflection and refraction off.
inline const char* const kComposerTestSettings = R"({"Parameters": [
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1.0, "Step": 0.05},
    {"Name": "Composer/ShadowDetail", "Type": "Float", "Default": 1.0, "Min": 0.0, "Max": 1.0, "Step": 0.25},
    {"Name": "Composer/HalfScaleHBAO", "Type": "Bool", "Default": true},
    {"Name": "Effects/AntiAlias", "Type": "Bool", "Default": false},
    {"Name": "Effects/ColorCorrection", "Type": "Bool", "Default": true},
    {"Name": "Effects/HBAO", "Type": "Bool", "Default": false},
    {"Name": "Effects/RadialBlur", "Type": "Bool", "Default": true},
    {"Name": "Effects/SoftParticles", "Type": "Bool", "Default": false},
    {"Name": "Effects/UnderwaterBlur", "Type": "Bool", "Default": true},
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 2, "Step": 1},
    {"Name": "Water/Reflection", "Type": "Bool", "Default": false},
    {"Name": "Water/Refraction", "Type": "Bool", "Default": false}]})";
