// Glows as the OpenGL device draws them: a corona and the sun's corona are
// invisible on the first frame they are drawn, show their textured sprites
// (bright core, dark corners) from the next, and are gone the frame after
// a corona occluder comes between them and the eye.
#include "Ky3dDrawManager.h"
#include "KyCamera.h"
#include "KyCorona.h"
#include "KyCoronaEntity.h"
#include "KyCoronaOccluderEntity.h"
#include "KyCoronaRayTestResult.h"
#include "KyDirectionalCoronaEntity.h"
#include "KyDynamicsTestWorld.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSortMaterial.h"
#include "KyGlBasicDrawFixture.h"
#include "KyRigidBodyComponent.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

namespace {
constexpr int kCoronaGlWidth = 160, kCoronaGlHeight = 120;

class KyCoronaGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override {
        openBasicDraw("corona", kCoronaGlWidth, kCoronaGlHeight, true);
        if (IsSkipped()) return;
        viewports.create();
        ASSERT_TRUE(viewports->init());
        viewports->setViewportCount(1);
        camera.setProjection(0.8f, float(kCoronaGlWidth) / kCoronaGlHeight, 0.1f, 500.0f);
        camera.setViewMatrix(KyVector3(0, 0, 1), KyVector3(0, 10, 1), KyVector3(0, 0, 1));
        viewports->setCamera(0, camera);
        drawManager.create();
        KyCorona::isOccluded = &KyCoronaRayTestResult::isOccluded;
    }
    void TearDown() override {
        KyCorona::isOccluded = nullptr;
        drawManager.reset();
        viewports.reset();
        closeBasicDraw();
    }

    // One frame: the "Corona" tick, then the glow queued and drawn.
    template <class Glow>
    void frame(Glow& glow) {
        glow.tickCorona(0.0f);
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(camera, 0);
        glow.draw(KyGfxDrawParams(camera));
        drawFrame();
    }
    Rgb at(const KyVector3& p) const {
        int px = 0, py = 0;
        EXPECT_TRUE(kyGlTestPixelOf(camera.getViewProjection(), p, kCoronaGlWidth, kCoronaGlHeight, px, py));
        return pixel(px, py);
    }

    // A corona occluder across the view axis, 8 m ahead.
    void addOccluder(KyCoronaOccluderEntity& occluder) {
        occluder.getRigidBody()->getProperties().loadJson(
            parseJson(R"({"Collision Type": "box", "Collision Size": {"X": 4, "Y": 1, "Z": 4}})"));
        occluder.getTransform()->setLocalPosition({0, 8, 1}, false);
        occluder.onLoadFinished();
        occluder.onPostLoad();
    }

    KyDynamicsFixture physics{false};
    KyScopedComponent<KyViewportManager> viewports;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyCamera camera;
};
}  // namespace

TEST_F(KyCoronaGlTest, TheSpriteShowsFromTheSecondFrameAndGoesBehindAnOccluder) {
    if (IsSkipped()) return;
    const KyVector3 light(0, 20, 1);
    KyCoronaEntity glow;
    glow.getProperties().loadJson(parseJson(R"({"Texture Name": "Corona/Glow", "Texture Size": 4,
        "Query Radius": 0.5, "Texture Color": {"R": 255, "G": 200, "B": 100, "A": 255}})"));
    glow.getTransform()->setLocalPosition(light, false);
    glow.onLoadFinished();
    glow.onPostLoad();
    ASSERT_NE(glow.getCorona().getMaterial(), nullptr);
    EXPECT_EQ(glow.getCorona().getMaterial()->getTextureCount(), 1) << "the glow texture is bound";

    frame(glow);
    EXPECT_EQ(at(light), (Rgb{0, 0, 0})) << "not yet tested: invisible on its first frame";
    frame(glow);
    const Rgb core = at(light);
    EXPECT_GT(core.r, 200) << core;
    EXPECT_GT(core.r, core.b + 60) << "in the corona's colour: " << core;
    // The sprite is 4 m square, ~19.5 m away; its corners are outside the
    // texture's glow, which a flat quad would fill.
    const Rgb corner = at(light + KyVector3(1.8f, -0.5f, 1.8f));
    EXPECT_LT(int(corner.r) + corner.g + corner.b, 30) << corner;

    KyCoronaOccluderEntity occluder;
    addOccluder(occluder);
    frame(glow);
    EXPECT_EQ(at(light), (Rgb{0, 0, 0})) << "behind the occluder the next frame";
    occluder.onPreRelease();
    frame(glow);
    frame(glow);
    EXPECT_GT(at(light).r, 200) << "back once the occluder is gone";
    glow.onPreRelease();
}

TEST_F(KyCoronaGlTest, TheSunsSpriteIsTexturedAtTheFarPlaneAndHidesBehindAnOccluder) {
    if (IsSkipped()) return;
    KyDirectionalCoronaEntity sun;
    sun.getProperties().loadJson(parseJson(R"({"Texture Name": "Corona/Glow", "Texture Size": 30,
        "Texture Color": {"R": 100, "G": 200, "B": 255, "A": 255}})"));
    // The light straight ahead: the sprite lies along the entity's -Y.
    KyMatrix ahead;
    ahead.setRow(0, KyVector3(-1, 0, 0), 0.0f);
    ahead.setRow(1, KyVector3(0, -1, 0), 0.0f);
    sun.getTransform()->setWorldTransform(ahead, false);
    sun.onPostLoad();
    ASSERT_NE(sun.getMaterial(), nullptr);
    EXPECT_EQ(sun.getMaterial()->getTextureCount(), 1) << "the glow texture is bound";

    const KyVector3 sprite = sun.spritePosition(camera);
    frame(sun);
    EXPECT_EQ(at(sprite), (Rgb{0, 0, 0})) << "not yet tested: invisible on its first frame";
    frame(sun);
    const Rgb core = at(sprite);
    EXPECT_GT(core.b, 200) << core;
    EXPECT_GT(core.b, core.r + 60) << "in the sun's colour: " << core;
    // 30 % of the view height: the sprite's corner holds none of the glow.
    const float half = sun.spriteSize(camera) * 0.45f;
    const Rgb corner = at(sprite + KyVector3(half, 0, half));
    EXPECT_LT(int(corner.r) + corner.g + corner.b, 30) << corner;

    KyCoronaOccluderEntity occluder;
    addOccluder(occluder);
    frame(sun);
    EXPECT_EQ(at(sprite), (Rgb{0, 0, 0})) << "behind the occluder the next frame";
    occluder.onPreRelease();
    sun.onPreRelease();
    EXPECT_EQ(sun.getMaterial(), nullptr) << "released at pre-release";
}
