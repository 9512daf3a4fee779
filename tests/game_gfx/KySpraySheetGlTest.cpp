// A boat's spray sheets drawn on the OpenGL device through the game graphics
// utility's "WaterSpray" pipeline and data/'s Water/BoatSpray texture, read
// back: both curtains light the frame where their quads project, the dark
// water shows between them and around them, and a sheet faded to nothing
// or a single segment draws nothing. KY_SPRAY_PNG=FILE keeps the frame.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyCamera.h"
#include "KyGameGfxUtil.h"
#include "KyGfxDrawParams.h"
#include "KySpraySheet.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
constexpr int kSprayGlWidth = 320;
constexpr int kSprayGlHeight = 200;
const KyColor kSprayGlWater{20, 40, 70, 255};

KyPipelineState* sprayGlPipeline() {
    KyGameGfxUtil* util = KyGameGfxUtil::instance();
    return util ? util->getWaterSprayPipeline() : nullptr;
}
}  // namespace

class KySpraySheetGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override {
        openBasicDraw("spray sheet", kSprayGlWidth, kSprayGlHeight, true);
        if (IsSkipped() || HasFatalFailure()) return;
        m_game.create();
        ASSERT_TRUE(m_game->init());
        ASSERT_NE(m_game->getWaterSprayPipeline(), nullptr);
        KySpraySheet::hooks().waterSprayPipeline = &sprayGlPipeline;
        // Behind and above the boat's right quarter, looking at the bow.
        m_camera.setProjection(1.0f, float(kSprayGlWidth) / float(kSprayGlHeight), 0.1f, 200.0f);
        m_camera.setViewMatrix(KyVector3(0.0f, -9.0f, 3.5f), KyVector3(0.0f, 2.0f, 0.8f), KyVector3(0, 0, 1));
    }
    void TearDown() override {
        m_sheet.reset();
        KySpraySheet::hooks().waterSprayPipeline = nullptr;
        if (m_sort) m_sort->flush();
        m_game.reset();
        closeBasicDraw();
    }
    // The sample boat's sheet, planing at 12 m/s for `seconds`.
    void plane(float seconds, const KySpraySheetParams& p) {
        m_sheet.configure(p);
        ASSERT_NE(m_sheet.getMaterial(), nullptr);
        const KyVector3 v(0.0f, 12.0f, 0.0f);
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            m_sheet.tick(KyMatrix::kIdentity, v, 0.3f, KyColor(255, 255, 255, 255), 1.0f / 60.0f);
    }
    void draw() {
        m_sort->submitCamera(m_camera, 0);
        m_sheet.draw(KyGfxDrawParams(m_camera));
        drawFrame(kSprayGlWater);
    }
    // The pixel of a world point.
    Rgb at(const KyVector3& p) const {
        const KyVector3 s = m_camera.worldToScreen(p);
        return pixel(std::clamp(int(s.x * kSprayGlWidth), 0, kSprayGlWidth - 1),
                     std::clamp(int(s.y * kSprayGlHeight), 0, kSprayGlHeight - 1));
    }
    // The middle of the quad between a side's newest segment and the one
    // before it, across vertices 1 and 2.
    KyVector3 quadCentre(int side) const {
        const int32_t sheet = m_sheet.getSide(side).sheet;
        const KySpraySheet::Segment& a = m_sheet.getSegment(m_sheet.getSheet(sheet).newest);
        const KySpraySheet::Segment& b = m_sheet.getSegment(a.next);
        KyVector3 sum;
        for (int k = 1; k <= 2; ++k)
            sum += m_sheet.getVertex(a.firstVertex + k).position + m_sheet.getVertex(b.firstVertex + k).position;
        return sum * 0.25f;
    }
    static KySpraySheetParams sampleParams() {
        KySpraySheetParams p;
        p.shapeCenter = KyVector3(0.0f, -2.0f, -0.1f);
        p.shapeWidth = 2.0f;
        p.shapeLength = 4.0f;
        p.shapeStartAngle = 35.0f;
        p.shapeEndAngle = 80.0f;
        return p;
    }
    static int brightness(const Rgb& c) { return int(c.r) + c.g + c.b; }

    KyScopedComponent<KyGameGfxUtil> m_game;
    KyCamera m_camera;
    KySpraySheet m_sheet;
};

TEST_F(KySpraySheetGlTest, BothCurtainsLightTheFrameAndTheWaterShowsAroundThem) {
    if (IsSkipped()) return;
    plane(0.35f, sampleParams());
    ASSERT_GE(m_sheet.getSheet(m_sheet.getSide(0).sheet).segmentCount, 3);
    const KyVector3 left = quadCentre(0), right = quadCentre(1);
    draw();
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_SPRAY_PNG"))
        kyWriteTestPng(path, m_frame.data(), kSprayGlWidth, kSprayGlHeight);
    const int water = brightness(Rgb{kSprayGlWater.r, kSprayGlWater.g, kSprayGlWater.b});
    EXPECT_GT(brightness(at(left)), water + 60) << "the left curtain: " << at(left);
    EXPECT_GT(brightness(at(right)), water + 60) << "the right curtain: " << at(right);
    const Rgb lit = at(right);
    EXPECT_GE(lit.b, lit.r) << "white spray tinted blue-white over blue water";
    EXPECT_EQ(at(KyVector3(0.0f, 2.0f, 0.2f)), (Rgb{kSprayGlWater.r, kSprayGlWater.g, kSprayGlWater.b}))
        << "between the curtains, ahead of the bow";
    EXPECT_EQ(pixel(2, 2), (Rgb{kSprayGlWater.r, kSprayGlWater.g, kSprayGlWater.b})) << "the sky corner";
}

TEST_F(KySpraySheetGlTest, AFadedSheetOrASingleSegmentDrawsNothing) {
    if (IsSkipped()) return;
    const Rgb water{kSprayGlWater.r, kSprayGlWater.g, kSprayGlWater.b};
    // One tick: one segment a side, no quad yet.
    plane(1.0f / 60.0f, sampleParams());
    draw();
    if (HasFatalFailure()) return;
    for (int y = 0; y < kSprayGlHeight; y += 7)
        for (int x = 0; x < kSprayGlWidth; x += 7) ASSERT_EQ(pixel(x, y), water) << x << "," << y;
    // A colour with no alpha: the mesh is queued, and blends to nothing.
    KySpraySheetParams p = sampleParams();
    m_sheet.configure(p);
    for (int i = 0; i < 20; ++i)
        m_sheet.tick(KyMatrix::kIdentity, KyVector3(0.0f, 12.0f, 0.0f), 0.3f, KyColor(255, 255, 255, 0), 1.0f / 60.0f);
    draw();
    if (HasFatalFailure()) return;
    for (int y = 0; y < kSprayGlHeight; y += 7)
        for (int x = 0; x < kSprayGlWidth; x += 7) ASSERT_EQ(pixel(x, y), water) << x << "," << y;
}
