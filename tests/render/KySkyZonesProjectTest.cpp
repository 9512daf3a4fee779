// The sky-and-zones sample project on the recording device: a camera moved
// into the zone-mask box stops drawing the other zone's prop, the fog colour
// follows the graphics-settings volumes and the view direction,
// "OnSwapSkyBox" gives viewport 1 its own sky, and the crate breaks, its
// pieces fall and fade, and it vanishes.
#include "KyReadRest.h"
#include "../models/KySkyContentFixture.h"
#include "Ky3dDrawBreakableModelComponent.h"
#include "KyBox3dGfxSettingsEntity.h"
#include "KyBreakableModelEntity.h"
#include "KyCamera.h"
#include "KyEllipse2dGfxSettingsEntity.h"
#include "KyEntityFactory.h"
#include "KyExpectVecNear.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyRand.h"
#include "KyGfxSettingsRegistry.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptGroupEntity.h"
#include "KySkyBoxEntity.h"
#include "KyStaticModelEntity.h"
#include "KyZoneEntity.h"
#include "KyZoneMaskBoxEntity.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {
std::unique_ptr<KyFastContainerData> readSourceJson(const char* path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return std::make_unique<KyFastContainerData>(doc);
}

class KySkyZonesProjectTest : public KySkyContentFixture {
protected:
    void SetUp() override {
        KySkyContentFixture::SetUp();
        if (HasFatalFailure()) return;
        KyGfxSettingsRegistry::instance().setDefaults(KyGfxSettings());
        KyCamera::setGfxSettingsBlend(&KyGfxSettingsRegistry::blendAtCamera);
        entities.create();
        entities->init();
        database = readSourceJson("Data/DBs/EntityFactoryDB.json");
        entities->addDatabaseLines(database->getRoot());
        entities->registerCreateFunction("KyScriptGroupEntity", &KyScriptGroupEntity::create);
        entities->registerType<KyZoneEntity>();
        entities->registerType<KyZoneMaskBoxEntity>();
        entities->registerType<KySkyBoxEntity>();
        entities->registerType<KyStaticModelEntity>();
        entities->registerType<KyBreakableModelEntity>();
        entities->registerType<KyBox3dGfxSettingsEntity>();
        entities->registerType<KyEllipse2dGfxSettingsEntity>();

        project = readSourceJson("Projects/Sandbox/SkyZones.kyprj");
        const KyFastContainer data = project->getRoot()["RootEntity"];
        root = entities->createEntity(data["type"].asCString());
        ASSERT_NE(root, nullptr);
        root->setName("Root");
        root->load(data["data"]);
        root->finishLoad(nullptr, 0x811c9dc5u);
        root->postLoad();
    }
    void TearDown() override {
        if (root) {
            root->preRelease();
            root->removeRef();
        }
        KyCamera::setGfxSettingsBlend(nullptr);
        KyEntity::hooks() = {};
        entities.reset();
        KySkyContentFixture::TearDown();
    }
    KyCamera cameraAt(const KyVector3& eye, const KyVector3& target) const {
        KyCamera camera;
        camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
        camera.setViewMatrix(eye, target, KyVector3(0, 0, 1));
        camera.updateGfxSettings();
        return camera;
    }
    // One normal view of a viewport as the composer draws it: the zone mask
    // at the camera's eye travels in the parameters.
    void drawView(int viewport, const KyCamera& camera) {
        gfx->clearRecording();
        sort->setViewport(viewport);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        KyGfxDrawParams params(camera);
        params.second = int32_t(drawManager->getZoneMask(camera));
        drawManager->draw(params);
        sort->submitFrame();
    }
    // The crate's piece draws: block-sized draws away from the two props.
    std::vector<const KyNullGfx::Draw*> pieceDraws() const {
        std::vector<const KyNullGfx::Draw*> out;
        for (const KyNullGfx::Draw* d : drawsOf(kBlockTriangles))
            if (std::fabs(modelMatrixOf(*d).getRow(3).x) < 19.0f) out.push_back(d);
        return out;
    }
    template <typename T>
    T* child(const char* name) const {
        KyEntity* e = root->findChild(name);
        return e && e->isA<T>() ? static_cast<T*>(e) : nullptr;
    }

    KyScopedComponent<KyEntityFactory> entities;
    std::unique_ptr<KyFastContainerData> database;
    std::unique_ptr<KyFastContainerData> project;
    KyEntity* root = nullptr;
};
}  // namespace

