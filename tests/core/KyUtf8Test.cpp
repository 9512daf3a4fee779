/*
 * Checks the conversions between code points, UTF-8 and 16-bit strings with tables of exact bytes,
 * mainly at the edges: surrogates, the last code point, and broken or cut-off sequences. Lengths
 * returned as 0 mean that nothing was converted.
 */
#include "KyUtf8.h"

#include <gtest/gtest.h>

TEST(KyUtf8, Encode) {
    struct Case {
        uint32_t cp;
        std::string bytes;
    } cases[] = {
        {0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xED\xA0\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0x110000, ""},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        EXPECT_EQ(KyUtf8::appendUnicodeToUtf8String(c.cp, out), int(c.bytes.size()));
        EXPECT_EQ(out, "x" + c.bytes);
        // A null output only measures the length.
        EXPECT_EQ(KyUtf8::unicodeToUtf8(c.cp, nullptr), int(c.bytes.size()));
    }
}

TEST(KyUtf8, Decode) {
    struct Case {
        const char* bytes;
        int length;
        uint32_t cp;
    } cases[] = {
        {"A", 1, 0x41},          {"\xC3\xA9", 2, 0xE9},        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xC0\x80", 2, 0},      {"\x80", 0, 0},               {"\xF8\x80\x80\x80", 0, 0},
        {"\xE2\x82", 0, 0},      {"\xF4\x90\x80\x80", 0, 0x110000},
    };
    for (const Case& c : cases) {
        uint32_t cp = 0;
        EXPECT_EQ(KyUtf8::utf8ToUnicode(reinterpret_cast<const uint8_t*>(c.bytes), cp), c.length) << c.bytes;
        // A failed decode with cp 0 in the table leaves the output value unchecked. The sequence
        // just past the last code point returns 0 yet still yields 0x110000.
        if (c.length || c.cp) {
            EXPECT_EQ(cp, c.cp);
        }
    }
}

TEST(KyUtf8, WideConversions) {
    std::u16string wide;
    // The cut-off sequence ends the conversion; the "A" before it is kept.
    KyUtf8::convertUtf8StringToWideString("A\xE2\x82", wide);
    EXPECT_EQ(wide, u"A");
    KyUtf8::convertUtf8StringToWideString("\xE2\x82\xAC\xF0\x9F\x98\x80", wide);
    EXPECT_EQ(wide, (std::u16string{0x20AC, 0xF600}));  // low 16 bits, no surrogate pairs

    char16_t buffer[4] = {9, 9, 9, 9};
    // The size counts the terminator, so 4 leaves room for three letters.
    KyUtf8::convertUtf8StringToWideBuffer("abcdef", buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    KyUtf8::convertUtf8StringToWideBuffer("ab", buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"ab");

    std::string utf8;
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    // Each half of the pair becomes its own three bytes instead of one four-byte sequence.
    KyUtf8::convertWideStringToUtf8String(pair, utf8);
    EXPECT_EQ(utf8, "\xED\xA0\xBD\xED\xB8\x80");
}
