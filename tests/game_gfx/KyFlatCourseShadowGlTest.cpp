// The flat course drawn by the game composer on the OpenGL device with the
// sample content's materials and shaders, read back: the canopy's cascaded
// shadow darkens the deck under it (the deck is left unbaked, so only the
// shadow map can), and the deck at the foot of a crate standing on it draws
// darker with "Effects/HBAO" on than off. With KY_SHADOWS_HBAO_PNG set the
// last frame is written there.
#include "KyReadRest.h"
#include "KyComposerTestContent.h"

#include "Ky3dDrawManager.h"
#include "KyAmbientLightEntity.h"
#include "KyDirectionalLightEntity.h"
#include "KyDynamicLightEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGlTestVideo.h"
#include "KyHbao.h"
#include "KyLightManager.h"
#include "KyMaterialAsset.h"
#include "KyOnProjectInitializedEntity.h"
#include "KyRand.h"
#include "KyScriptGroupEntity.h"
#include "KyShadowRenderer.h"
#include "KyStaticModelAsset.h"
#include "KyStaticModelEntity.h"
#include "KyTestContentRoot.h"
#include "KyTestPng.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCourseWidth = 256;
constexpr int kCourseHeight = 160;


std::unique_ptr<KyFastContainerData> readCourseJson(const char* path) {
    std::ifstream in(std::filesystem::path(KY_SOURCE_DIR) / "data" / path, std::ios::binary);
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return std::make_unique<KyFastContainerData>(doc);
}

void swapCourseLights() {
    if (KyLightManager* lights = KyLightManager::instance()) lights->swapBuffers();
}

// The composer's world pass draws the 3D draw manager, as the program wires it.
class KyCourseWorldDrawer : public KyGfxComposer::WorldDrawer {
public:
    void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) override {
        if (scope != Scope::All) return;
        KyGfxDrawParams view = params;
        view.second = int32_t(zoneMask);
        Ky3dDrawManager::instance()->draw(view);
    }
};

class KyFlatCourseShadowGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("flat course shadows", kCourseWidth, kCourseHeight);
        if (IsSkipped()) return;
        ASSERT_FALSE(content.path().empty());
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
        KyGfxSort::hooks().frameHandOff = &swapCourseLights;
        KyGfxSort::materialHooks() = &hooks;
        factory.create();
        ASSERT_TRUE(factory->init(&kyComposerTestRegisterModelTypes, "Full"));
        util.create();
        ASSERT_TRUE(util->init());
        engine.create();
        ASSERT_TRUE(engine->init());
        viewports.create();
        drawManager.create();
        lights.create();
        // The occlusion's noise texture comes from the program-wide
        // generator when the composer makes it: a fixed seed gives every
        // run the same pattern.
        KyRand::global().reseed(42);
        composer.create();
        ASSERT_TRUE(composer->init());
        ASSERT_NE(composer->getShadowRenderer(), nullptr);
        ASSERT_NE(composer->getHbao(), nullptr);
        engine->addWorldDrawer(&world);
        entities.create();
        entities->init();
        database = readCourseJson("Data/DBs/EntityFactoryDB.json");
        entities->addDatabaseLines(database->getRoot());
        entities->registerCreateFunction("KyScriptGroupEntity", &KyScriptGroupEntity::create);
        entities->registerCreateFunction("KyOnProjectInitializedEntity",
                                         [](const char*) { return KyOnProjectInitializedEntity::create(); });
        entities->registerType<KyAmbientLightEntity>();
        entities->registerType<KyDirectionalLightEntity>();
        entities->registerType<KyDynamicLightEntity>();
        entities->registerType<KyStaticModelEntity>();
        project = readCourseJson("Projects/Sandbox/FlatCourse.kyprj");

        const KyFastContainer data = project->getRoot()["RootEntity"];
        level = entities->createEntity(data["type"].asCString());
        ASSERT_NE(level, nullptr);
        level->setName("Root");
        level->load(data["data"]);
        level->finishLoad(nullptr, 0x811c9dc5u);
        level->postLoad();
        auto* sun = dynamic_cast<KyDirectionalLightEntity*>(level->findChild("Sun"));
        ASSERT_NE(sun, nullptr);
        sun->apply();
        // A crate standing on the deck's top (z 0.25) towards the camera.
        crate = entities->createEntity("KyStaticModelEntity");
        ASSERT_NE(crate, nullptr);
        crate->setName("Crate");
        KyJsonContainer crateData;
        ASSERT_TRUE(reader.loadFromString(crateData, R"({"Components": {
            "Ky3dDrawStaticModelComponent": {"Properties": {"Model Asset": "Crate"}},
            "KyTransformComponent": {"Properties": {"Position": {"X": 1.5, "Y": 4.5, "Z": 0.25}}}}})"));
        crateDoc = std::make_unique<KyFastContainerData>(crateData);
        crate->load(crateDoc->getRoot());
        level->addChild(crate);
        crate->finishLoad(nullptr, 0x811c9dc5u);
        crate->postLoad();

        viewports->setViewportCount(1);
        camera = viewports->getViewport(0).camera;
        camera.setProjection(0.9f, float(kCourseWidth) / float(kCourseHeight), 0.5f, 400.0f);
        camera.setViewMatrix(KyVector3(0, -4, 2.5f), KyVector3(0, 4.5f, 0), KyVector3(0, 0, 1));
        camera.getGfxSettings().clearColor = KyColor(90, 120, 160, 255);
        viewports->setCamera(0, camera);
    }
    void TearDown() override {
        if (level) {
            sort->flush();
            level->preRelease();
            level->removeRef();
            level = nullptr;
        }
        if (engine) engine->removeWorldDrawer(&world);
        KyGfxSort::hooks().frameHandOff = nullptr;
        KyGfxSort::materialHooks() = nullptr;
        entities.reset();
        composer.reset();
        lights.reset();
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
    void frame() {
        composer->drawFrame();
        sort->submitFrame();
        sort->flush();
        pixels.assign(size_t(kCourseWidth) * kCourseHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
    }
    // Red + green + blue of the pixel a world point falls on.
    int brightnessAt(const KyVector3& p) const {
        const KyVector3 s = camera.worldToScreen(p);
        const int x = std::clamp(int(s.x * kCourseWidth), 0, kCourseWidth - 1);
        const int y = std::clamp(int(s.y * kCourseHeight), 0, kCourseHeight - 1);
        const uint8_t* px = &pixels[(size_t(y) * kCourseWidth + x) * 4];
        return int(px[0]) + int(px[1]) + int(px[2]);
    }
    // Where the canopy's centre (world (0, 6, 4)) throws its shadow on the
    // deck's top, along the sun.
    KyVector3 canopyShadowCentre() const {
        const KyVector3 l = lights->directionalLight.direction.normalized();
        const KyVector3 c(0, 6, 4);
        return c + l * ((0.25f - c.z) / l.z);
    }
    void writePng() const {
        if (const char* path = std::getenv("KY_SHADOWS_HBAO_PNG"))
            EXPECT_TRUE(kyWriteTestPng(path, pixels.data(), kCourseWidth, kCourseHeight));
    }

    KyTestContentRoot content{"kyflatshadows", {{"KyShaderAsset", "Shaders.json", "Data/Shaders"},
                                                {"KyMaterialAsset", "Materials.json", "Data/DBs"},
                                                {"KyStaticModelAsset", "StaticModels.json", "Data/Models"}}};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyConfigManager> config;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyGfxComposer> engine;
    KyScopedComponent<KyViewportManager> viewports;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyScopedComponent<KyLightManager> lights;
    KyScopedComponent<KyGameGfxComposer> composer;
    KyScopedComponent<KyEntityFactory> entities;
    KyCourseWorldDrawer world;
    KyComposerTestMaterialHooks hooks;
    std::unique_ptr<KyFastContainerData> database, project, crateDoc;
    KyEntity* level = nullptr;
    KyEntity* crate = nullptr;
    KyCamera camera;
    std::vector<uint8_t> pixels;
};

}  // namespace

