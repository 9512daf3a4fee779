/*
 * Turns a caller's string into glyph codes and works out the scales and positions that drawing and
 * measuring share. Text first goes through prepare, which expands macros and then forces case;
 * wordWrap may then insert newlines, and toGlyphCodes produces the 16-bit stream that the advance
 * and line-count helpers read. Glyph indices, colour selections and newlines share that stream,
 * told apart by value. Nothing is kept between calls: results go back by value or through the
 * caller's vectors and parameters.
 */
#include "KyFontText.h"

#include "KyFont.h"
#include "KyFontDrawParams.h"
#include "KyFontMacroHandler.h"
#include "KyUtf8.h"
#include "KyWordWrap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr float kSizeToHeight = 0.0013888889f;  // size 720 fills the target height

// Decodes the code point at text[i] and moves i past it, answering its byte
// count; an invalid byte is stepped over and answers 0.
int fontTextNext(const std::string& text, size_t& i, uint32_t& code) {
    const int n = KyUtf8::utf8ToUnicode(reinterpret_cast<const uint8_t*>(text.c_str() + i), code);
    // Stepping one byte past an invalid one keeps the scanning loops moving; without it they would
    // never end on bad input.
    i += n > 0 ? size_t(n) : 1;
    return n > 0 ? n : 0;
}
}  // namespace

std::string KyFontText::expandMacros(const std::string& input, const std::vector<KyFontMacroHandler*>& handlers) {
    std::string text = input;
    // Each pass rescans the whole result, so an expansion may itself contain macros, and the cap
    // ends handlers that expand to themselves. A text without "[[" skips the loop and comes back
    // byte for byte, which isPrepared relies on.
    for (int pass = 0; pass < kMaxMacroPasses && text.find("[[") != std::string::npos; ++pass) {
        std::string out;
        size_t i = 0;
        while (i < text.size()) {
            if (text.compare(i, 2, "[[") == 0) {
                const size_t close = text.find("]]", i + 2);
                if (close == std::string::npos) {
                    i += 2;  // dropped; what follows is kept
                    continue;
                }
                // Only the name handed on is cut; scanning resumes after the real "]]", so the
                // excess bytes vanish. An unrecognised name is put back in its cut form, without
                // brackets.
                const std::string name = text.substr(i + 2, std::min(close - (i + 2), kMaxMacroName));
                bool expanded = false;
                for (KyFontMacroHandler* h : handlers)
                    if (h && (expanded = h->expand(name.c_str(), out))) break;
                if (!expanded) out += name;
                i = close + 2;
                continue;
            }
            uint32_t code = 0;
            const size_t start = i;
            if (const int n = fontTextNext(text, i, code)) out.append(text, start, size_t(n));
        }
        text.swap(out);
    }
    return text;
}

uint32_t KyFontText::toUpper(uint32_t c) {
    // The Latin-1 ranges leave out 247 (the division sign) and 255, whose capital does not lie 32
    // below. For example 233 becomes 201.
    if ((c >= 97 && c <= 122) || (c >= 224 && c <= 246) || (c >= 248 && c <= 254)) return c - 32;
    return c;
}

uint32_t KyFontText::toLower(uint32_t c) {
    if ((c >= 65 && c <= 90) || (c >= 192 && c <= 214) || (c >= 216 && c <= 222)) return c + 32;
    return c;
}

std::string KyFontText::applyCase(const std::string& text, int32_t caseFlags) {
    if (!(caseFlags & (KyFontDrawParams::kForceUpperCase | KyFontDrawParams::kForceLowerCase))) return text;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        if (!fontTextNext(text, i, code)) continue;
        // With both flags set the lower-case step runs last and decides the result.
        if (caseFlags & KyFontDrawParams::kForceUpperCase) code = toUpper(code);
        if (caseFlags & KyFontDrawParams::kForceLowerCase) code = toLower(code);
        KyUtf8::appendUnicodeToUtf8String(code, out);
    }
    return out;
}

std::string KyFontText::prepare(const char* text, const std::vector<KyFontMacroHandler*>& handlers,
                                int32_t caseFlags) {
    // Macros go first so that handlers see names in their written case and the forced case also
    // covers what they expand to. A null text counts as empty.
    return applyCase(expandMacros(text ? text : "", handlers), caseFlags);
}

