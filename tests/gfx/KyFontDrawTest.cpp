// Text drawing against the recording device with the shipped font shaders:
// one batch per line at its baseline, colour codes in the vertex colours, the
// clip and the per-line quad limit, shrink to fit, word wrap and measuring,
// and the font asset's bake and load.
#include "KyFont.h"
#include "KyFontAsset.h"
#include "KyFontDraw.h"
#include "KyFontDrawObserver.h"
#include "KyFontTestContent.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxSortMaterial.h"
#include "KyNullGfx.h"
#include "KyParseJson.h"
#include "KyTexture.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using FontDrawVertex = KyFontDraw::Vertex;
constexpr int kUiModulate = int(KyGfxSortTranslucencyType::UiModulate);
const KyColor kWhite{255, 255, 255, 255};
const KyColor kRed{255, 0, 0, 255};

bool sameColor(const KyColor& a, const KyColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Printable ASCII, each glyph 0.5 font units wide from the pen, 0.8 above
// and 0.2 below the baseline, advancing 0.5; a 4 × 4 distance texture.
void fillDrawTestFont(KyFont& font) {
    KyArray<KyFontGlyph> glyphs;
    for (uint32_t c = 32; c < 127; ++c) {
        KyFontGlyph g;
        g.code = c;
        g.srcRight = 1.0f;
        g.srcBottom = 1.0f;
        g.dstRight = 0.5f;
        g.dstTop = -0.8f;
        g.dstBottom = 0.2f;
        g.advance = 0.5f;
        glyphs.push_back(g);
    }
    font.setGlyphs(glyphs);
    font.textureWidth = font.textureHeight = 4;
    font.texels.assign(16, 128);
}

// Size 72 on a square target: one line pitch is 0.1 of the screen; weight
// 100 puts the edge on the field's mid value, so glyphs grow by nothing.
KyFontDrawParams drawTestParams() {
    KyFontDrawParams p;
    p.size = 72.0f;
    p.weight = 100.0f;
    p.color = kWhite;
    return p;
}

std::vector<FontDrawVertex> verticesOf(const KyNullGfx::Draw& d) {
    std::vector<FontDrawVertex> v(d.vertexData.size() / sizeof(FontDrawVertex));
    std::memcpy(v.data(), d.vertexData.data(), v.size() * sizeof(FontDrawVertex));
    return v;
}

// gTransform as the draw saw it: scale (kX, kY) and translation (x0, y0).
struct Placement {
    float kX, kY, x0, y0;
};
Placement placementOf(const KyNullGfx::Draw& d) {
    float m[16] = {};
    if (!d.constants[0].empty() && d.constants[0][0].size() >= sizeof(m))
        std::memcpy(m, d.constants[0][0].data(), sizeof(m));
    return {m[0], m[5], m[12], m[13]};
}

class FontDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        gfx->setDisplaySize(1000, 1000);
        sort.create();
        ASSERT_TRUE(sort->init(false));
        ASSERT_TRUE(content.open());
        fillDrawTestFont(font);
        ASSERT_TRUE(font.createTexture());
    }
    void TearDown() override {
        content.close();
        sort.reset();
        gfx.reset();
    }
    KyFontDraw& fontDraw() { return content.util->getFontDraw(); }
    void draw(const char* text, const KyFontDrawParams& p, const KyRect& rect, uint32_t flags = 0,
              float alpha = 1.0f) {
        fontDraw().drawString(0.5f, &font, text, p, rect, flags, alpha, KyVector2(0, 0), kUiModulate);
    }
    const std::vector<KyNullGfx::Draw>& drawFrame() {
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        sort->submitFrame();
        sort->flush();
        return gfx->getDraws();
    }

    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<KyGfxSort> sort;
    KyFontTestContent content;
    KyFont font;
};

