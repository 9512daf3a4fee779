// Text preparation and layout of the distance-field font: macros, forced
// case, colour codes, scale factors, shrink to fit, line placement and the
// baked font layout.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFont.h"
#include "KyFontDrawParams.h"
#include "KyFontMacroHandler.h"
#include "KyFontText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Every printable ASCII code and a few Latin-1 letters; each advance is 0.5
// font units, so a line's advance sum is half its glyph count.
void fillTestFont(KyFont& font) {
    KyArray<KyFontGlyph> glyphs;
    // Codes 32 to 126 make 95 glyphs, the count that the baked size and the read-back test below
    // depend on.
    for (uint32_t c = 32; c < 127; ++c) {
        KyFontGlyph g;
        g.code = c;
        g.dstRight = 0.5f;
        // Negative is above the baseline: the box runs from 0.8 units over it to 0.2 under it.
        g.dstTop = -0.8f;
        g.dstBottom = 0.2f;
        g.advance = 0.5f;
        glyphs.push_back(g);
    }
    font.setGlyphs(glyphs);
}

// Returns glyph indexes mixed with control codes from 65520 upward, not characters. Each tab
// becomes 4 spaces, and the colour table comes back through `colors`.
std::vector<uint16_t> codesOf(const KyFont& font, const std::string& text, std::vector<KyColor>& colors) {
    std::vector<uint16_t> codes;
    KyFontText::toGlyphCodes(font, text, 4, codes, colors);
    return codes;
}

// Answers three names and declines the rest, so one handler covers plain expansion, nesting,
// endless self-reference and the unknown-name fallback.
struct EchoHandler : KyFontMacroHandler {
    bool expand(const char* name, std::string& out) override {
        // Recorded before matching, so that a declined name can be inspected too.
        lastName = name;
        if (lastName == "Name") {
            out += "Ann";
            return true;
        }
        if (lastName == "Nested") {
            // The inserted text holds a macro itself, so a further pass over the result is needed
            // to reach Ann.
            out += "<[[Name]]>";
            return true;
        }
        if (lastName == "Loop") {
            // Reproduces the macro it replaces, so only a limit on the passes can end the
            // expansion.
            out += "[[Loop]]";
            return true;
        }
        // Declining makes expandMacros fall back to the name without its brackets.
        return false;
    }
    std::string lastName;
};

