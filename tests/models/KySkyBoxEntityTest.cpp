// The sky box on the recording device: the model follows the eye of every
// pass (offset only in height, turned by the entity), is queued as Skybox
// under the World viewport layer, each viewport may swap its model through
// "OnSwapSkyBox", and every draw queues the fog colour for the view
// direction.
#include "Ky3dDrawComponent.h"
#include "KyCamera.h"
#include "KyExpectVecNear.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KySkyBoxEntity.h"
#include "KySkyContentFixture.h"

#include <cmath>

namespace {
KyCamera skyBoxEntityCameraAt(const KyVector3& eye, const KyVector3& forward) {
    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(eye, eye + forward, KyVector3(0, 0, 1));
    return camera;
}

class KySkyBoxEntityTest : public KySkyContentFixture {
protected:
    void TearDown() override {
        if (sky) {
            sky->preRelease();
            sky->removeRef();
        }
        KySkyContentFixture::TearDown();
    }
    void makeSky(const char* data) {
        const KyFastContainerData baked(parse(data));
        sky = new KySkyBoxEntity();
        sky->load(baked.getRoot());
        sky->getTransform()->updateWorldTransform();
        sky->finishLoad(nullptr, 0x811c9dc5u);
        sky->postLoad();
    }
    // Draws one view of `viewport` through the draw manager and hands the
    // frame over.
    void drawView(int viewport, const KyCamera& camera, bool reflection) {
        gfx->clearRecording();
        sort->setViewport(viewport);
        sort->setReflectionLayer(reflection ? 0 : 1);
        sort->setViewportLayer(KyGfxSortViewportLayer::HUD);  // the sky keys itself under World
        sort->submitCamera(camera, 0);
        KyGfxDrawParams params(camera);
        params.flag = reflection;
        drawManager->draw(params);
        EXPECT_EQ((sort->getKeyState() & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift,
                  uint64_t(KyGfxSortViewportLayer::HUD))
            << "the viewport layer is restored";
        submittedKeys.clear();
        for (int i = 0; i < sort->getSubmitEntryCount(); ++i) submittedKeys.push_back(sort->getSubmitKey(i));
        sort->submitFrame();
    }
    void swap(const KyParams& params) { sky->handleEvent(hashFnv32("OnSwapSkyBox"), params); }

    KySkyBoxEntity* sky = nullptr;
    std::vector<uint64_t> submittedKeys;
};
}  // namespace

TEST_F(KySkyBoxEntityTest, FollowsTheEyeOfEveryPassRaisedOnlyInHeight) {
    makeSky(R"({"Properties": {"Model Asset": "TinyHull", "Height Offset": 5},
               "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 100, "Y": 200, "Z": 300},
                                                                      "Rotation": {"X": 0, "Y": 0, "Z": 90}}}}})");
    ASSERT_NE(sky->getDefaultModel(), nullptr);
    EXPECT_TRUE(sky->getDrawComponent()->isRegistered());
    struct Case {
        KyVector3 eye;
        bool reflection;
    } cases[] = {{{3, 4, 5}, false}, {{3, 4, -5}, true}, {{-700, 12, 0.5f}, false}};
    for (const Case& c : cases) {
        drawView(0, skyBoxEntityCameraAt(c.eye, KyVector3(0, 1, 0.2f)), c.reflection);
        const auto draws = drawsOf(kHullTriangles);
        ASSERT_EQ(draws.size(), 1u) << "eye " << c.eye.x;
        const KyMatrix m = modelMatrixOf(*draws[0]);
        expectVecNear(m.getRow(3), c.eye + KyVector3(0, 0, 5), 1e-4f);  // the entity's position plays no part
        expectVecNear(m.getRow(0), KyVector3(0, 1, 0), 1e-5f);           // its rotation turns the sky
        expectVecNear(m.getRow(1), KyVector3(-1, 0, 0), 1e-5f);
        bool skybox = false;
        for (uint64_t key : submittedKeys)
            if (((key & KyGfxSortKey::kTranslucencyMask) >> KyGfxSortKey::kTranslucencyShift) ==
                uint64_t(KyGfxSortTranslucencyType::Skybox))
                skybox = ((key & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift) ==
                         uint64_t(KyGfxSortViewportLayer::World);
        EXPECT_TRUE(skybox) << "queued as Skybox under the World layer";
    }
    sky->preRelease();
    EXPECT_FALSE(sky->getDrawComponent()->isRegistered());
}