TEST_F(KyFlatCourseShadowGlTest, TheCanopyShadowsTheDeckAndOcclusionDarkensTheCratesFoot) {
    if (IsSkipped()) return;
    const KyVector3 shadow = canopyShadowCentre();
    ASSERT_LT(std::fabs(shadow.x), 2.5f) << "the shadow falls on the deck";
    ASSERT_LT(std::fabs(shadow.y - 6.0f), 2.5f);
    const KyVector3 sunlit(-2.0f, 4.0f, 0.25f);  // deck in the sun, away from the crate
    const KyVector3 foot(1.5f, 3.85f, 0.25f);    // deck just in front of the crate's base
    const KyVector3 open(-1.0f, 3.85f, 0.25f);   // deck as far in front, in the open

    composer->shadowsOn = false;
    frame();
    frame();
    if (HasFatalFailure()) return;
    const int plainShadow = brightnessAt(shadow), plainSun = brightnessAt(sunlit);
    EXPECT_NEAR(plainShadow, plainSun, 24) << "without the shadow map the unbaked deck is evenly lit";

    composer->shadowsOn = true;
    frame();
    frame();
    if (HasFatalFailure()) return;
    const int shaded = brightnessAt(shadow), lit = brightnessAt(sunlit);
    EXPECT_LT(shaded + 60, lit) << "the canopy's shadow on the deck: " << shaded << " against " << lit;
    EXPECT_NEAR(lit, plainSun, 12) << "the sunlit deck keeps its light";
    const int footWithout = brightnessAt(foot), openWithout = brightnessAt(open);

    composer->hbaoEnabled = true;
    frame();
    frame();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(composer->getHbao()->isEnabled());
    writePng();
    const int footWith = brightnessAt(foot), openWith = brightnessAt(open);
    // The occlusion darkens the crate's foot far more than the open deck.
    EXPECT_LT(footWith + 60, footWithout) << "occlusion at the crate's foot: " << footWith << " against " << footWithout;
    EXPECT_LT(footWith + 40, openWith) << "the foot darker than the open deck: " << footWith << " against " << openWith;
    EXPECT_NEAR(openWith, openWithout, 45) << "the open deck keeps most of its light";
}
