// A glow as the OpenGL device draws it: invisible on the first frame it is
// drawn, its textured sprite (bright core, dark corners) from the next, and
// gone the frame after a corona occluder comes between it and the eye.
#include "Ky3dDrawManager.h"
#include "KyCamera.h"
#include "KyCorona.h"
#include "KyCoronaEntity.h"
#include "KyCoronaOccluderEntity.h"
#include "KyCoronaRayTestResult.h"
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
    void frame(KyCoronaEntity& glow) {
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
    occluder.getRigidBody()->getProperties().loadJson(
        parseJson(R"({"Collision Type": "box", "Collision Size": {"X": 4, "Y": 1, "Z": 4}})"));
    occluder.getTransform()->setLocalPosition({0, 8, 1}, false);
    occluder.onLoadFinished();
    occluder.onPostLoad();
    frame(glow);
    EXPECT_EQ(at(light), (Rgb{0, 0, 0})) << "behind the occluder the next frame";
    occluder.onPreRelease();
    frame(glow);
    frame(glow);
    EXPECT_GT(at(light).r, 200) << "back once the occluder is gone";
    glow.onPreRelease();
}
