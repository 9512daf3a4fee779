// Flat water drawn by the game composer on the OpenGL device with the
// sample content's shaders and materials, read back: a bright post standing
// in the water shows mirrored below the waterline with "Water/Reflection" on
// and not with it off, and a box under the surface shows through far more
// clearly with "Water/Refraction" on than off. The surface is a water
// surface entity, which picks its program from its look and the settings.
// With KY_WATER_REFLECTION_PNG set the reflecting frame is written there.
#include "KyComposerTestContent.h"

#include "Ky3dDrawManager.h"
#include "KyAabb.h"
#include "KyCubeTexture.h"
#include "KyCubeTextureAsset.h"
#include "KyFastContainerData.h"
#include "KyModelPatch.h"
#include "KyShaderProgram.h"
#include "KyGlTestVideo.h"
#include "KyStaticModelInstance.h"
#include "KyTestContentRoot.h"
#include "KyTestPng.h"
#include "KyTextureAsset.h"
#include "KyTransformComponent.h"
#include "KyWater.h"
#include "KyWaterComposerIF.h"
#include "KyWaterRenderer.h"
#include "KyWaterShader.h"
#include "KyWaterSurfaceEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMirrorWidth = 256;
constexpr int kMirrorHeight = 160;

// A tall post of the white lamp material standing in the water, drawn in the
// normal and the reflection pass, and a large crate sunk under the surface;
// then the 3D draw manager (the water surface entity) in the normal pass.
class KyMirrorWorld : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) override {
        if (scope != Scope::All) return;
        post.draw(postMatrix, params, 30.0f);
        if (!params.flag) box.draw(boxMatrix, params, 30.0f);
        if (!params.flag && hull.asset) hull.draw(hullMatrix, params, 30.0f);
        KyGfxDrawParams view = params;
        view.second = int32_t(zoneMask);
        Ky3dDrawManager::instance()->draw(view);
    }
    KyStaticModelInstance post, box, hull;
    KyMatrix postMatrix, boxMatrix, hullMatrix = KyMatrix::kIdentity;
};

class KyWaterReflectionGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("water reflection", kMirrorWidth, kMirrorHeight);
        if (IsSkipped()) return;
        ASSERT_FALSE(content.path().empty());
        // The water's cube too, for the hull to reflect.
        std::filesystem::copy_file(std::filesystem::path(KY_SOURCE_DIR) / "data/Data/AssetLists/CubeTextures.json",
                                   content.path() + "Data/AssetLists/CubeTextures.json");
        std::ofstream(content.path() + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyMaterialAsset": "Data/AssetLists/Materials.json",
                  "KyStaticModelAsset": "Data/AssetLists/StaticModels.json",
                  "KyTextureAsset": "Data/AssetLists/Textures.json",
                  "KyCubeTextureAsset": "Data/AssetLists/CubeTextures.json"})";
        file.create();
        file->init(content.path(), "");
        KyJsonContainer settings;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(settings, kComposerGlSceneSettings));
        config.create();
        ASSERT_TRUE(config->initFromData(settings, ""));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        KyGfxSort::materialHooks() = &hooks;
        factory.create();
        ASSERT_TRUE(factory->init(&kyComposerTestRegisterWaterTypes, "Full"));
        util.create();
        ASSERT_TRUE(util->init());
        engine.create();
        ASSERT_TRUE(engine->init());
        viewports.create();
        drawManager.create();
        composer.create();
        ASSERT_TRUE(composer->init());
        water.create();
        ASSERT_TRUE(water->init(false));
        KyWaterComposerIF::install(&targets);
        engine->addWorldDrawer(&world);

        world.post.setModelAsset("StartLamp");
        world.box.setModelAsset("Crate");
        ASSERT_TRUE(world.post.asset && world.box.asset);
        world.postMatrix = KyMatrix::kIdentity;  // the lamp's 1.6 x 0.4 x 1.6 box as 0.8 x 0.4 x 4.8
        world.postMatrix.m[0][0] = 0.5f;
        world.postMatrix.m[2][2] = 3.0f;
        world.postMatrix.setTranslation(KyVector3(-3, 0, 2.6f));
        world.boxMatrix = KyMatrix::kIdentity;  // the crate's 0.5 m cube as 3 m, its top 0.6 m down
        for (int i = 0; i < 3; ++i) world.boxMatrix.m[i][i] = 6.0f;
        world.boxMatrix.setTranslation(KyVector3(4, 0, 0));
        const KyAabb box(world.box.getAabb(), world.boxMatrix);
        world.boxMatrix.setTranslation(KyVector3(4, 0, -0.6f - box.max.z));
        boxTop = KyAabb(world.box.getAabb(), world.boxMatrix).max.z;

        surface = new KyWaterSurfaceEntity();
        const KyFastContainerData data(parse(R"({"Properties": {"X Size": "256", "Y Size": "256",
            "NormalMapEnabled": false, "ReceiveShadows": false}})"));
        surface->load(data.getRoot());
        surface->finishLoad(nullptr, 0x811c9dc5u);
        surface->postLoad();

        viewports->setViewportCount(1);
        camera = viewports->getViewport(0).camera;
        camera.setProjection(0.9f, float(kMirrorWidth) / float(kMirrorHeight), 0.5f, 400.0f);
        camera.setViewMatrix(KyVector3(0, -30, 5), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
        camera.getGfxSettings().clearColor = KyColor(90, 120, 160, 255);
        viewports->setCamera(0, camera);
    }
    void TearDown() override {
        if (sort) sort->flush();
        if (surface) {
            surface->preRelease();
            surface->removeRef();
        }
        if (engine) engine->removeWorldDrawer(&world);
        world.post.setModelAsset("");
        world.box.setModelAsset("");
        world.hull.setModelAsset("");
        world.hull.shaderPatch = nullptr;
        patch.clear();
        KyWaterComposerIF::install(nullptr);
        KyGfxSort::materialHooks() = nullptr;
        water.reset();
        composer.reset();
        drawManager.reset();
        viewports.reset();
        engine.reset();
        util.reset();
        factory.reset();
        sort.reset();
        config.reset();
        file.reset();
        closeDevice();
    }
    static KyJsonContainer parse(const char* text) {
        KyJsonContainer doc;
        KyJsonReader reader;
        EXPECT_TRUE(reader.loadFromString(doc, text));
        return doc;
    }
    void setWater(const char* key, bool on) {
        config->setBool(key, on);
        config->notifyChanges();
    }
    // Two frames (the reflection target follows the setting at the first).
    void frames() {
        for (int i = 0; i < 2; ++i) {
            water->getWaterRenderer()->kick();
            water->getWaterRenderer()->flip();
            composer->drawFrame();
            sort->submitFrame();
            sort->flush();
        }
        pixels.assign(size_t(kMirrorWidth) * kMirrorHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
    }
    int brightnessAt(const KyVector3& p) const {
        const KyVector3 s = camera.worldToScreen(p);
        const int x = std::clamp(int(s.x * kMirrorWidth), 0, kMirrorWidth - 1);
        const int y = std::clamp(int(s.y * kMirrorHeight), 0, kMirrorHeight - 1);
        const uint8_t* px = &pixels[(size_t(y) * kMirrorWidth + x) * 4];
        return int(px[0]) + int(px[1]) + int(px[2]);
    }
    std::string program() const { return surface->getShader()->getDesc().programName(); }

    KyTestContentRoot content{"kywatermirror", {{"KyShaderAsset", "Shaders.json", "Data/Shaders"},
                                                {"KyMaterialAsset", "Materials.json", "Data/DBs"},
                                                {"KyStaticModelAsset", "StaticModels.json", "Data/Models"},
                                                {"KyTextureAsset", "Textures.json", "Data/Textures"}}};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyGfxComposer> engine;
    KyScopedComponent<KyViewportManager> viewports;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyScopedComponent<KyGameGfxComposer> composer;
    KyScopedComponent<KyWater> water;
    KyComposerTestWaterTargets targets;
    KyComposerTestMaterialHooks hooks;
    KyMirrorWorld world;
    KyModelPatch patch;
    KyWaterSurfaceEntity* surface = nullptr;
    KyCamera camera;
    float boxTop = 0.0f;
    std::vector<uint8_t> pixels;
};