TEST_F(KySkyZonesProjectTest, MaskBoxHidesTheOtherZoneAndTheFogFollowsTheVolumes) {
    ASSERT_NE(child<KySkyBoxEntity>("Sky"), nullptr);
    // Looking from just outside the mask box towards the zone-B prop: both
    // props' zones are drawn; then the same view from inside the box.
    struct Case {
        KyVector3 eye;
        uint32_t viewMask;
        size_t hulls;
    } cases[] = {
        {{-20, -12, 5}, 0xFFFFFFFFu, 1},  // outside every box: all zones
        {{-20, -8, 5}, 1u | 2u, 0},       // inside: zone 1 only, prop B (zone 2) hidden
    };
    for (const Case& c : cases) {
        const KyCamera camera = cameraAt(c.eye, KyVector3(20, 0, 0));
        EXPECT_EQ(drawManager->getZoneMask(camera), c.viewMask);
        drawView(0, camera);
        EXPECT_EQ(drawsOf(kHullTriangles).size(), c.hulls) << "eye y " << c.eye.y;
        EXPECT_EQ(drawsOf(kSkyTriangles).size(), 1u) << "the sky is in no zone";
    }
    // Inside the mask box looking at prop A (zone 1) keeps it.
    drawView(0, cameraAt(KyVector3(-20, -8, 5), KyVector3(-20, 0, 0)));
    EXPECT_EQ(drawsOf(kHullTriangles).size(), 1u);

    // The fog colour: the red box's record inside its inner part, the green
    // ellipse prism's at any height, the defaults elsewhere; the sky turns
    // Fog Color A towards -X.
    struct Fog {
        KyVector3 eye, target;
        KyColor color;
    } fogs[] = {
        {{-20, -5, 5}, {-30, -5, 5}, {255, 0, 0, 255}},  // looking along -X: A
        {{-20, -5, 5}, {-10, -5, 5}, {128, 0, 0, 255}},  // along +X: B
        {{20, 0, 50}, {10, 0, 50}, {0, 255, 0, 255}},    // 2D volume, 50 m up
        {{0, -40, 5}, {-10, -40, 5}, {0, 0, 0, 255}},    // in no volume
    };
    for (const Fog& f : fogs) {
        drawView(0, cameraAt(f.eye, f.target));
        EXPECT_EQ(sort->getRenderFogColor().toWord(), f.color.toWord()) << f.eye.x << "," << f.eye.y << "," << f.eye.z;
    }
}

TEST_F(KySkyZonesProjectTest, SwapSkyBoxChangesViewportOnesSky) {
    KySkyBoxEntity* sky = child<KySkyBoxEntity>("Sky");
    ASSERT_NE(sky, nullptr);
    KyStaticModelAsset* day = sky->getDefaultModel();
    KyStaticModelAsset* dusk = model("SkyDusk");
    ASSERT_NE(day, nullptr);
    ASSERT_NE(dusk, nullptr);
    KyParams params;
    params.addInt(1);
    params.addAsset(dusk);
    root->handleEventRecursive(hashFnv32("OnSwapSkyBox"), params);
    EXPECT_EQ(sky->getModelFor(1), dusk);
    EXPECT_EQ(sky->getModelFor(0), day);
    // The sky follows viewport 1's eye with its height offset.
    drawView(1, cameraAt(KyVector3(5, 6, 7), KyVector3(5, 20, 7)));
    const auto draws = drawsOf(kSkyTriangles);
    ASSERT_EQ(draws.size(), 1u);
    expectVecNear(modelMatrixOf(*draws[0]).getRow(3), KyVector3(5, 6, 7 - 50), 1e-4f);
    factory->releaseAsset(dusk);
}

TEST_F(KySkyZonesProjectTest, CrateBreaksFallsAndVanishes) {
    KyBreakableModelEntity* crate = child<KyBreakableModelEntity>("Crate");
    ASSERT_NE(crate, nullptr);
    KyCamera camera = cameraAt(KyVector3(0, -40, 0), KyVector3(0, 10, 0));
    camera.setProjection(1.5f, 1.0f, 0.1f, 1000.0f);  // wide: the pieces fly up to 15 m sideways
    drawView(0, camera);
    EXPECT_EQ(drawsOf(kCrateTriangles).size(), 1u) << "the intact crate";
    EXPECT_TRUE(pieceDraws().empty());

    // The pieces' velocities come from the shared generator: a fixed seed
    // gives this test the same throw every run.
    KyRand::global().reseed(7);
    crate->getComponent<KyScriptComponent>()->fire("Break");
    Ky3dDrawBreakableModelComponent* pieces = crate->getPieces();
    ASSERT_EQ(pieces->getInstance().getPieceCount(), 4);
    float lowest = 1e9f;
    for (int frame = 1; frame <= 40; ++frame) {
        crate->tick(0.1f);  // its "Build" handler
        drawView(0, camera);
        EXPECT_TRUE(drawsOf(kCrateTriangles).empty()) << "frame " << frame;
        const size_t shown = pieceDraws().size();
        if (frame <= 29) {
            EXPECT_EQ(shown, 4u) << "frame " << frame;
        } else if (frame >= 31) {
            EXPECT_EQ(shown, 0u) << "frame " << frame << ": gone after 3 s";
        }
        float z = 1e9f;
        for (int i = 0; i < 4; ++i) z = std::min(z, pieces->getInstance().getPiece(i).position.z);
        if (frame > 10 && frame <= 29) {
            EXPECT_LT(z, lowest) << "falling at frame " << frame;
        }
        lowest = std::min(lowest, z);
    }
    EXPECT_EQ(pieces->getState(), Ky3dDrawBreakableModelComponent::kDone);
    EXPECT_FALSE(pieces->isRegistered());
    crate->getComponent<KyScriptComponent>()->fire("Break");
    EXPECT_EQ(pieces->getState(), Ky3dDrawBreakableModelComponent::kDone) << "a second break does nothing";
}
