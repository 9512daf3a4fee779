// The tiny hull drawn through the 3D draw manager on the OpenGL device, read
// back: it covers the middle of the frame, and a red dynamic light turned on
// in front of it reddens the lit side while the other channels stay. With
// KY_STATIC_MODEL_PNG set the lit frame is written there.
#include "Ky3dDrawManager.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyCamera.h"
#include "KyDynamicLight.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"
#include "KyLightManager.h"
#include "KyModelContentFixture.h"
#include "KyStaticModelEntity.h"
#include "KyTestPng.h"

#include <cstdlib>

namespace {
constexpr int kHullWidth = 160;
constexpr int kHullHeight = 120;

// The instance can be null, because the hook is installed before the light manager is created.
void swapHullLightLists() {
    if (KyLightManager* lights = KyLightManager::instance()) lights->swapBuffers();
}

class KyStaticModelGlTest : public KyGlTestFixture, protected KyModelContent {
protected:
    void SetUp() override {
        openDevice("static model", kHullWidth, kHullHeight);
        // A skip raised inside openDevice returns from that function only, so SetUp has to stop
        // itself before it builds on a missing device.
        if (IsSkipped()) return;
        start();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_sort->postInit();
        KyGfxSort::hooks().frameHandOff = &swapHullLightLists;
        m_drawManager.create();
        m_lights.create();
    }
    void TearDown() override {
        // The hook is cleared before the light manager goes. TearDown also runs after a skipped
        // SetUp, when the components were never created and the content root is empty.
        KyGfxSort::hooks().frameHandOff = nullptr;
        m_lights.reset();
        m_drawManager.reset();
        m_sort.reset();
        stop();
        closeDevice();
    }
    void drawFrame(const KyCamera& camera) {
        beginClearedScene(KyColor{0, 0, 0, 255});
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(camera, 0);
        m_drawManager->draw(KyGfxDrawParams(camera));
        m_sort->submitFrame();
        // Flushing before the read-back makes sure the submitted commands have run, so the pixels
        // belong to this frame.
        m_sort->flush();
        m_frame.assign(size_t(kHullWidth) * kHullHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
    }
    Rgb pixel(int x, int y) const {
        // Rows lie one after another at four bytes a pixel; pixel (80, 60) starts at byte (60 *
        // 160 + 80) * 4 = 38720. The fourth byte is dropped.
        const uint8_t* p = &m_frame[(size_t(y) * kHullWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<Ky3dDrawManager> m_drawManager;
    KyScopedComponent<KyLightManager> m_lights;
    std::vector<uint8_t> m_frame;
};
}  // namespace

TEST_F(KyStaticModelGlTest, HullCoversTheMiddleAndADynamicLightReddensIt) {
    if (IsSkipped()) return;
    KyStaticModelEntity hull;
    hull.getModel()->modelAsset = "TinyHull";
    // The asset name is set directly on the component, so reload() is what fetches the model.
    hull.getModel()->reload();
    hull.onPostLoad();
    ASSERT_NE(hull.getModel()->getModel(), nullptr);

    KyCamera camera;
    camera.setProjection(0.8f, float(kHullWidth) / kHullHeight, 0.1f, 100.0f);
    // The camera looks at the origin, where the hull stands, so the middle pixel falls on the hull
    // and the corner pixel on the background.
    camera.setViewMatrix(KyVector3(0, -8, 2), KyVector3(0, 0, 0), KyVector3(0, 0, 1));

    drawFrame(camera);
    // An ASSERT inside drawFrame leaves only drawFrame; without this check the test would go on to
    // read a frame that never arrived.
    if (HasFatalFailure()) return;
    const Rgb unlit = pixel(kHullWidth / 2, kHullHeight / 2);
    EXPECT_GT(unlit.r, 40) << "the hull covers the middle";
    EXPECT_EQ(pixel(2, 2), (Rgb{0, 0, 0})) << "the corner shows the cleared frame";

    KyDynamicLight lamp;
    // On the camera's side of the hull and shining along +Y, so it lights the face the camera
    // sees. The hull's centre is about 6 away, inside the falloff start of 10, so the light is not
    // yet fading there.
    lamp.position = KyVector3(0, -6, 0.5f);
    lamp.direction = KyVector3(0, 1, 0);
    lamp.diffuseColor = KyColor(255, 0, 0, 255);
    lamp.falloffRangeMin = 10;
    lamp.falloffRangeMax = 20;
    lamp.update();
    lamp.enable();
    drawFrame(camera);
    if (HasFatalFailure()) return;
    const Rgb lit = pixel(kHullWidth / 2, kHullHeight / 2);
    EXPECT_GT(int(lit.r), int(unlit.r) + 30) << unlit << " -> " << lit;
    // The lamp has no green or blue, so these may move only by rounding.
    EXPECT_NEAR(int(lit.g), int(unlit.g), 2);
    EXPECT_NEAR(int(lit.b), int(unlit.b), 2);
    if (const char* path = std::getenv("KY_STATIC_MODEL_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kHullWidth, kHullHeight));
    hull.onPreRelease();
}
