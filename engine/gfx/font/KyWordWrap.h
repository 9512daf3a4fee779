#pragma once
// Where a line of text may break: at blanks in Western text, between any two
// characters of Chinese, Japanese and Korean text, never before a closing
// mark or after an opening mark (the kinsoku table, while the prohibition
// option is on), and never between a double quote and the word it belongs
// to. Text is UTF-16, NUL-terminated.
//
// The options are one program-wide bit set, written by the string database
// when a language loads (main thread) and read by the text renderer on the
// drawing thread.
#include <cstdint>

class KyWordWrap {
public:
    // Option bits.
    static constexpr uint32_t kProhibition = 1;     // the kinsoku table applies
    static constexpr uint32_t kNoHangulWrap = 4;    // Korean wraps at blanks, like Western text
    static constexpr uint32_t kDefaultOptions = kProhibition;

    // Width of one code unit in the caller's units (the renderer uses
    // thousandths of font units, 0 for a code unit the font lacks).
    using WidthFn = uint32_t (*)(char16_t code, void* user);

    static uint32_t getOptions();
    static void setOptions(uint32_t options);

    // Measures one line from `start` against `budget`. The line is the
    // characters from start up to and including `*last` (null: an empty
    // line). Answers the start of the next line, or null when the text ends.
    // Without a width function or with an empty text: null, `*last` null.
    // Every answer lies past `start` and no further than the text's end.
    static const char16_t* findLineBreak(const char16_t* start, uint32_t budget, WidthFn width, void* user,
                                         const char16_t** last);
    // May a line end just before the character at q (q within the line that
    // begins at lineStart)?
    static bool canBreakBefore(const char16_t* q, const char16_t* lineStart);
    // Break-anywhere characters (CJK); Hangul is not, under kNoHangulWrap.
    static bool isCJK(char16_t code);
    // Kinsoku classes; both false whenever the prohibition option is off.
    static bool cannotStartLine(char16_t code);
    static bool cannotEndLine(char16_t code);
    // Skips blanks, then one newline if one follows; null at the end of the text.
    static const char16_t* skipLineStart(const char16_t* position);

    static bool isBlank(char16_t c) { return c == 0x09 || c == 0x0D || c == 0x20 || c == 0x3000; }
    static bool isWhite(char16_t c) { return isBlank(c) || c == 0x0A; }
};