TEST(KyFontText, MacrosExpandNestAndFallBackToTheirName) {
    EchoHandler handler;
    const std::vector<KyFontMacroHandler*> handlers{&handler};
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Hi [[Name]]!", "Hi Ann!"},
        {"[[Nested]]", "<Ann>"},
        {"a [[Unknown]] b", "a Unknown b"},
        {"open [[ no close", "open  no close"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(KyFontText::expandMacros(c.in, handlers), c.out) << c.in;
}

// isPrepared answers exactly whether prepare gives the text back unchanged.
TEST(KyFontText, IsPreparedAgreesWithPrepareOnBracketsAndCase) {
    EchoHandler handler;
    const std::vector<KyFontMacroHandler*> handlers{&handler};
    const char* texts[] = {"plain", "", "[", "[x[", "a[b[c", "[[", "x[[", "[ [", "]]", "[x]]", "a [[Name]] b",
                           "[[[", "ends in ["};
    for (const char* t : texts)
        for (int32_t caseFlags : {0, int32_t(KyFontDrawParams::kForceUpperCase)}) {
            const bool unchanged = KyFontText::prepare(t, handlers, caseFlags) == t;
            // Two adjacent opening brackets count as a macro even when nothing closes them, while
            // "[ [", "[x[" and "]]" are plain text.
            const bool hasMacroOrCase = std::string(t).find("[[") != std::string::npos || caseFlags != 0;
            EXPECT_EQ(KyFontText::isPrepared(t, caseFlags), !hasMacroOrCase) << t << " " << caseFlags;
            // The implication is checked one way only: an empty text with upper case forced comes
            // back unchanged, yet isPrepared is expected to say no.
            if (KyFontText::isPrepared(t, caseFlags)) EXPECT_TRUE(unchanged) << t;
        }
    EXPECT_FALSE(KyFontText::isPrepared(nullptr, 0));
}

TEST(KyFontText, SelfRepeatingMacroStopsAndLongNamesAreCut) {
    EchoHandler handler;
    const std::vector<KyFontMacroHandler*> handlers{&handler};
    EXPECT_EQ(KyFontText::expandMacros("[[Loop]]", handlers), "[[Loop]]") << "bounded passes keep the last text";
    const std::string longName(1000, 'x');
    // The handler declines the name, so the fallback shows what is left of it: 255 of the 1000
    // characters.
    EXPECT_EQ(KyFontText::expandMacros("[[" + longName + "]]", handlers), std::string(255, 'x'));
    EXPECT_EQ(handler.lastName.size(), 255u);
}

TEST(KyFontText, ForcedCaseMapsLatin1AndLeavesTheRest) {
    // Mapping is one Latin-1 code to another: ß has no single capital there, the capital of ÿ is
    // U+0178, and ā is itself outside, so all three stay.
    EXPECT_EQ(KyFontText::applyCase("straße à ÿ ā", KyFontDrawParams::kForceUpperCase), "STRAßE À ÿ ā");
    EXPECT_EQ(KyFontText::applyCase("STRAßE À Þ", KyFontDrawParams::kForceLowerCase), "straße à þ");
    EXPECT_EQ(KyFontText::applyCase("ok\xff!", KyFontDrawParams::kForceUpperCase), "OK!") << "invalid bytes dropped";
    // 247 lies among the small letters 224 to 254, whose capitals are 32 lower; a bare range test
    // would turn it into 215, the multiplication sign.
    EXPECT_EQ(KyFontText::toUpper(247), 247u) << "the division sign has no case";
}

TEST(KyFontText, ColourCodesSelectTheTableAndTheEleventhFallsBack) {
    KyFont font;
    fillTestFont(font);
    std::vector<KyColor> colors;
    const std::vector<uint16_t> codes = codesOf(font, "{[255,0,0]}ab{[]}c{[255,0,0]}", colors);
    // The second red reuses entry 0, and the empty code only returns to the default, so one entry
    // is enough.
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0].r, 255);
    EXPECT_EQ(colors[0].g, 0);
    EXPECT_EQ(colors[0].a, 255) << "alpha defaults to opaque";
    // 65520 plus the table index selects a colour; 65533 goes back to the default.
    const std::vector<uint16_t> expected{65520, uint16_t(font.findGlyph('a')), uint16_t(font.findGlyph('b')), 65533,
                                         uint16_t(font.findGlyph('c')), 65520};
    EXPECT_EQ(codes, expected);

    std::string eleven;
    // Each round adds two codes, a colour and an x, so colour i sits at index 2 * i: index 18
    // holds 65520 + 9 = 65529. A red left over from the call above would shift that, so the table
    // must start afresh on each call.
    for (int i = 0; i < 11; ++i) eleven += "{[" + std::to_string(i) + ",0,0,128]}x";
    const std::vector<uint16_t> many = codesOf(font, eleven, colors);
    EXPECT_EQ(colors.size(), 10u);
    EXPECT_EQ(many[18], 65529);
    EXPECT_EQ(many[20], 65533) << "a full table reverts to the default colour";
    EXPECT_EQ(colors[3].a, 128);
}

TEST(KyFontText, TabsLinesUnclosedCodesAndMissingGlyphs) {
    KyFont font;
    fillTestFont(font);
    std::vector<KyColor> colors;
    const uint16_t space = uint16_t(font.findGlyph(' ')), question = uint16_t(font.findGlyph('?'));
    // The line break becomes 65534, and the two UTF-8 bytes are one é, which this font lacks and
    // replaces with its question mark.
    EXPECT_EQ(codesOf(font, "\t\n\xc3\xa9", colors), (std::vector<uint16_t>{space, space, space, space, 65534, question}));
    // An unclosed colour code takes the rest of the text with it.
    EXPECT_EQ(codesOf(font, "a{[1,2", colors), (std::vector<uint16_t>{uint16_t(font.findGlyph('a'))}));
    KyFont bare;  // no "?" glyph: unknown codes are skipped
    KyArray<KyFontGlyph> one;
    one.push_back(KyFontGlyph{'A'});
    bare.setGlyphs(one);
    EXPECT_EQ(codesOf(bare, "AzA", colors), (std::vector<uint16_t>{0, 0}));
}

