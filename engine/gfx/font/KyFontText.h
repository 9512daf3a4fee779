#pragma once
// Text preparation and layout shared by drawing and measuring: macro
// expansion, forced case, glyph codes with colour codes, the scale factors of
// a font and its parameters, shrink to fit and line placement.
#include "KyColor.h"
#include "KyFontDrawParams.h"
#include "KyRect.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class KyFont;
class KyFontMacroHandler;

class KyFontText {
public:
    // Glyph codes below kFirstColorCode are glyph indices.
    static constexpr uint16_t kFirstColorCode = 65520;  // + i selects colour i of the text
    static constexpr int kMaxColors = 10;
    static constexpr uint16_t kDefaultColorCode = 65533;
    static constexpr uint16_t kNewLineCode = 65534;
    // Macro expansions that keep producing "[[" stop after this many passes;
    // the text of the last pass is kept as it stands.
    static constexpr int kMaxMacroPasses = 16;
    // Longer macro names are cut to this many bytes before the handlers see them.
    static constexpr size_t kMaxMacroName = 255;
    static constexpr int kMaxQuadsPerLine = 2730;

    // Drawing flags.
    static constexpr uint32_t kAlignRight = 1, kAlignCenter = 2, kAlignBottom = 4, kAlignBaseline = 8,
                              kAlignMiddle = 16, kClipToRect = 32, kWordWrap = 64, kShrinkToFit = 128,
                              kDrawNow = 4096;

    struct Scale {
        float edge = 0, halfSoftness = 0, outline = 0, outlineSoftness = 0;
        float margin = 0;     // font units the glyphs grow by
        float extraWidth = 0; // added to each line's advance sum
        float kX = 0, kY = 0;
    };

    // Expands macros through the handlers in order (an unknown name stands
    // for itself, an unclosed "[[" is dropped), then applies the parameters'
    // forced case; invalid UTF-8 bytes are dropped.
    static std::string prepare(const char* text, const std::vector<KyFontMacroHandler*>& handlers, int32_t caseFlags);
    // True when prepare gives the text back as it is: a text without "[["
    // and no forced case.
    static bool isPrepared(const char* text, int32_t caseFlags) {
        if ((caseFlags & (KyFontDrawParams::kForceUpperCase | KyFontDrawParams::kForceLowerCase)) || !text)
            return false;
        // Most texts have no "[" at all: one scan for it answers them.
        for (const char* open = std::strchr(text, '['); open; open = std::strchr(open + 1, '['))
            if (open[1] == '[') return false;
        return true;
    }
    static std::string expandMacros(const std::string& text, const std::vector<KyFontMacroHandler*>& handlers);
    static std::string applyCase(const std::string& text, int32_t caseFlags);
    static uint32_t toUpper(uint32_t code);
    static uint32_t toLower(uint32_t code);

    // Text to glyph codes; colours are collected into `colors` (at most 10).
    static void toGlyphCodes(const KyFont& font, const std::string& text, int32_t tabSize,
                             std::vector<uint16_t>& codes, std::vector<KyColor>& colors);

    static Scale computeScale(const KyFont& font, const KyFontDrawParams& params, float textScale, float aspect);
    // Sum of the glyph advances of the widest line, in font units.
    static float widestAdvance(const KyFont& font, const std::vector<uint16_t>& codes);
    static float lineAdvance(const KyFont& font, const uint16_t* codes, size_t count);
    // Shrinks size or stretch so that a text wider than the rectangle fits.
    static void shrinkToFit(const KyFont& font, const std::string& text, float rectWidth, float authoringAspect,
                            KyFontDrawParams& params);
    // Breaks the text into lines whose advance sums (in thousandths of font
    // units; colour codes count nothing) stay within `limit` font units, by
    // KyWordWrap's rules, joined with "\n": the blanks at a break are dropped,
    // a line with no break point is cut before the first character that does
    // not fit, and a character wider than the limit stands alone.
    static std::string wordWrap(const KyFont& font, const std::string& text, float limit);
    static int lineCount(const std::vector<uint16_t>& codes);
    static float firstBaseline(const KyFont& font, const Scale& scale, const KyRect& rect, uint32_t flags, int lines);
    static float lineStart(const KyRect& rect, uint32_t flags, float width);
};
