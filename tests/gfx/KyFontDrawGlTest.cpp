// Text on the OpenGL device: "Hello 123" in the shipped font, baked from
// data/ and drawn through the render-command queue, checked in the read-back
// frame glyph by glyph. KY_FONT_PNG=<path> also writes the frame as a PNG.
#include "KyFont.h"
#include "KyFontAsset.h"
#include "KyFontTestContent.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGlTestVideo.h"
#include "KyTestPng.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kTextWidth = 480;
constexpr int kTextHeight = 120;

class FontDrawGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("font draw", kTextWidth, kTextHeight);
        if (IsSkipped()) return;
        m_sort.reset(KyGfxSort::create());
        ASSERT_TRUE(m_sort->init(false));
        // The translucency types' depth states: overlapping glyph quads
        // must not hide each other through the depth test.
        m_sort->postInit();
        ASSERT_TRUE(m_content.open());
        m_asset = m_content.factory->createAsset<KyFontAsset>("DejaVuSans");
        ASSERT_TRUE(m_asset && m_asset->getFont());
    }
    void TearDown() override {
        if (m_asset) m_content.factory->releaseAsset(m_asset);
        m_content.close();
        if (m_sort) {
            m_sort->preRelease();
            m_sort->release();
            m_sort->resetInstance();
            m_sort.reset();
        }
        closeDevice();
    }
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        m_sort->submitFrame();
        m_sort->flush();
        m_frame.assign(size_t(kTextWidth) * kTextHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
    }
    // Green channel of the pixel at a point in font units from the pen start
    // (x0, y0) in pixels, one font unit being `unit` pixels.
    int greenAt(float x0, float y0, float unit, float fx, float fy) const {
        const int x = int(std::floor(x0 + fx * unit)), y = int(std::floor(y0 + fy * unit));
        if (x < 0 || y < 0 || x >= kTextWidth || y >= kTextHeight) return -1;
        return m_frame[(size_t(y) * kTextWidth + x) * 4 + 1];
    }
    int litPixels(int xBegin, int xEnd, int yBegin, int yEnd) const {
        int lit = 0;
        for (int y = std::max(yBegin, 0); y < std::min(yEnd, kTextHeight); ++y)
            for (int x = std::max(xBegin, 0); x < std::min(xEnd, kTextWidth); ++x)
                lit += m_frame[(size_t(y) * kTextWidth + x) * 4 + 1] > 128;
        return lit;
    }

    std::unique_ptr<KyGfxSort> m_sort;
    KyFontTestContent m_content;
    KyFontAsset* m_asset = nullptr;
    std::vector<uint8_t> m_frame;
};

TEST_F(FontDrawGlTest, HelloDrawsItsGlyphsInTheirPlaces) {
    if (IsSkipped()) return;
    const KyFont& font = *m_asset->getFont();
    // One font unit is 0.8 of the height (96 pixels); the 4:1 target keeps
    // it 96 pixels across too.
    KyFontDrawParams params;
    params.size = 576.0f;
    params.weight = 100.0f;
    params.color = KyColor(0, 255, 0, 255);
    const float unit = params.size / 720.0f * kTextHeight;
    const KyRect rect(0.05f, 0.0f, 0.9f, 1.0f);
    m_content.util->getFontDraw().drawString(0.5f, &font, "Hello 123", params, rect, 0, 1.0f, KyVector2(0, 0),
                                             int(KyGfxSortTranslucencyType::UiModulate));
    drawFrame();
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_FONT_PNG")) EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kTextWidth, kTextHeight));

    // Top alignment: the baseline lies one ascender below the rectangle.
    const float x0 = rect.x * kTextWidth, y0 = font.ascender * unit;
    float pen = 0.0f;
    const char* text = "Hello 123";
    for (const char* c = text; *c; ++c) {
        SCOPED_TRACE(std::string(1, *c));
        const KyFontGlyph& g = font.getGlyph(font.findGlyph(uint32_t(*c)));
        const int left = int(x0 + pen * unit), right = int(x0 + (pen + g.advance) * unit);
        const int lit = litPixels(left, right, 0, kTextHeight);
        if (*c == ' ')
            EXPECT_EQ(lit, 0) << "the space between the words stays dark";
        else
            EXPECT_GT(lit, 150) << "each glyph covers its own advance";
        if (*c == 'H') {
            // Both stems and the bar between them, dark above and below the
            // bar: the crossbar lies at about half the cap height.
            const float mid = (g.dstLeft + g.dstRight) / 2;
            EXPECT_GT(greenAt(x0, y0, unit, pen + mid, -0.34f), 200) << "crossbar";
            EXPECT_LT(greenAt(x0, y0, unit, pen + mid, -0.55f), 30) << "above the crossbar";
            EXPECT_LT(greenAt(x0, y0, unit, pen + mid, -0.12f), 30) << "below the crossbar";
            EXPECT_GT(greenAt(x0, y0, unit, pen + 0.14f, -0.55f), 200) << "left stem";
        }
        if (*c == 'o') EXPECT_LT(greenAt(x0, y0, unit, pen + g.advance / 2, -0.27f), 30) << "the hole of the o";
        pen += g.advance;
    }
    // Nothing right of the text or above the tallest glyph; green only.
    EXPECT_EQ(litPixels(int(x0 + pen * unit) + 4, kTextWidth, 0, kTextHeight), 0);
    EXPECT_EQ(litPixels(0, kTextWidth, 0, int(y0 - 0.8f * unit)), 0);
    int red = 0;
    for (size_t i = 0; i < m_frame.size(); i += 4) red += m_frame[i] > 8;
    EXPECT_EQ(red, 0);
}

}  // namespace
