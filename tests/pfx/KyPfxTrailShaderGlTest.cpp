// Two-point trails drawn on the OpenGL device before a fixed camera with
// data/'s trail shader: one quad lit where it projects and nothing around
// it, for the camera-facing trail under back-face culling and for a ribbon
// seen from behind. KY_PFX_TRAIL_PNG=FILE keeps the frame.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyGfxDrawParams.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyPfxTrailParticle.h"
#include "KyPfxTrailPatternInstance.h"
#include "KyTestPng.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kPfxTrailGlWidth = 160;
constexpr int kPfxTrailGlHeight = 120;

// "Flat" faces the camera, "Ribbon" spans along X; both 1 m wide, white,
// additive, without a texture.
const char* const kPfxTrailGlGroup = R"({"ChildNodes": {
  "Flat": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {
    "T": {"Type": "KyPfxTrailPattern", "BaseType": "pattern", "Properties": {"Max Particle Count": 100}}}},
  "Ribbon": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {
    "T": {"Type": "KyPfxTrailPattern", "BaseType": "pattern", "Properties": {"Max Particle Count": 100,
      "Trail Type": "3D Ribbon"}}}}}})";
}  // namespace

class KyPfxTrailShaderGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override {
        openBasicDraw("particle trails", kPfxTrailGlWidth, kPfxTrailGlHeight, true);
        if (IsSkipped() || HasFatalFailure()) return;
        m_viewports.create();
        ASSERT_TRUE(m_viewports->init());
        m_viewports->setViewportCount(1);
        m_camera.setProjection(1.0f, float(kPfxTrailGlWidth) / float(kPfxTrailGlHeight), 0.1f, 100.0f);
        m_pfx = KyPfx::create();
        ASSERT_TRUE(m_pfx->init());
        ASSERT_TRUE(m_pfx->getTrailShader().isLoaded());
        KyJsonContainer doc;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(doc, kPfxTrailGlGroup));
        ASSERT_TRUE(m_pfx->addEffectGroup("Test", KyFastContainerData(doc).getRoot()));
    }
    void TearDown() override {
        if (m_pfx) {
            m_sort->flush();
            m_pfx->release();
            m_pfx->resetInstance();
            delete m_pfx;
        }
        m_viewports.reset();
        closeBasicDraw();
    }
    // A running trail of two points, newest first, its ribbon axis X.
    KyPfxSystemInstance* trailFrom(const char* system, const KyVector3& newest, const KyVector3& oldest) {
        KyPfxSystemInstance* s = m_pfx->createSystemInstance(system);
        if (!s) return nullptr;
        s->start();
        auto& pattern = *static_cast<KyPfxTrailPatternInstance*>(s->getPatternInstances().getHead());
        for (const KyVector3& at : {oldest, newest}) {
            auto* p = static_cast<KyPfxTrailParticle*>(pattern.createParticle());
            if (!p) return s;
            p->position = at;
            p->ribbonAxis = KyVector4(1.0f, 0.0f, 0.0f, 0.0f);
        }
        return s;
    }
    void project(const KyVector3& p, int& x, int& y) const {
        const KyVector3 s = m_camera.worldToScreen(p);
        x = int(s.x * kPfxTrailGlWidth);
        y = int(s.y * kPfxTrailGlHeight);
    }

    KyScopedComponent<KyViewportManager> m_viewports;
    KyCamera m_camera;
    KyPfx* m_pfx = nullptr;
};