TEST_F(KyWaterReflectionGlTest, ABrightPostIsMirroredWithReflectionOnAndNotOff) {
    if (IsSkipped()) return;
    const KyVector3 mirrored(-3, 0, -2.0f), beside(-8, 0, -2.0f), above(-3, 0, 2.0f);
    frames();
    if (HasFatalFailure()) return;
    EXPECT_EQ(program(), "Engine/Water/Simple/Basic");
    const int offMirror = brightnessAt(mirrored), offBeside = brightnessAt(beside), post = brightnessAt(above);
    EXPECT_GT(post, offMirror + 150) << "the post is bright above the water";
    EXPECT_NEAR(offMirror, offBeside, 12) << "no mirror image without reflection";

    setWater("Water/Reflection", true);
    frames();
    if (HasFatalFailure()) return;
    EXPECT_EQ(program(), "Engine/Water/Simple/Reflect");
    if (const char* path = std::getenv("KY_WATER_REFLECTION_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, pixels.data(), kMirrorWidth, kMirrorHeight));
    const int onMirror = brightnessAt(mirrored), onBeside = brightnessAt(beside);
    EXPECT_GT(onMirror, onBeside + 60) << "the post mirrored below it: " << onMirror << " against " << onBeside;
    // Without reflection the water mirrors the stand-in cube, the same all
    // round, so only the mirrored scene sets the post's image off.
    EXPECT_GT(onMirror - onBeside, offMirror - offBeside + 60);
}

// The Low level's water: its settings leave the normal map, the scene's
// reflection and the shadows out, so its surface draws the simple family.
// The lower frame stays water of the colour the normal-mapped program
// gave, shaded by the waves, with the sky cube mirrored in it.
TEST_F(KyWaterReflectionGlTest, TheLowLevelsSimpleWaterKeepsTheColourAndTheMirroredCube) {
    if (IsSkipped()) return;
    struct Mean {
        double r = 0, g = 0, b = 0;
        int lowest = 765, highest = 0;
    };
    // Over the rows from just below the horizon to the bottom of the frame.
    auto waterBelow = [&]() {
        Mean m;
        int n = 0;
        for (int y = kMirrorHeight * 3 / 5; y < kMirrorHeight; ++y)
            for (int x = 0; x < kMirrorWidth; ++x) {
                const uint8_t* px = &pixels[(size_t(y) * kMirrorWidth + x) * 4];
                m.r += px[0];
                m.g += px[1];
                m.b += px[2];
                m.lowest = std::min(m.lowest, px[0] + px[1] + px[2]);
                m.highest = std::max(m.highest, px[0] + px[1] + px[2]);
                ++n;
            }
        m.r /= n;
        m.g /= n;
        m.b /= n;
        return m;
    };
    auto drawWith = [&](const char* properties, const char* expected) {
        surface->preRelease();
        surface->removeRef();
        surface = new KyWaterSurfaceEntity();
        const KyFastContainerData data(parse(properties));
        surface->load(data.getRoot());
        surface->finishLoad(nullptr, 0x811c9dc5u);
        surface->postLoad();
        frames();
        EXPECT_EQ(program(), expected);
        return waterBelow();
    };
    const Mean mapped = drawWith(R"({"Properties": {"X Size": "256", "Y Size": "256", "ReceiveShadows": false}})",
                                 "Engine/Water/Complex/Basic");
    if (HasFatalFailure()) return;
    const Mean simple = drawWith(R"({"Properties": {"X Size": "256", "Y Size": "256", "NormalMapEnabled": false,
        "ReceiveShadows": false}})",
                                 "Engine/Water/Simple/Basic");
    if (HasFatalFailure()) return;
    const Mean cubeless = drawWith(R"({"Properties": {"X Size": "256", "Y Size": "256", "NormalMapEnabled": false,
        "ReceiveShadows": false, "ReflectionCubeTextureAsset": ""}})",
                                   "Engine/Water/Simple/Basic");
    if (HasFatalFailure()) return;
    auto apart = [](const Mean& a, const Mean& b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    };
    EXPECT_LT(apart(simple, mapped), 12.0) << "the simple water's colour: " << simple.r << "," << simple.g << ","
                                           << simple.b << " against " << mapped.r << "," << mapped.g << "," << mapped.b;
    EXPECT_GT(simple.b, simple.r + 20.0) << "blue water";
    EXPECT_GT(simple.highest - simple.lowest, 30) << "shaded by the waves and the fresnel";
    // Without its cube the same program is far off: the cube's sky is in it.
    EXPECT_GT(apart(cubeless, mapped), apart(simple, mapped) + 10.0)
        << "without the cube: " << cubeless.r << "," << cubeless.g << "," << cubeless.b;
}

