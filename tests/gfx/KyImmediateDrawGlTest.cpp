// Immediate 2D drawing on the OpenGL device with the basic shaders baked from
// data/: a filled rectangle, a filled ellipse and a line queued through
// KyGfxUtil, drawn by the render-command queue and checked in the read-back
// frame.
#include "KyGlBasicDrawFixture.h"

namespace {

// Queues three 2D shapes in pixel coordinates, renders them in one frame and compares single
// pixels just inside and outside each outline. The fixture supplies the device, the drawing helper
// and the read-back; the shapes do not overlap, so each probe depends on one shape or on the black
// background.
constexpr int kDrawWidth = 160;
constexpr int kDrawHeight = 120;
const Rgb kImmediateDrawGlBlack{0, 0, 0};
const Rgb kImmediateDrawGlRed{255, 0, 0};
const Rgb kImmediateDrawGlGreen{0, 255, 0};
const Rgb kWhiteRgb{255, 255, 255};

class ImmediateDrawGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override { openBasicDraw("immediate draw", kDrawWidth, kDrawHeight); }
    void TearDown() override { closeBasicDraw(); }
};

TEST_F(ImmediateDrawGlTest, RectangleEllipseAndLineCoverTheirPixels) {
    if (IsSkipped()) return;
    // Pixel coordinates, y down, through the pushed 2D transform.
    KyMatrix toClip = KyMatrix::kIdentity;
    // Maps x from 0..160 to -1..1 and y from 0..120 to 1..-1, the negative scale turning y
    // downwards. For example, x = 40 gives 40 * 2 / 160 - 1 = -0.5. The offsets sit in row 3,
    // where KyMatrix keeps translation.
    toClip.m[0][0] = 2.0f / kDrawWidth;
    toClip.m[1][1] = -2.0f / kDrawHeight;
    toClip.m[3][0] = -1.0f;
    toClip.m[3][1] = 1.0f;
    m_util->pushMatrix(toClip);
    m_util->drawFilledRectangle2d(0.5f, KyColor{255, 0, 0, 255}, KyRect{10, 10, 50, 40});
    m_util->drawFilledEllipse2d(0.5f, KyColor{0, 255, 0, 255}, KyRect{80, 10, 60, 40}, 32);
    // The half puts the line through the centres of pixel row 90 instead of on the border between
    // two rows.
    m_util->drawLine2d(0.5f, KyColor{255, 255, 255, 255}, KyVector2{10, 90.5f}, KyVector2{150, 90.5f});
    // Popped before drawFrame, so the shapes must have taken the transform when they were queued.
    m_util->popMatrix();
    drawFrame();
    // A fatal assertion in a helper returns only from that helper, so the probes are skipped here.
    if (HasFatalFailure()) return;

    // The rectangles are position and size: {10, 10, 50, 40} ends at (60, 50). The ellipse has
    // centre (110, 30) and radii 30 and 20, which puts (84, 13) outside: 0.72 + 0.68 exceeds 1.
    const struct {
        int x, y;
        Rgb want;
        const char* where;
    } cases[] = {
        {35, 30, kImmediateDrawGlRed, "rectangle centre"},
        {11, 11, kImmediateDrawGlRed, "rectangle top-left corner"},
        {58, 48, kImmediateDrawGlRed, "rectangle bottom-right corner"},
        {8, 30, kImmediateDrawGlBlack, "left of the rectangle"},
        {35, 52, kImmediateDrawGlBlack, "below the rectangle"},
        {62, 30, kImmediateDrawGlBlack, "right of the rectangle"},
        {110, 30, kImmediateDrawGlGreen, "ellipse centre"},
        {82, 30, kImmediateDrawGlGreen, "ellipse left end"},
        {110, 12, kImmediateDrawGlGreen, "ellipse top"},
        {84, 13, kImmediateDrawGlBlack, "ellipse bounding box corner, outside the curve"},
        {136, 47, kImmediateDrawGlBlack, "opposite corner, outside the curve"},
        {110, 55, kImmediateDrawGlBlack, "below the ellipse"},
        {80, 90, kWhiteRgb, "line middle"},
        {12, 90, kWhiteRgb, "line near its start"},
        {80, 87, kImmediateDrawGlBlack, "above the line"},
        {80, 93, kImmediateDrawGlBlack, "below the line"},
        {155, 90, kImmediateDrawGlBlack, "past the line's end"},
    };
    for (const auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.want) << c.where << " (" << c.x << "," << c.y << ")";
}

}  // namespace