TEST_F(FontDrawTest, EachLineIsOneBatchAtItsBaseline) {
    // Two lines centred in a rectangle of height 1: the first baseline at
    // 0.5 − (0.8 + 0.2 + 1) × 0.05 + 0.08 = 0.48, the next one pitch lower.
    draw("AB\nCDE", drawTestParams(), KyRect(0.1f, 0.0f, 0.8f, 1.0f), KyFontText::kAlignMiddle);
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    EXPECT_EQ(draws[1].primitiveCount, 6u);
    EXPECT_EQ(draws[0].type, KyGfxPrimitiveType::TriangleList);
    EXPECT_EQ(draws[0].pipelineState, fontDraw().getMaterial(KyFontDraw::kSimple)->getPipelineState());
    EXPECT_EQ(draws[0].textures[0], static_cast<KyBaseTexture*>(font.getTexture()));
    const float baselines[2] = {0.48f, 0.58f};
    for (int i = 0; i < 2; ++i) {
        const Placement p = placementOf(draws[i]);
        EXPECT_NEAR(p.kX, 0.1f, 1e-6f);
        EXPECT_NEAR(p.kY, 0.1f, 1e-6f);
        EXPECT_NEAR(p.x0, 0.1f, 1e-6f);
        EXPECT_NEAR(p.y0, baselines[i], 1e-6f);
    }
    // The second glyph's quad: (left, top), (left, bottom), (right, bottom),
    // (right, top) from the pen at 0.5.
    const std::vector<FontDrawVertex> v = verticesOf(draws[0]);
    ASSERT_EQ(v.size(), 8u);
    const float want[4][4] = {{0.5f, -0.8f, 0, 0}, {0.5f, 0.2f, 0, 1}, {1.0f, 0.2f, 1, 1}, {1.0f, -0.8f, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[4 + k].x, want[k][0]) << k;
        EXPECT_FLOAT_EQ(v[4 + k].y, want[k][1]) << k;
        EXPECT_FLOAT_EQ(v[4 + k].u, want[k][2]) << k;
        EXPECT_FLOAT_EQ(v[4 + k].v, want[k][3]) << k;
        EXPECT_FLOAT_EQ(v[4 + k].z, 0.5f);
    }
}

TEST_F(FontDrawTest, ColourCodesColourTheirGlyphsAndTheEleventhFallsBack) {
    // The parameters' colour fades with alpha; coded colours keep theirs.
    draw("{[255,0,0]}AB{[]}C", drawTestParams(), KyRect(0, 0, 1, 1), 0, 0.5f);
    std::string eleven;
    for (int i = 1; i <= 11; ++i) eleven += "{[" + std::to_string(i) + ",0,0]}A";
    draw(eleven.c_str(), drawTestParams(), KyRect(0, 0.5f, 1, 1));
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 2u);
    const std::vector<FontDrawVertex> a = verticesOf(draws[0]);
    ASSERT_EQ(a.size(), 12u);
    const KyColor faded{255, 255, 255, 128};  // 127.5 rounds away from zero
    for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(sameColor(a[4 * q + k].color, q < 2 ? kRed : faded)) << q;
    const std::vector<FontDrawVertex> b = verticesOf(draws[1]);
    ASSERT_EQ(b.size(), 44u);
    for (int q = 0; q < 10; ++q) EXPECT_EQ(b[4 * q].color.r, q + 1) << q;
    EXPECT_TRUE(sameColor(b[40].color, kWhite)) << "a full table gives the default colour";
}

