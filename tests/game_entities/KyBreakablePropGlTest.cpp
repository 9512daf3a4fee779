// A breakable crate drawn on the OpenGL device and read back: whole, it
// stands on the ground; broken by a blast from below, its pieces fly up
// through the air above where it stood while the crate itself is gone.
// With KY_PROP_BREAK_PNG set the frame with the pieces in the air is
// written there.
#include "../models/KyModelContentFixture.h"
#include "Ky3dDrawBreakableModelComponent.h"
#include "Ky3dDrawManager.h"
#include "KyBreakableGamePropEntity.h"
#include "KyCamera.h"
#include "KyDynamics.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"
#include "KyJsonReader.h"
#include "KyLightManager.h"
#include "KyParams.h"
#include "KyTestPng.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Both sizes feed the device, the projection, the read-back buffer and the picture. The pixel
// limits in the test (400 and 200) belong to this resolution and need new values if it changes.
constexpr int kBreakWidth = 320;
constexpr int kBreakHeight = 320;

// A test builds the scene, calls drawFrame to fill m_frame, then calls litBetween to count pixels
// in it. m_frame is empty until the first drawFrame, so counting must come after drawing.
class KyBreakablePropGlTest : public KyGlTestFixture, protected KyModelContent {
protected:
    void SetUp() override {
        openDevice("prop break", kBreakWidth, kBreakHeight);
        // A skipped set-up leaves the components below uncreated, yet TearDown still runs, so its
        // resets must cope with empty holders.
        if (IsSkipped()) return;
        extraModels = {"Crate"};
        // Gives the crate's model file a second asset name that keeps its hierarchy, so the whole
        // crate and its pieces can be asked for separately. The leading comma continues an
        // existing member list.
        extraEntries = R"(, "CratePieces": {"File": "Data/Models/Crate.json", "Crate": "Default", "Keep Hierarchy": true})";
        start();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_sort->postInit();
        m_drawManager.create();
        m_lights.create();
        m_dynamics.create();
        ASSERT_TRUE(m_dynamics->init(false, 6, 1.0f / 90.0f));
        m_camera.setProjection(0.9f, float(kBreakWidth) / kBreakHeight, 0.1f, 100.0f);
        // Eye and target share height 2.5, so the view is level and z = 2.5 lands on the middle
        // row, 160 of 320.
        m_camera.setViewMatrix(KyVector3(0, -9, 2.5f), KyVector3(0, 0, 2.5f), KyVector3(0, 0, 1));
    }
    // Releases in reverse order of creation; the device closes last, after everything built on top
    // of it.
    void TearDown() override {
        m_dynamics.reset();
        m_lights.reset();
        m_drawManager.reset();
        m_sort.reset();
        stop();
        closeDevice();
    }
    // Layer, viewport and camera are set before the draw manager runs, and the flush comes before
    // the read-back. A failed assertion leaves just this function, so callers must check
    // HasFatalFailure.
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        gfx->setCullMode(KyGfxCullMode::Back);
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(m_camera, 0);
        m_drawManager->draw(KyGfxDrawParams(m_camera));
        m_sort->submitFrame();
        m_sort->flush();
        m_frame.assign(size_t(kBreakWidth) * kBreakHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
    }
    // Lit pixels in the band of world heights [z0, z1) over x in [-2, 2].
    int litBetween(float z0, float z1) const {
        // Projects a point on the crate's vertical axis. Clip y grows upwards and rows grow
        // downwards, hence 1 - y/w; heights outside the view clamp to the edge rows.
        const auto row = [&](float z) {
            const KyVector4 c = m_camera.getViewProjection().transform(KyVector4(0.0f, 0.0f, z, 1.0f));
            return std::clamp(int((1.0f - c.y / c.w) * 0.5f * kBreakHeight), 0, kBreakHeight - 1);
        };
        int lit = 0;
        // The greater height has the smaller row, so the loop starts at z1.
        for (int y = row(z1); y <= row(z0); ++y)
            for (int x = 0; x < kBreakWidth; ++x) {
                const uint8_t* px = &m_frame[(size_t(y) * kBreakWidth + x) * 4];
                // Alpha is left out, as the clear colour sets it to 255. A grey of 20, 20, 20 sums
                // to 60 and stays unlit.
                if (px[0] + px[1] + px[2] > 60) ++lit;
            }
        return lit;
    }

    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<Ky3dDrawManager> m_drawManager;
    KyScopedComponent<KyLightManager> m_lights;
    KyScopedComponent<KyDynamics> m_dynamics;
    KyCamera m_camera;
    std::vector<uint8_t> m_frame;
};
}  // namespace

TEST_F(KyBreakablePropGlTest, ABlastFromBelowThrowsTheCratesPiecesUpThroughTheAir) {
    if (IsSkipped()) return;
    KyJsonContainer doc;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(doc, R"({"Components": {
        "Ky3dDrawStaticModelComponent": {"Properties": {"Model Asset": "Crate"}},
        "Ky3dDrawBreakableModelComponent": {"Properties": {"Model Asset": "CratePieces", "Fade Delay": 5}},
        "KyRigidBodyComponent": {"Properties": {"Collision Type": "box"}}}})"));
    const KyFastContainerData data(doc);
    KyBreakableGamePropEntity crate;
    crate.setName("Crate");
    crate.load(data.getRoot());
    crate.finishLoad(nullptr, 0x811c9dc5u);
    crate.postLoad();
    crate.tickBuild(0.0f);

    drawFrame();
    if (HasFatalFailure()) return;
    const int standing = litBetween(0.0f, 0.5f);
    EXPECT_GT(standing, 400) << "the whole crate, half a metre tall";
    EXPECT_EQ(litBetween(1.5f, 5.0f), 0) << "nothing above it";

    // The parameters carry a pointer to this container, so it must outlive the dispatch.
    const KyJsonContainer blast = [] {
        KyJsonContainer b;
        KyJsonReader r;
        r.loadFromString(b, R"({"BreakableDist": 5, "BreakableSpeed": 25})");
        return b;
    }();
    KyParams p;
    p.addVector3(KyVector3(0.0f, 0.0f, -3.0f));
    p.addFloat(1.0f);
    p.addPointer(&blast);
    crate.getEventMap().dispatch("OnExplosion", p);
    crate.tickDecision(0.0f);
    ASSERT_EQ(crate.getBreakable()->getState(), Ky3dDrawBreakableModelComponent::kBreaking);
    // Four steps make 0.2 s, far less than the Fade Delay of 5.
    for (int f = 0; f < 4; ++f) crate.tickBuild(0.05f);

    drawFrame();
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_PROP_BREAK_PNG"))
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kBreakWidth, kBreakHeight));
    EXPECT_GT(litBetween(1.5f, 5.0f), 200) << "the pieces in the air";
    EXPECT_LT(litBetween(0.0f, 0.5f), standing) << "the crate no longer stands there whole";
    crate.preRelease();
}