TEST(KyFontText, TwoLinesCentredAtSize72) {
    KyFont font;
    fillTestFont(font);
    KyFontDrawParams params;
    params.size = 72;
    const KyFontText::Scale s = KyFontText::computeScale(font, params, 1.0f, 1.0f);
    EXPECT_NEAR(s.kY, 0.1f, 1e-6f);
    const KyRect rect(0.2f, 0.3f, 1.0f, 1.0f);
    // Two lines of 0.1 leave 0.8 of the height, half of it above them: 0.4. The baseline is
    // another 0.8 * 0.1 = 0.08 down, which gives 0.48.
    EXPECT_NEAR(KyFontText::firstBaseline(font, s, rect, KyFontText::kAlignMiddle, 2), 0.3f + 0.48f, 1e-6f);
    // The second line rests on the bottom edge at 1.3, so the first is one line of 0.1 higher.
    EXPECT_NEAR(KyFontText::firstBaseline(font, s, rect, KyFontText::kAlignBaseline, 2), 0.3f + 1.0f - 0.1f, 1e-6f);
    // Horizontal: right wins over centre.
    EXPECT_NEAR(KyFontText::lineStart(rect, KyFontText::kAlignRight | KyFontText::kAlignCenter, 0.4f), 0.8f, 1e-6f);
    EXPECT_NEAR(KyFontText::lineStart(rect, KyFontText::kAlignCenter, 0.4f), 0.5f, 1e-6f);
}

TEST(KyFontText, ShrinkToFitSqueezesStretchThenSize) {
    KyFont font;
    fillTestFont(font);
    // 10 glyphs of 0.5 units at size 72 and aspect 1: width 0.5.
    struct Case {
        // Stretch gives way first: 0.4 / 0.5 = 0.8 is enough for the first row. At 0.25 a stretch
        // of 0.65 still leaves 0.325, so the size drops too: 0.5 * 0.65 * 54 / 72 = 0.244 fits. A
        // width of zero turns fitting off.
        float rectWidth, size, stretch;
    } cases[] = {{0.4f, 72.0f, 0.8f}, {0.25f, 54.0f, 0.65f}, {0.6f, 72.0f, 1.0f}, {0.0f, 72.0f, 1.0f}};
    for (const Case& c : cases) {
        KyFontDrawParams params;
        params.size = 72;
        // The colour code in the middle must add no width, or the sum would no longer be ten
        // glyphs.
        KyFontText::shrinkToFit(font, "abcde{[1,2,3]}fghij", c.rectWidth, 1.0f, params);
        EXPECT_NEAR(params.size, c.size, 1e-4f) << c.rectWidth;
        EXPECT_NEAR(params.stretch, c.stretch, 1e-5f) << c.rectWidth;
    }
}

TEST(KyFont, BakedLayoutRoundTripsAndTruncatedDataFails) {
    KyFont font;
    fillTestFont(font);
    font.textureWidth = 4;
    font.textureHeight = 2;
    font.texels = {1, 2, 3, 4, 5, 6, 7, 8};
    font.imageNames = {"Icons/A"};
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    font.write(writer);
    // The glyphs take 44 * 95 = 4180 bytes and the rest 44 more, 4224 in all. A change to the
    // baked layout has to be followed here and in the cuts below.
    EXPECT_EQ(bytes.size(), 16 + 44 * 95 + 8 + 8 + 4 + 8);

    KyFont loaded;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.read(reader));
    EXPECT_EQ(loaded.getGlyphCount(), 95);
    EXPECT_EQ(loaded.texels, font.texels);
    EXPECT_EQ(loaded.imageNames, font.imageNames);
    EXPECT_EQ(loaded.findGlyph(0x263A), loaded.findGlyph('?'));

    for (int32_t cut : {3, 20, 16 + 44 * 95 + 6, bytes.size() - 1}) {
        KyFont bad;
        KyBinaryDataReader shortReader(bytes.data(), cut);
        EXPECT_FALSE(bad.read(shortReader)) << cut;
        // A failed read must leave no glyphs behind, even when only the last byte is gone.
        EXPECT_EQ(bad.getGlyphCount(), 0);
    }

    // An empty texture keeps its sides, however wide its row-less side is.
    for (const auto& [width, height] : {std::pair{5, 0}, std::pair{0, 7}, std::pair{1 << 30, 0}}) {
        KyFont empty;
        empty.textureWidth = width;
        empty.textureHeight = height;
        KyArray<uint8_t> baked;
        KyBinaryDataWriter out(&baked);
        empty.write(out);
        KyFont back;
        KyBinaryDataReader in(baked.data(), baked.size());
        // One side is zero, so there are no texels to read; a width of 1 << 30 must not be refused
        // for lack of data.
        ASSERT_TRUE(back.read(in)) << width << "x" << height;
        EXPECT_EQ(back.textureWidth, width);
        EXPECT_EQ(back.textureHeight, height);
    }
}

}  // namespace