TEST_F(KyWaterReflectionGlTest, ASunkenBoxShowsThroughWithRefraction) {
    if (IsSkipped()) return;
    // The normal-mapped, shadowed family, which alone refracts.
    surface->preRelease();
    surface->removeRef();
    surface = new KyWaterSurfaceEntity();
    const KyFastContainerData data(parse(R"({"Properties": {"X Size": "256", "Y Size": "256",
        "ProceduralReflection": false}})"));
    surface->load(data.getRoot());
    surface->finishLoad(nullptr, 0x811c9dc5u);
    surface->postLoad();
    // Looking down on the box from above its near edge: its top seen through
    // the water, and as deep beside it.
    camera.setViewMatrix(KyVector3(4, -7, 7), KyVector3(4, 0, -0.6f), KyVector3(0, 0, 1));
    viewports->setCamera(0, camera);
    ASSERT_NEAR(boxTop, -0.6f, 0.01f);
    const KyVector3 overBox(4, 0, boxTop), open(8, 0, boxTop);
    frames();
    if (HasFatalFailure()) return;
    EXPECT_EQ(program(), "Engine/Water/Shadow/Basic");
    const int offContrast = std::abs(brightnessAt(overBox) - brightnessAt(open));

    setWater("Water/Refraction", true);
    frames();
    if (HasFatalFailure()) return;
    EXPECT_EQ(program(), "Engine/Water/Shadow/Refract");
    const int onContrast = std::abs(brightnessAt(overBox) - brightnessAt(open));
    // Half the opacity shows the box about twice as clearly as the blend.
    EXPECT_GT(onContrast, offContrast + 30);
    EXPECT_GT(10 * onContrast, 17 * offContrast)
        << "the box through the water: " << onContrast << " against " << offContrast << " blended";
}

TEST_F(KyWaterReflectionGlTest, ThePaintedHullReflectsTheCubeItsPatchBinds) {
    if (IsSkipped()) return;
    // The sample boat in the camera's view, painted white, over the water.
    world.hull.setModelAsset("SampleBoat");
    ASSERT_NE(world.hull.asset, nullptr);
    world.hullMatrix.setTranslation(KyVector3(0, -18, 0.3f));
    patch.setColor("PaintColor1", KyColor(140, 140, 140, 255));
    world.hull.shaderPatch = &patch;
    KyWaterSurface* under = surface->getSurface();
    ASSERT_NE(under, nullptr);
    KyCubeTexture* cube = surface->getShader()->getReflectionCubeTexture();
    ASSERT_NE(cube, nullptr) << "the surface entity's Proxy_cube";
    for (const char* name : {"BoatPaint", "BoatPaintAnimated", "Driver"}) {
        KyMaterialAsset* material = factory->createAsset<KyMaterialAsset>(name);
        ASSERT_NE(material, nullptr) << name;
        EXPECT_GE(material->getProgram()->getSamplerIndexByName("EnvironmentTexture"), 0) << name;
        factory->releaseAsset(material);
    }

    const KyVector3 side(0, -18, 0.8f);  // the middle of the deck
    patch.setTexture("EnvironmentTexture", nullptr);
    frames();
    if (HasFatalFailure()) return;
    const int plain = brightnessAt(side);
    patch.setTexture("EnvironmentTexture", cube);
    frames();
    if (HasFatalFailure()) return;
    const int reflecting = brightnessAt(side);
    EXPECT_GT(reflecting, plain + 15) << "the sky cube on the paint: " << reflecting << " against " << plain;
}

}  // namespace