void KyFontText::toGlyphCodes(const KyFont& font, const std::string& text, int32_t tabSize,
                              std::vector<uint16_t>& codes, std::vector<KyColor>& colors) {
    codes.clear();
    colors.clear();
    const int32_t space = font.findGlyph(32);
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "{[") == 0) {
            const size_t close = text.find("]}", i + 2);
            if (close == std::string::npos) return;  // an unclosed colour code ends the text
            const std::string inner = text.substr(i + 2, close - (i + 2));
            int r = 0, g = 0, b = 0, a = 255;
            // Alpha is optional and keeps its preset 255: "{[255,0,0]}" reads three numbers and
            // gives opaque red. Fewer than three, as in "{[]}", switches back to the default
            // colour.
            const int got = std::sscanf(inner.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a);
            i = close + 2;
            if (got < 3) {
                codes.push_back(kDefaultColorCode);
                continue;
            }
            const KyColor c{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
            auto same = [&](const KyColor& o) { return o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a; };
            const auto it = std::find_if(colors.begin(), colors.end(), same);
            // A repeated colour reuses its entry, so only distinct ones use up the table. Ten
            // entries take codes 65520 to 65529, clear of the default-colour and newline codes; an
            // eleventh distinct colour falls back to the default.
            if (it != colors.end()) {
                codes.push_back(uint16_t(kFirstColorCode + (it - colors.begin())));
            } else if (int(colors.size()) < kMaxColors) {
                colors.push_back(c);
                codes.push_back(uint16_t(kFirstColorCode + colors.size() - 1));
            } else {
                codes.push_back(kDefaultColorCode);
            }
            continue;
        }
        uint32_t code = 0;
        if (!fontTextNext(text, i, code)) continue;
        if (code == '\n') {
            codes.push_back(kNewLineCode);
        } else if (code == '\t') {
            // A tab is a fixed run of spaces, not a jump to a tab stop, and disappears if the font
            // has no space glyph.
            if (space >= 0)
                for (int32_t t = 0; t < tabSize; ++t) codes.push_back(uint16_t(space));
        } else {
            const int32_t glyph = font.findGlyph(code);
            // An index from 65520 up would be read back as a colour or newline code, so such a
            // glyph is dropped.
            if (glyph >= 0 && glyph < kFirstColorCode) codes.push_back(uint16_t(glyph));
        }
    }
}

KyFontText::Scale KyFontText::computeScale(const KyFont& font, const KyFontDrawParams& p, float textScale,
                                           float aspect) {
    Scale s;
    const float twoR = 2.0f * font.maxRadius;
    s.outline = p.outlineWeight * 0.01f / twoR;
    s.outlineSoftness = s.outline > 0.0f ? p.outlineSoftness * 0.01f / twoR : 0.0f;
    s.edge = 1.0f - p.weight * 0.005f - s.outline;
    s.halfSoftness = p.softness * 0.005f / twoR;
    s.margin = (0.5f - (s.edge - s.halfSoftness)) * twoR;
    s.extraWidth = font.ascender * p.slant + s.margin;
    // Size 72 at text scale 1 gives kY = 0.1, a tenth of the target height per line pitch. kX is
    // also divided by the aspect because x is a fraction of the width: 0.05625 at 16:9 with
    // stretch 1.
    s.kY = p.size * kSizeToHeight * textScale;
    s.kX = aspect != 0.0f ? p.size * kSizeToHeight * p.stretch / aspect * textScale : 0.0f;
    return s;
}

float KyFontText::lineAdvance(const KyFont& font, const uint16_t* codes, size_t count) {
    float sum = 0.0f;
    for (size_t i = 0; i < count && codes[i] != kNewLineCode; ++i)
        if (codes[i] < kFirstColorCode) sum += font.getGlyph(codes[i]).advance;
    return sum;
}

float KyFontText::widestAdvance(const KyFont& font, const std::vector<uint16_t>& codes) {
    float widest = 0.0f, line = 0.0f;
    for (uint16_t c : codes) {
        if (c == kNewLineCode) {
            widest = std::max(widest, line);
            line = 0.0f;
        } else if (c < kFirstColorCode) {
            line += font.getGlyph(c).advance;
        }
    }
    // The last line has no newline after it, so it is compared here.
    return std::max(widest, line);
}

void KyFontText::shrinkToFit(const KyFont& font, const std::string& text, float rectWidth, float authoringAspect,
                             KyFontDrawParams& params) {
    std::vector<uint16_t> codes;
    std::vector<KyColor> colors;
    toGlyphCodes(font, text, params.tabSize, codes, colors);
    const float width =
        widestAdvance(font, codes) * params.size * kSizeToHeight * params.stretch / authoringAspect;
    if (rectWidth <= 0.0f || width <= 0.0f) return;
    const float r = rectWidth / width;
    if (r >= 1.0f) return;
    // A mild overflow only narrows the glyphs: r = 0.8 multiplies stretch by 0.8 and fits exactly.
    // From 0.65 down, size shrinks too: r = 0.5 gives 0.75 × 0.65 = 0.4875 of the width. That is
    // also the floor, so a text with a smaller r stays wider than the rectangle.
    if (r > 0.65f) {
        params.stretch *= r;
    } else {
        params.size *= std::max(0.25f + r, 0.75f);
        params.stretch *= 0.65f;
    }
}

