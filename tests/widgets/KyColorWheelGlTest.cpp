// The colour wheel drawn on the OpenGL device and read back, the wheel
// gone before its command runs: its swatches light the inside of its clip
// rect in their own colours, and where the outer swatches reach past the
// clip nothing is drawn. KY_WHEEL_GL_PNG=<path> also writes the frame.
#include "KyColorWheelEntity.h"
#include "KyFrameManagers.h"
#include "KyGameUtil.h"
#include "KyGlBasicDrawFixture.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyTestPng.h"
#include "KyUI.h"

#include <cstdlib>

namespace {
// A fifth of the 1620 x 1080 authoring space.
constexpr int kWheelGlWidth = 324, kWheelGlHeight = 216;

class ColorWheelGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override {
        openBasicDraw("colour wheel", kWheelGlWidth, kWheelGlHeight);
        if (IsSkipped()) return;
        ui->setAuthoringSize(1620.0f, 1080.0f);
    }
    void TearDown() override { closeBasicDraw(); }

    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
};
}  // namespace

TEST_F(ColorWheelGlTest, TheSwatchesLightTheClipRectAndNothingOutsideIt) {
    if (IsSkipped()) return;
    util->setSheet("Colors", parse(R"([["Name", "R", "G", "B"], ["Red", 220, 20, 20], ["Green", 20, 220, 20],
        ["Blue", 20, 20, 220]])"));
    util->paintColorNames()[0] = "Green";
    {
        KyColorWheelEntity wheel;
        wheel.getTransform()->setLocalPosition(KyVector3(810.0f, 540.0f, 0.0f), false);
        // 250 high: three swatches 90 high every 100, the outer two cut by
        // the clip (y 415..665); in the frame x 152..172, y 83..133.
        wheel.findProperty("Clip Rect")->setValue(parse(R"({"X": -50, "Y": -125, "W": 100, "H": 250})"), false);
        wheel.finishLoad(nullptr, 0x811c9dc5u);
        wheel.postLoad();
        wheel.placeStrip(100.0f, 0.0f);
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::UI);
        KyParams none;
        wheel.getEventMap().dispatch("OnUIDraw", none);
    }
    // The wheel and its colours are gone before the queue runs: the
    // command's block is all it reads.
    util->setSheet("Colors", parse("[]"));
    drawFrame();
    if (const char* png = std::getenv("KY_WHEEL_GL_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, m_frame.data(), m_width, m_height)) << png;

    int inside = 0, outside = 0;
    for (int y = 0; y < kWheelGlHeight; ++y)
        for (int x = 0; x < kWheelGlWidth; ++x) {
            const Rgb c = pixel(x, y);
            const bool lit = c.r > 40 || c.g > 40 || c.b > 40;
            const bool inClip = x >= 152 && x < 172 && y >= 83 && y < 133;
            (inClip ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 18 * 40) << "the swatches fill most of the clip";
    EXPECT_EQ(outside, 0) << "nothing outside the clip";
    // The selection in the middle; Red above it and Blue below, each cut
    // by the clip's edge (their tops and bottoms, y 79..82 and 133..136,
    // stay dark).
    EXPECT_EQ(pixel(162, 108), (Rgb{20, 220, 20}));
    EXPECT_EQ(pixel(162, 88), (Rgb{20, 20, 220}));
    EXPECT_EQ(pixel(162, 128), (Rgb{220, 20, 20}));
    EXPECT_EQ(pixel(162, 80), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(162, 135), (Rgb{0, 0, 0}));
}