// The flat trail runs along X from -2 to 2 and the ribbon along Z from -2 to
// 2 (its width along X); the camera looks at them from in front, then from
// behind: each time one 4 × 1 m quad is lit and nothing beyond it.
TEST_F(KyPfxTrailShaderGlTest, ATwoPointTrailLightsOneQuadWhereItProjects) {
    if (IsSkipped()) return;
    const struct {
        const char* system;
        KyVector3 newest, oldest, eye;
        KyVector3 inside, outsideAlong, outsideAcross;
    } cases[] = {
        {"Flat", {2, 0, 0}, {-2, 0, 0}, {0, -10, 0}, {1.5f, 0, 0.3f}, {2.6f, 0, 0}, {0, 0, 0.8f}},
        {"Flat", {2, 0, 0}, {-2, 0, 0}, {0, 10, 0}, {-1.5f, 0, -0.3f}, {-2.6f, 0, 0}, {0, 0, -0.8f}},
        {"Ribbon", {0, 0, 2}, {0, 0, -2}, {0, -10, 0}, {0.3f, 0, 1.5f}, {0, 0, 2.6f}, {0.8f, 0, 0}},
        {"Ribbon", {0, 0, 2}, {0, 0, -2}, {0, 10, 0}, {-0.3f, 0, -1.5f}, {0, 0, -2.6f}, {-0.8f, 0, 0}},
    };
    for (const auto& c : cases) {
        m_camera.setViewMatrix(c.eye, KyVector3(0, 0, 0), KyVector3(0, 0, 1));
        m_viewports->setCamera(0, m_camera);
        KyPfxSystemInstance* s = trailFrom(c.system, c.newest, c.oldest);
        ASSERT_NE(s, nullptr);
        m_sort->submitCamera(m_camera, 0);
        s->draw(KyGfxDrawParams(m_camera));
        drawFrame();
        if (HasFatalFailure()) return;
        const std::string what = std::string(c.system) + (c.eye.y < 0.0f ? " from in front" : " from behind");
        if (const char* path = std::getenv("KY_PFX_TRAIL_PNG"))
            kyWriteTestPng(path, m_frame.data(), kPfxTrailGlWidth, kPfxTrailGlHeight);
        int x = 0, y = 0;
        project(KyVector3(0, 0, 0), x, y);
        EXPECT_EQ(pixel(x, y), (Rgb{255, 255, 255})) << what << ": the middle";
        project(c.inside, x, y);
        EXPECT_EQ(pixel(x, y), (Rgb{255, 255, 255})) << what << ": inside";
        project(c.outsideAlong, x, y);
        EXPECT_EQ(pixel(x, y), (Rgb{0, 0, 0})) << what << ": past the end";
        project(c.outsideAcross, x, y);
        EXPECT_EQ(pixel(x, y), (Rgb{0, 0, 0})) << what << ": beside it";
        EXPECT_EQ(pixel(2, 2), (Rgb{0, 0, 0})) << what;
        m_pfx->releaseSystemInstance(s);
    }
}

// A trail that is not soft draws with the hard twin: the same frame as
// "Pfx/Trail" with its softness constant off.
TEST_F(KyPfxTrailShaderGlTest, TheHardTwinDrawsTheTrailShadersPictureOfATrailThatIsNotSoft) {
    if (IsSkipped()) return;
    ASSERT_TRUE(m_pfx->getTrailShader().isHardLoaded());
    m_camera.setViewMatrix(KyVector3(0, -10, 0), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    m_viewports->setCamera(0, m_camera);
    KyPfxSystemInstance* s = trailFrom("Flat", {2, 0, 0}, {-2, 0, 0});
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> frames[2];
    for (int twin = 0; twin < 2; ++twin) {
        m_pfx->getTrailShader().useHardTwin = twin == 1;
        m_sort->submitCamera(m_camera, 0);
        s->draw(KyGfxDrawParams(m_camera));
        drawFrame(KyColor{40, 60, 80, 255});
        if (HasFatalFailure()) return;
        frames[twin] = m_frame;
    }
    m_pfx->getTrailShader().useHardTwin = true;
    int x = 0, y = 0;
    project(KyVector3(0, 0, 0), x, y);
    EXPECT_EQ(pixel(x, y), (Rgb{255, 255, 255}));
    EXPECT_EQ(frames[0], frames[1]);
    m_pfx->releaseSystemInstance(s);
}
