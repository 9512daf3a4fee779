// A quad fountain drawn on the OpenGL device before a fixed camera, with
// data/'s particle shaders and mist texture: additive light where its quads
// project, nothing around them, and nothing from quads nearer than "Near
// Fade Min". KY_PFX_QUAD_PNG=FILE keeps the frame.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyGfxDrawParams.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyTestPng.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
constexpr int kPfxGlWidth = 160;
constexpr int kPfxGlHeight = 120;

// Two systems of one mist fountain each: "Near" 1 m and "Far" 10 m in front
// of the camera (placed by their instances), quads of scale 1 (2 m wide),
// still, long-lived, one each per start.
const char* const kPfxGlGroup = R"({"ChildNodes": {
  "Mist": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {
    "Q": {"Type": "KyPfxQuadPattern", "BaseType": "pattern", "Properties": {"Texture Asset": "Pfx/Mist"},
      "ChildNodes": {"Emit": {"Type": "KyPfxEmitQuadFountain", "BaseType": "process", "Properties": {
        "Max Spawn Count": 1, "Spawn Per Second": 100, "Min Lifespan": 10, "Max Lifespan": 10,
        "Min Linear Velocity": {"X": 0, "Y": 0, "Z": 0}, "Max Linear Velocity": {"X": 0, "Y": 0, "Z": 0}}}}}}},
  "ClipMist": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {
    "Q": {"Type": "KyPfxQuadPattern", "BaseType": "pattern", "Properties": {"Texture Asset": "Pfx/Mist",
      "Clip Threshold": 0.4, "Blend Mode": "Modulate"},
      "ChildNodes": {"Emit": {"Type": "KyPfxEmitQuadFountain", "BaseType": "process", "Properties": {
        "Max Spawn Count": 1, "Spawn Per Second": 100, "Min Lifespan": 10, "Max Lifespan": 10,
        "Min Linear Velocity": {"X": 0, "Y": 0, "Z": 0}, "Max Linear Velocity": {"X": 0, "Y": 0, "Z": 0}}}}}}}}})";
}  // namespace

class KyPfxQuadShaderGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override {
        openBasicDraw("particle quads", kPfxGlWidth, kPfxGlHeight, true);
        if (IsSkipped() || HasFatalFailure()) return;
        m_viewports.create();
        ASSERT_TRUE(m_viewports->init());
        m_viewports->setViewportCount(1);
        m_camera.setProjection(1.0f, float(kPfxGlWidth) / float(kPfxGlHeight), 0.1f, 100.0f);
        m_camera.setViewMatrix(KyVector3(0, -10, 0), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
        m_viewports->setCamera(0, m_camera);
        m_pfx = KyPfx::create();
        ASSERT_TRUE(m_pfx->init());
        ASSERT_TRUE(m_pfx->getQuadShader().isLoaded());
        KyJsonContainer doc;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(doc, kPfxGlGroup));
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
    KyPfxSystemInstance* mistAt(float y, const char* system = "Mist", float x = 0.0f) {
        KyPfxSystemInstance* s = m_pfx->createSystemInstance(system);
        if (!s) return nullptr;
        KyMatrix at = KyMatrix::kIdentity;
        at.setTranslation(KyVector3(x, y, 0.0f));
        s->setMatrix(at);
        s->start();
        s->tick(0.05f, false);
        return s;
    }
    // The camera's pixel of a world point.
    void project(const KyVector3& p, int& x, int& y) const {
        const KyVector3 s = m_camera.worldToScreen(p);
        x = int(s.x * kPfxGlWidth);
        y = int(s.y * kPfxGlHeight);
    }

    KyScopedComponent<KyViewportManager> m_viewports;
    KyCamera m_camera;
    KyPfx* m_pfx = nullptr;
};

TEST_F(KyPfxQuadShaderGlTest, AFountainLightsItsQuadAndNothingNearerThanTheNearFade) {
    if (IsSkipped()) return;
    KyPfxSystemInstance* far = mistAt(0.0f);
    KyPfxSystemInstance* near = mistAt(-9.0f);
    ASSERT_TRUE(far && near);
    ASSERT_EQ(far->getParticleCount(), 1);
    ASSERT_EQ(near->getParticleCount(), 1);
    m_sort->submitCamera(m_camera, 0);
    const KyGfxDrawParams params(m_camera);
    far->draw(params);
    near->draw(params);
    drawFrame();
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_PFX_QUAD_PNG")) kyWriteTestPng(path, m_frame.data(), kPfxGlWidth, kPfxGlHeight);

    int cx = 0, cy = 0, ex = 0, ey = 0;
    project(KyVector3(0, 0, 0), cx, cy);
    project(KyVector3(1.6f, 0, 0), ex, ey);
    const Rgb centre = pixel(cx, cy);
    EXPECT_GT(centre.r, 200) << "the mist's bright middle, added to black: " << centre;
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_EQ(centre.g, centre.b);
    EXPECT_EQ(pixel(ex, ey), (Rgb{0, 0, 0})) << "beyond the 2 m quad";
    // The near quad (1 m away, 2 m wide) would cover the whole frame.
    EXPECT_EQ(pixel(5, 5), (Rgb{0, 0, 0})) << "nearer than \"Near Fade Min\": not drawn";
    EXPECT_EQ(pixel(kPfxGlWidth - 5, kPfxGlHeight - 5), (Rgb{0, 0, 0}));
    m_pfx->releaseSystemInstance(far);
    m_pfx->releaseSystemInstance(near);
}

// Quads that are not soft draw with the flavours' hard twins: the frame is
// the one the flavours draw with their softness constant off, for the
// additive mist and a clipped, modulated one over a grey frame.
TEST_F(KyPfxQuadShaderGlTest, TheHardTwinsDrawTheFlavoursPictureOfQuadsThatAreNotSoft) {
    if (IsSkipped()) return;
    KyPfxSystemInstance* mist = mistAt(0.0f);
    KyPfxSystemInstance* clip = mistAt(0.0f, "ClipMist", -2.5f);
    ASSERT_TRUE(mist && clip);
    std::vector<uint8_t> frames[2];
    for (int twins = 0; twins < 2; ++twins) {
        m_pfx->getQuadShader().useHardTwins = twins == 1;
        m_sort->submitCamera(m_camera, 0);
        const KyGfxDrawParams params(m_camera);
        mist->draw(params);
        clip->draw(params);
        drawFrame(KyColor{90, 90, 90, 255});
        if (HasFatalFailure()) return;
        frames[twins] = m_frame;
    }
    m_pfx->getQuadShader().useHardTwins = true;
    int cx = 0, cy = 0, lx = 0, ly = 0;
    project(KyVector3(0, 0, 0), cx, cy);
    project(KyVector3(-2.5f, 0, 0), lx, ly);
    EXPECT_GT(pixel(cx, cy).r, 200) << "the mist added to grey";
    EXPECT_NE(pixel(lx, ly), (Rgb{90, 90, 90})) << "the clipped mist over grey";
    int differing = 0;
    for (size_t i = 0; i < frames[0].size(); ++i) differing += frames[0][i] != frames[1][i];
    EXPECT_EQ(differing, 0);
    m_pfx->releaseSystemInstance(mist);
    m_pfx->releaseSystemInstance(clip);
}
