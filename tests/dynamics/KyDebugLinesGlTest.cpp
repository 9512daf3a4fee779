// The physics world's debug lines on the OpenGL device: with "DrawAabb" on,
// the service's draw handler collects a box's bounding-box edges and a view
// draws them with its camera in the library's box colour, over the box's
// outline only; a reflection view and a pass with the switch off draw none.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyCamera.h"
#include "KyDynamicsDebugLines.h"
#include "KyDynamicsTestWorld.h"
#include "KyGfxDrawParams.h"

#include <optional>

namespace {
constexpr int kLinesWidth = 160;
constexpr int kLinesHeight = 120;

class KyDebugLinesGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override {
        openBasicDraw("debug lines", kLinesWidth, kLinesHeight);
        if (IsSkipped()) return;
        m_dynamics.emplace();
    }
    void TearDown() override {
        if (m_dynamics) (*m_dynamics).dynamics->getDebugDrawer()->setLineSink(nullptr);
        m_bodies.reset();
        m_dynamics.reset();
        closeBasicDraw();
    }
    // Red (the box colour) pixels of the frame.
    int redPixels() const {
        int n = 0;
        for (int y = 0; y < kLinesHeight; ++y)
            for (int x = 0; x < kLinesWidth; ++x) {
                const Rgb c = pixel(x, y);
                if (c.r > 200 && c.g < 60 && c.b < 60) ++n;
            }
        return n;
    }

    std::optional<KyDynamicsFixture> m_dynamics;
    std::unique_ptr<KyTestBodies> m_bodies;
};
}  // namespace

TEST_F(KyDebugLinesGlTest, TheBoxesBoundsAreDrawnInEveryNormalViewAndNowhereElse) {
    if (IsSkipped()) return;
    KyDynamics& dynamics = *(*m_dynamics).dynamics;
    m_bodies = std::make_unique<KyTestBodies>(dynamics);
    m_bodies->box(btVector3(2, 2, 2), btVector3(0, 0, 0), 0.0f);
    KyDynamicsDebugLines lines;
    dynamics.getDebugDrawer()->setLineSink(&lines);
    dynamics.getDebugDrawer()->setSwitch("KyDynamics/DrawAabb", true);
    dynamics.onKick(1.0f / 60.0f);
    dynamics.onSync(1.0f / 60.0f);
    dynamics.drawDebug();
    ASSERT_EQ(lines.getLineCount(), 12u);

    KyCamera camera;
    camera.setProjection(1.0f, float(kLinesWidth) / kLinesHeight, 0.5f, 100.0f);
    camera.setViewMatrix(KyVector3(0, -12, 0), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    lines.drawView(KyGfxDrawParams(camera));
    drawFrame();
    if (HasFatalFailure()) return;
    auto at = [&](const KyVector3& p) {
        int x = 0, y = 0;
        kyGlTestPixelOf(camera.getViewProjection(), p, kLinesWidth, kLinesHeight, x, y);
        return pixel(x, y);
    };
    // The box's middle and a point well above it stay black.
    const Rgb centre = at({0, -2, 0}), outside = at({0, -2, 4});
    EXPECT_LT(centre.r, 40) << "inside the outline";
    EXPECT_LT(outside.r, 40) << "outside the box";
    int red = redPixels();
    EXPECT_GT(red, 100) << "four edges of the near face, each tens of pixels";
    EXPECT_LT(red, kLinesWidth * kLinesHeight / 10) << "lines, not a filled face";

    // A reflection view draws none.
    KyGfxDrawParams mirrored(camera);
    mirrored.flag = true;
    lines.drawView(mirrored);
    drawFrame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(redPixels(), 0);

    // The switch off: the next pass collects nothing.
    dynamics.getDebugDrawer()->setSwitch("KyDynamics/DrawAabb", false);
    dynamics.onSync(1.0f / 60.0f);
    dynamics.drawDebug();
    EXPECT_EQ(lines.getLineCount(), 0u);
    lines.drawView(KyGfxDrawParams(camera));
    drawFrame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(redPixels(), 0);
}