TEST_F(FontDrawTest, ClipCullsGlyphsLinesAndEmptyRectangles) {
    KyFontDrawParams p = drawTestParams();
    p.clip = true;
    p.clipRect = KyRect(0.3f, 0.0f, 0.0f, 1.0f);
    draw("AB", p, KyRect(0, 0, 1, 1));
    EXPECT_TRUE(drawFrame().empty()) << "a zero-width clip draws nothing";

    draw("AB", drawTestParams(), KyRect(2.0f, 0, 1, 1), KyFontText::kClipToRect);
    EXPECT_TRUE(drawFrame().empty()) << "a text rectangle off the screen leaves no clip";

    // Pens past 0.52 ÷ 0.1 = 5.2 font units stop the line: 11 of 20 glyphs;
    // the second line's top (0.1) lies below the clip and it is skipped.
    p.clipRect = KyRect(0.0f, 0.0f, 0.52f, 0.09f);
    draw("AAAAAAAAAAAAAAAAAAAA\nA", p, KyRect(0, 0, 1, 1));
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 22u);
    EXPECT_TRUE(draws[0].scissorOn);
    EXPECT_EQ(draws[0].scissor[2], 520);
    EXPECT_EQ(draws[0].scissor[3], 90);
}

TEST_F(FontDrawTest, ALineStopsAtTheQuadLimit) {
    KyFontDrawParams p = drawTestParams();
    p.size = 0.01f;  // 3000 glyphs still fit across the screen
    const std::string text = std::string(3000, 'A') + "\n" + std::string(10, 'A');
    draw(text.c_str(), p, KyRect(0, 0, 1, 1));
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, uint32_t(2 * KyFontDraw::kMaxQuadsPerLine));
    EXPECT_EQ(draws[0].vertexCount, uint32_t(4 * KyFontDraw::kMaxQuadsPerLine));
    EXPECT_EQ(draws[1].primitiveCount, 20u) << "the limit is per line";
}

TEST_F(FontDrawTest, ShrinkToFitSqueezesTheDrawnText) {
    // Ten glyphs are 5 font units: 5 × 0.1 ÷ 1.5 (the authoring aspect) wide.
    const float width = 5.0f * 0.1f / KyFontDraw::kDefaultAuthoringAspect;
    const struct {
        float rectWidth, kX, kY;
    } cases[] = {
        {width * 2.0f, 0.1f, 0.1f},                 // fits: unchanged
        {width / 1.25f, 0.08f, 0.1f},               // stretch × 0.8
        {width / 2.0f, 0.075f * 0.65f, 0.075f},     // size × 0.75, stretch × 0.65
    };
    for (const auto& c : cases) {
        draw("AAAAAAAAAA", drawTestParams(), KyRect(0, 0, c.rectWidth, 1), KyFontText::kShrinkToFit);
        const auto& draws = drawFrame();
        ASSERT_EQ(draws.size(), 1u);
        const Placement p = placementOf(draws[0]);
        EXPECT_NEAR(p.kX, c.kX, 1e-6f) << c.rectWidth;
        EXPECT_NEAR(p.kY, c.kY, 1e-6f) << c.rectWidth;
    }
}

TEST_F(FontDrawTest, OutlineDrawsWithItsShaderAndNothingForEmptyInput) {
    KyFontDrawParams p = drawTestParams();
    p.outlineWeight = 20.0f;
    draw("A", p, KyRect(0, 0, 1, 1));
    draw("", drawTestParams(), KyRect(0, 0, 1, 1));
    KyFontDrawParams zero = drawTestParams();
    zero.size = 0.0f;
    draw("A", zero, KyRect(0, 0, 1, 1));
    fontDraw().drawString(0.5f, nullptr, "A", drawTestParams(), KyRect(0, 0, 1, 1), 0, 1, KyVector2(0, 0),
                          kUiModulate);
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipelineState, fontDraw().getMaterial(KyFontDraw::kOutline)->getPipelineState());
    // gOutlineMinMax starts at the fill edge plus the outline width:
    // e + o = 1 − 0.5 − o + o with o = 20 × 0.01 ÷ 8.
    ASSERT_FALSE(draws[0].constants[1].empty());
    float pixel[4] = {};
    std::memcpy(pixel, draws[0].constants[1][0].data(), sizeof(pixel));
    EXPECT_NEAR(pixel[0], 0.5f - 0.025f, 1e-6f) << "gDistMinMax";
    EXPECT_NEAR(pixel[2], 0.5f, 1e-6f) << "gOutlineMinMax";
}