TEST_F(KySkyBoxEntityTest, FogColourFollowsTheViewDirection) {
    makeSky(R"({"Properties": {"Fog Direction": 90}})");  // no model: the fog is still set
    struct Case {
        KyVector3 forward;
        KyColor fog;
    } cases[] = {
        {{-1, 0, 0}, {200, 100, 0, 255}},  // along the direction: A
        {{1, 0, 0}, {0, 50, 100, 255}},    // against it: B
        {{0, 1, 0}, {100, 75, 50, 255}},   // across it: the even mix
        {{0, -1, 0}, {100, 75, 50, 255}},
    };
    for (const Case& c : cases) {
        KyCamera camera = skyBoxEntityCameraAt(KyVector3(0, 0, 10), c.forward);
        camera.getGfxSettings().fogColorA = KyColor(200, 100, 0, 255);
        camera.getGfxSettings().fogColorB = KyColor(0, 50, 100, 255);
        drawView(0, camera, false);
        EXPECT_TRUE(gfx->getDraws().empty());
        EXPECT_EQ(sort->getRenderFogColor().toWord(), c.fog.toWord()) << c.forward.x << "," << c.forward.y;
    }
    // Without a turn the A direction is the entity's own +Y.
    sky->fogDirection = 0.0f;
    KyCamera camera = skyBoxEntityCameraAt(KyVector3(0, 0, 10), KyVector3(0, 1, 0));
    camera.getGfxSettings().fogColorA = KyColor(10, 20, 30, 255);
    EXPECT_EQ(sky->getFogColor(camera).toWord(), KyColor(10, 20, 30, 255).toWord());
}

TEST_F(KySkyBoxEntityTest, SwapChangesOneViewportAndIgnoresBadIndices) {
    makeSky(R"({"Properties": {"Model Asset": "TinyHull"}})");
    KyStaticModelAsset* hull = sky->getDefaultModel();
    KyStaticModelAsset* other = model("Crate");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(hull, other);
    const int32_t held = other->getRefCount();

    KyParams toViewport1;
    toViewport1.addInt(1);
    toViewport1.addAsset(other);
    swap(toViewport1);
    EXPECT_EQ(sky->getModelFor(1), other);
    EXPECT_EQ(sky->getModelFor(0), hull);
    EXPECT_EQ(other->getRefCount(), held + 1);
    swap(toViewport1);  // the same model again: still one reference
    EXPECT_EQ(other->getRefCount(), held + 1);
    drawView(1, skyBoxEntityCameraAt(KyVector3(0, 0, 0), KyVector3(0, 1, 0)), false);
    EXPECT_EQ(drawsOf(kCrateTriangles).size(), 1u) << "viewport 1 draws its own sky";
    EXPECT_TRUE(drawsOf(kHullTriangles).empty());
    drawView(0, skyBoxEntityCameraAt(KyVector3(0, 0, 0), KyVector3(0, 1, 0)), false);
    EXPECT_EQ(drawsOf(kHullTriangles).size(), 1u) << "viewport 0 keeps the default";

    for (int32_t index : {8, 9, -1, 1000}) {
        KyParams bad;
        bad.addInt(index);
        bad.addAsset(other);
        swap(bad);
    }
    for (int v = 0; v < KySkyBoxEntity::kViewportCount; ++v)
        EXPECT_EQ(sky->getOverride(v), v == 1 ? other : nullptr) << "viewport " << v;

    // A first value that is not an int means viewport 0.
    KyParams noIndex;
    noIndex.addAsset(other);
    swap(noIndex);
    EXPECT_EQ(sky->getModelFor(0), other);

    // An asset that is not a static model, or none, puts the viewport back
    // on the default model and gives the reference back.
    KyMaterialAsset* material = factory->createAsset<KyMaterialAsset>("Default");
    ASSERT_NE(material, nullptr);
    KyParams notAModel;
    notAModel.addInt(1);
    notAModel.addAsset(material);
    swap(notAModel);
    EXPECT_EQ(sky->getOverride(1), nullptr);
    EXPECT_EQ(sky->getModelFor(1), hull);
    KyParams nothing;
    nothing.addInt(0);
    swap(nothing);
    EXPECT_EQ(sky->getModelFor(0), hull);
    EXPECT_EQ(other->getRefCount(), held);
    factory->releaseAsset(material);
    factory->releaseAsset(other);
}
