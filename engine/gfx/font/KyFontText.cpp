#include "KyFontText.h"

#include "KyFont.h"
#include "KyFontDrawParams.h"
#include "KyFontMacroHandler.h"
#include "KyUtf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr float kSizeToHeight = 0.0013888889f;  // size 720 fills the target height

// Decodes the code point at text[i] and moves i past it, answering its byte
// count; an invalid byte is stepped over and answers 0.
int fontTextNext(const std::string& text, size_t& i, uint32_t& code) {
    const int n = KyUtf8::utf8ToUnicode(reinterpret_cast<const uint8_t*>(text.c_str() + i), code);
    i += n > 0 ? size_t(n) : 1;
    return n > 0 ? n : 0;
}
}  // namespace

std::string KyFontText::expandMacros(const std::string& input, const std::vector<KyFontMacroHandler*>& handlers) {
    std::string text = input;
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
        if (caseFlags & KyFontDrawParams::kForceUpperCase) code = toUpper(code);
        if (caseFlags & KyFontDrawParams::kForceLowerCase) code = toLower(code);
        KyUtf8::appendUnicodeToUtf8String(code, out);
    }
    return out;
}

std::string KyFontText::prepare(const char* text, const std::vector<KyFontMacroHandler*>& handlers,
                                int32_t caseFlags) {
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
            const int got = std::sscanf(inner.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a);
            i = close + 2;
            if (got < 3) {
                codes.push_back(kDefaultColorCode);
                continue;
            }
            const KyColor c{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
            auto same = [&](const KyColor& o) { return o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a; };
            const auto it = std::find_if(colors.begin(), colors.end(), same);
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
            if (space >= 0)
                for (int32_t t = 0; t < tabSize; ++t) codes.push_back(uint16_t(space));
        } else {
            const int32_t glyph = font.findGlyph(code);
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
    if (r > 0.65f) {
        params.stretch *= r;
    } else {
        params.size *= std::max(0.25f + r, 0.75f);
        params.stretch *= 0.65f;
    }
}

namespace {
// Thousandths of font units, as the wrap measures. Widths are held to
// +-2^40 (a billion font units), so a line's sum of them cannot overflow
// and a font with absurd or non-finite advances still wraps.
constexpr int64_t kFontTextWidthLimit = int64_t(1) << 40;

// Font units as thousandths, held to the limit; NaN counts as 0.
float fontTextHeldThousandths(float units) {
    const float t = units * 1000.0f;
    const float limit = float(kFontTextWidthLimit);
    return t == t ? std::clamp(t, -limit, limit) : 0.0f;
}

int64_t fontTextAdvance(const KyFont& font, uint32_t code) {
    const int32_t glyph = font.findGlyph(code);
    return glyph >= 0 ? int64_t(std::llround(fontTextHeldThousandths(font.getGlyph(glyph).advance))) : 0;
}

void fontTextWrapLine(const KyFont& font, const std::string& line, int64_t limit, std::string& out) {
    size_t start = 0;
    while (start < line.size()) {
        int64_t width = 0;
        size_t pos = start, cut = std::string::npos;
        bool dropSpaces = false;
        while (pos < line.size()) {
            if (line.compare(pos, 2, "{[") == 0) {
                const size_t close = line.find("]}", pos + 2);
                pos = close == std::string::npos ? line.size() : close + 2;
                continue;
            }
            uint32_t code = 0;
            size_t next = pos;
            const int n = fontTextNext(line, next, code);
            const int64_t advance = n ? fontTextAdvance(font, code) : 0;
            if (n && code == ' ') {
                if (!(pos > start && line[pos - 1] == ' ')) cut = pos;  // the run's first space
                dropSpaces = true;
            } else if (n && code >= 0x2E80 && pos > start) {
                cut = pos;  // East Asian text breaks between any two characters
                dropSpaces = false;
            }
            if (n && code != ' ' && pos > start && width + advance > limit) break;
            width = std::clamp(width + advance, -kFontTextWidthLimit, kFontTextWidthLimit);
            pos = next;
        }
        if (pos >= line.size()) {
            out.append(line, start, std::string::npos);
            return;
        }
        if (cut == std::string::npos || cut <= start) {
            cut = pos;
            dropSpaces = false;
        }
        out.append(line, start, cut - start);
        out += '\n';
        start = cut;
        if (dropSpaces)
            while (start < line.size() && line[start] == ' ') ++start;
    }
}
}  // namespace

std::string KyFontText::wordWrap(const KyFont& font, const std::string& text, float limit) {
    const int64_t max = int64_t(fontTextHeldThousandths(limit));  // truncated: a width on the limit fits
    std::string out;
    for (size_t i = 0;;) {
        const size_t end = std::min(text.find('\n', i), text.size());
        fontTextWrapLine(font, text.substr(i, end - i), max, out);
        if (end >= text.size()) break;
        out += '\n';
        i = end + 1;
    }
    return out;
}

int KyFontText::lineCount(const std::vector<uint16_t>& codes) {
    return 1 + int(std::count(codes.begin(), codes.end(), kNewLineCode));
}

float KyFontText::firstBaseline(const KyFont& f, const Scale& s, const KyRect& r, uint32_t flags, int lines) {
    const float kY = s.kY;
    if (flags & kAlignBottom) return r.y + r.height + (f.descender - s.margin) * kY - float(lines - 1) * kY;
    if (flags & kAlignBaseline) return r.y + r.height - float(lines - 1) * kY;
    if (flags & kAlignMiddle)
        return r.y + r.height / 2 - (f.ascender - f.descender + float(lines - 1)) * kY / 2 + f.ascender * kY;
    return r.y + (s.margin + f.ascender) * kY;
}

float KyFontText::lineStart(const KyRect& r, uint32_t flags, float width) {
    if (flags & kAlignRight) return r.x + r.width - width;
    if (flags & kAlignCenter) return r.x + r.width / 2 - width / 2;
    return r.x;
}