TEST_F(FontDrawTest, MeasureAndWrap) {
    const KyFontDrawParams p = drawTestParams();
    const KyVector2 one = fontDraw().measureString(&font, "ABCD", p, 1.0f, 0, 1.0f);
    EXPECT_NEAR(one.x, 0.2f, 1e-6f);
    EXPECT_NEAR(one.y, 0.1f, 1e-6f);
    // A limit of 1.2 font units holds "AB" but not "AB C".
    const KyVector2 two = fontDraw().measureString(&font, "AB CD", p, 0.12f, KyFontText::kWordWrap, 1.0f);
    EXPECT_NEAR(two.x, 0.1f, 1e-6f);
    EXPECT_NEAR(two.y, 0.2f, 1e-6f);
    EXPECT_NEAR(fontDraw().measureString(&font, "AB", p, 1.0f, 0, 2.0f).x, 0.05f, 1e-6f) << "the aspect narrows";

    const struct {
        const char* in;
        float limit;
        const char* out;
    } cases[] = {
        {"AB CD", 1.2f, "AB\nCD"},
        {"AB   CD EF", 2.6f, "AB\nCD EF"},      // the run of spaces goes
        {"ABCDEFG", 1.0f, "AB\nCD\nEF\nG"},            // no space: by character
        {"AB\nCD EF", 1.2f, "AB\nCD\nEF"},             // own lines kept
        {"{[255,0,0]}AB CD", 1.2f, "{[255,0,0]}AB\nCD"},  // codes are not measured
        {"A", 0.1f, "A"},                               // one character always fits
    };
    for (const auto& c : cases) EXPECT_EQ(KyFontText::wordWrap(font, c.in, c.limit), c.out) << c.in;

    // A baked font from outside may carry absurd advances: the wrap still
    // breaks by them, with no overflow in the line's sum of widths.
    const float wild[] = {3e38f, -3e38f, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float advance : wild) {
        KyFont odd;
        KyArray<KyFontGlyph> glyphs;
        for (uint32_t c : {uint32_t(' '), uint32_t('A'), uint32_t('B')}) {
            KyFontGlyph g;
            g.code = c;
            g.advance = c == 'B' ? advance : 0.5f;
            glyphs.push_back(g);
        }
        odd.setGlyphs(glyphs);
        const std::string text = std::string(64, 'B') + " AB";
        const std::string wrapped = KyFontText::wordWrap(odd, text, 1e30f);
        std::string solid;
        for (char c : wrapped)
            if (c != ' ' && c != '\n') solid += c;
        EXPECT_EQ(solid, std::string(64, 'B') + "AB") << advance;
        EXPECT_EQ(KyFontText::wordWrap(odd, "AB AB", std::nanf("")).find_first_not_of("AB \n"), std::string::npos);
    }
}

TEST_F(FontDrawTest, BoundsCoverTheDrawnQuadsInTheCallersSpace) {
    const KyFontDrawParams p = drawTestParams();
    const KyRect rect(0.1f, 0.2f, 0.5f, 0.5f);
    // Top aligned: baseline 0.28; glyphs 0.8 above and 0.2 below it.
    const KyRect r = fontDraw().measureStringBounds(&font, "AB", p, rect, 0, 1.0f, KyVector2(0, 0));
    EXPECT_NEAR(r.x, 0.1f, 1e-6f);
    EXPECT_NEAR(r.y, 0.2f, 1e-6f);
    EXPECT_NEAR(r.width, 0.1f, 1e-6f);
    EXPECT_NEAR(r.height, 0.1f, 1e-6f);
    const KyRect cut = fontDraw().measureStringBounds(&font, "AB", p, KyRect(0.1f, 0.2f, 0.05f, 0.5f),
                                                      KyFontText::kClipToRect, 1.0f, KyVector2(0, 0));
    EXPECT_NEAR(cut.width, 0.05f, 1e-6f) << "cut to the text rectangle";
    EXPECT_LT(fontDraw().measureStringBounds(&font, "", p, rect, 0, 1.0f, KyVector2(0, 0)).width, 0.0f);
    // Under a 2D matrix that moves everything right by 0.1, the box comes
    // back in the caller's space.
    KyMatrix shift = KyMatrix::kIdentity;
    shift[3][0] = 0.1f;
    content.util->pushMatrix(shift);
    const KyRect moved = fontDraw().measureStringBounds(&font, "AB", p, rect, 0, 1.0f, KyVector2(0, 0));
    content.util->popMatrix();
    EXPECT_NEAR(moved.x, 0.1f, 1e-6f);
    EXPECT_NEAR(moved.width, 0.1f, 1e-6f);
}