namespace {
// Thousandths of font units, as the wrap measures, held to what 32 bits
// hold; NaN and negative widths count as 0, so a font with absurd or
// non-finite advances still wraps.
uint32_t fontTextThousandths(float units) {
    const double t = double(units) * 1000.0;
    return t > 0.0 ? uint32_t(std::min(t, double(UINT32_MAX))) : 0u;
}

uint32_t fontTextUnitWidth(char16_t code, void* user) {
    const KyFont& font = *static_cast<const KyFont*>(user);
    const int32_t glyph = font.findGlyph(code);
    return glyph >= 0 ? fontTextThousandths(font.getGlyph(glyph).advance) : 0u;
}

// The text as the wrap sees it: one 16-bit unit per code point, with the
// bytes that draw nothing (colour codes, invalid bytes, NULs, the rest after
// an unclosed colour code) set aside, each tied to the unit it comes before.
struct FontTextWrapInput {
    std::u16string units;
    std::vector<std::pair<size_t, size_t>> unitBytes;  // byte offset and length of each unit
    struct Aside {
        size_t unit, offset, length;
    };
    std::vector<Aside> aside;
};

void fontTextSplit(const std::string& text, FontTextWrapInput& in) {
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "{[") == 0) {
            const size_t close = text.find("]}", i + 2);
            const size_t end = close == std::string::npos ? text.size() : close + 2;
            in.aside.push_back({in.units.size(), i, end - i});
            i = end;
            continue;
        }
        uint32_t code = 0;
        const size_t start = i;
        const int n = fontTextNext(text, i, code);
        // The wrap receives a bare pointer without a length, so a NUL among the units would end
        // the text early.
        if (n == 0 || code == 0) {
            in.aside.push_back({in.units.size(), start, i - start});
            continue;
        }
        in.units.push_back(char16_t(code & 0xFFFF));
        in.unitBytes.emplace_back(start, size_t(n));
    }
}
}  // namespace

std::string KyFontText::wordWrap(const KyFont& font, const std::string& text, float limit) {
    FontTextWrapInput in;
    fontTextSplit(text, in);
    const uint32_t budget = limit == limit ? fontTextThousandths(limit) : 0u;  // a width on the limit fits
    std::string out;
    size_t aside = 0;
    // Asides tied to blanks dropped at a break come out before the next unit that is kept, so a
    // colour change there still takes effect on the following line. The index only moves forward,
    // so none is written twice.
    auto emitAsideBefore = [&](size_t unit) {
        for (; aside < in.aside.size() && in.aside[aside].unit <= unit; ++aside)
            out.append(text, in.aside[aside].offset, in.aside[aside].length);
    };
    const char16_t* base = in.units.c_str();
    for (const char16_t* s = base; s;) {
        const char16_t* last = nullptr;
        const char16_t* next =
            KyWordWrap::findLineBreak(s, budget, &fontTextUnitWidth, const_cast<KyFont*>(&font), &last);
        if (last)
            for (const char16_t* c = s; c <= last; ++c) {
                emitAsideBefore(size_t(c - base));
                // Copying the original bytes keeps the 16-bit units out of the result.
                out.append(text, in.unitBytes[size_t(c - base)].first, in.unitBytes[size_t(c - base)].second);
            }
        if (next) out += '\n';
        s = next;
    }
    emitAsideBefore(SIZE_MAX);
    return out;
}

int KyFontText::lineCount(const std::vector<uint16_t>& codes) {
    // An empty text counts as one line, and a trailing newline adds an empty one.
    return 1 + int(std::count(codes.begin(), codes.end(), kNewLineCode));
}

float KyFontText::firstBaseline(const KyFont& f, const Scale& s, const KyRect& r, uint32_t flags, int lines) {
    const float kY = s.kY;
    // Bottom wins over baseline, and baseline over middle, when several flags are set. Later lines
    // lie one kY lower each, so bottom-anchored text starts lines - 1 pitches higher: three lines
    // on a baseline at 1.0 with kY 0.1 start at 0.8.
    if (flags & kAlignBottom) return r.y + r.height + (f.descender - s.margin) * kY - float(lines - 1) * kY;
    if (flags & kAlignBaseline) return r.y + r.height - float(lines - 1) * kY;
    if (flags & kAlignMiddle)
        return r.y + r.height / 2 - (f.ascender - f.descender + float(lines - 1)) * kY / 2 + f.ascender * kY;
    return r.y + (s.margin + f.ascender) * kY;
}

float KyFontText::lineStart(const KyRect& r, uint32_t flags, float width) {
    // The width must already be in screen fractions like the rectangle, not font units. A
    // zero-width rectangle makes r.x the point the line ends at, centres on or starts from.
    if (flags & kAlignRight) return r.x + r.width - width;
    if (flags & kAlignCenter) return r.x + r.width / 2 - width / 2;
    return r.x;
}