// The layout checks' view: the observer hears of each text drawn with the
// box it was given and its ink, not cut by that box, and of a character the
// font has no glyph for.
TEST_F(FontDrawTest, TheObserverHearsEachTextsBoxItsWholeInkAndAMissingGlyph) {
    struct Heard final : KyFontDrawObserver {
        void onText(const Text& t) override { texts.push_back(t); }
        std::vector<Text> texts;
    } heard;
    KyFontDraw::setObserver(&heard);
    font.maxRadius = 0.05f;  // the field's reach, in font units
    const KyFontDrawParams p = drawTestParams();
    const KyRect narrow(0.1f, 0.2f, 0.05f, 0.5f);
    fontDraw().drawString(0.5f, &font, "AB", p, narrow, KyFontText::kClipToRect, 1.0f, KyVector2(0, 0),
                          kUiModulate);
    fontDraw().drawString(0.5f, &font, "A\xc3\xa9", p, narrow, 0, 1.0f, KyVector2(0, 0), kUiModulate);
    fontDraw().drawString(0.5f, &font, "A?", p, narrow, 0, 1.0f, KyVector2(0, 0), kUiModulate);
    KyFontDraw::setObserver(nullptr);
    fontDraw().drawString(0.5f, &font, "AB", p, narrow, 0, 1.0f, KyVector2(0, 0), kUiModulate);
    ASSERT_EQ(heard.texts.size(), 3u) << "none once the observer is gone";
    const KyFontDrawObserver::Text& ab = heard.texts[0];
    EXPECT_EQ(ab.text, "AB");
    EXPECT_NEAR(ab.box.x, narrow.x, 1e-6f);
    EXPECT_NEAR(ab.box.width, narrow.width, 1e-6f);
    EXPECT_GT(ab.drawn.x + ab.drawn.width, narrow.x + narrow.width) << "the ink past the box is not cut";
    EXPECT_GT(ab.drawn.x, narrow.x) << "the ink lies inside its quads";
    EXPECT_FALSE(ab.missingGlyph);
    EXPECT_TRUE(heard.texts[1].missingGlyph) << "no glyph for the e acute";
    EXPECT_FALSE(heard.texts[2].missingGlyph) << "a question mark is its own glyph";
}

TEST_F(FontDrawTest, WrappedTextDrawsOneBatchPerLine) {
    draw("AB CD EF", drawTestParams(), KyRect(0, 0, 0.12f, 1), KyFontText::kWordWrap);
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 3u);
    for (const auto& d : draws) EXPECT_EQ(d.primitiveCount, 4u);
}

TEST_F(FontDrawTest, FontAssetBakesAndLoadsTheShippedFont) {
    auto* asset = content.factory->createAsset<KyFontAsset>("DejaVuSans");
    ASSERT_NE(asset, nullptr);
    const KyFont* shipped = asset->getFont();
    ASSERT_NE(shipped, nullptr);
    EXPECT_NE(shipped->getTexture(), nullptr);
    const int32_t h = shipped->findGlyph('H');
    ASSERT_GE(h, 0);
    EXPECT_EQ(shipped->getGlyph(h).code, uint32_t('H'));
    EXPECT_GT(shipped->getGlyph(h).advance, 0.0f);
    EXPECT_EQ(shipped->getGlyph(shipped->findGlyph(0x4E2D)).code, uint32_t('?')) << "the fallback glyph";
    content.factory->releaseAsset(asset);
}

TEST(KyFontAssetSource, RejectsMissingPartsAndWrongTexelCounts) {
    const char* good = R"({"KyFont": {"Metrics": {"Ascender": 0.75, "Descender": -0.25, "MaxRadius": 0.125},
        "Characters": [{"Code": 65, "SrcL": 0, "SrcR": 0.5, "SrcT": 0, "SrcB": 1, "DstL": 0, "DstR": 0.5,
                        "DstT": -0.75, "DstB": 0.25, "Advance": 0.5, "ImageIndex": 1, "IsImage": true}],
        "Texture": {"Width": 2, "Height": 1, "Data": {"Base64": "gIA="}},
        "Images": [{"TextureAsset": "Icon"}]}})";
    KyFont font;
    ASSERT_TRUE(KyFontAsset::fromSource(parse(good), font));
    EXPECT_FLOAT_EQ(font.ascender, 0.75f);
    EXPECT_FLOAT_EQ(font.maxRadius, 0.125f);
    ASSERT_EQ(font.getGlyphCount(), 1);
    EXPECT_EQ(font.getGlyph(0).imageIndex, 1);
    EXPECT_EQ(font.getGlyph(0).isImage, 1);
    EXPECT_EQ(font.texels, (std::vector<uint8_t>{128, 128}));
    ASSERT_EQ(font.imageNames.size(), 1u);
    EXPECT_EQ(font.imageNames[0], "Icon");

    std::string wrongSize = good;
    wrongSize.replace(wrongSize.find("\"Width\": 2"), 10, "\"Width\": 3");
    KyFont other;
    EXPECT_FALSE(KyFontAsset::fromSource(parse(wrongSize.c_str()), other)) << "texels must be width × height";
    EXPECT_FALSE(KyFontAsset::fromSource(parse(R"({"Font": {}})"), other));
    EXPECT_FALSE(KyFontAsset::fromSource(parse(R"({"KyFont": {"Metrics": {}}})"), other)) << "no texture";
}

TEST(KyFontAssetLoad, AMissingImageTextureFailsTheLoad) {
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort;
    sort.create();
    ASSERT_TRUE(sort->init(false));
    KyFontTestContent content;
    ASSERT_TRUE(content.open(R"(, "WithIcon": {"File": "Data/Fonts/WithIcon.json"})"));
    std::ofstream(content.root + "Data/Fonts/WithIcon.json")
        << R"({"KyFont": {"Metrics": {"Ascender": 0.8, "Descender": -0.2, "MaxRadius": 0.1}, "Characters": [],
              "Texture": {"Width": 1, "Height": 1, "Data": {"Base64": "gA=="}},
              "Images": [{"TextureAsset": "NoSuchIcon"}]}})";
    auto* asset = content.factory->createAsset<KyFontAsset>("WithIcon");
    ASSERT_NE(asset, nullptr) << "a failed load still creates the asset";
    EXPECT_EQ(asset->getFont(), nullptr);
    content.factory->releaseAsset(asset);
    content.close();
}

// The distance texture gets its whole chain down to 1 x 1, each side halved
// and rounded down: 5 x 3, 2 x 1, 1 x 1.
TEST(KyFontTexture, AFiveByThreeTextureHasThreeLevels) {
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    KyFont font;
    font.textureWidth = 5;
    font.textureHeight = 3;
    font.texels.assign(15, 200);
    ASSERT_TRUE(font.createTexture());
    ASSERT_NE(font.getTexture(), nullptr);
    EXPECT_EQ(font.getTexture()->getWidth(), 5);
    EXPECT_EQ(font.getTexture()->getLevelCount(), 3);
}

}  // namespace
