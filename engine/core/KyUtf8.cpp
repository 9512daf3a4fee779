/*
 * Converts between code points, UTF-8 bytes and 16-bit text, with the string conversions built on
 * one encoder and one decoder. The decoding loops advance by the length the decoder returns and
 * end at the terminator or at a returned 0. Surrogate pairs are neither joined nor produced.
 */
#include "KyUtf8.h"

int KyUtf8::unicodeToUtf8(uint32_t cp, uint8_t* out) {
    if (cp < 0x80) {
        if (out) out[0] = uint8_t(cp);
        return 1;
    }
    if (cp < 0x800) {
        if (out) {
            // The lead byte takes the bits above the low six: U+00E9 gives 0xC0 | 3 = 0xC3, then
            // 0x80 | 0x29 = 0xA9.
            out[0] = uint8_t(0xC0 | (cp >> 6));
            out[1] = uint8_t(0x80 | (cp & 0x3F));
        }
        return 2;
    }
    if (cp <= 0xFFFF) {
        if (out) {
            out[0] = uint8_t(0xE0 | (cp >> 12));
            out[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
            out[2] = uint8_t(0x80 | (cp & 0x3F));
        }
        return 3;
    }
    if (cp <= 0x10FFFF) {
        if (out) {
            out[0] = uint8_t(0xF0 | (cp >> 18));
            out[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
            out[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
            out[3] = uint8_t(0x80 | (cp & 0x3F));
        }
        return 4;
    }
    return 0;
}

int KyUtf8::appendUnicodeToUtf8String(uint32_t cp, std::string& out) {
    uint8_t bytes[4];
    int n = unicodeToUtf8(cp, bytes);
    // Above U+10FFFF n is 0, so nothing is appended and the unset bytes are not read.
    out.append(reinterpret_cast<const char*>(bytes), size_t(n));
    return n;
}

void KyUtf8::convertWideStringToUtf8String(const char16_t* text, std::string& out) {
    out.clear();
    if (!text) return;
    for (; *text; ++text) appendUnicodeToUtf8String(uint32_t(*text), out);
}

int KyUtf8::utf8ToUnicode(const uint8_t* s, uint32_t& cp) {
    uint8_t lead = s[0];
    int length;
    uint32_t value;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;  // continuation byte as lead, or 0xF8 and above
    }
    // Each byte is tested before the next is read, so a terminator ends the
    // sequence without reading past it.
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        // For 0xC3 0xA9 the value starts at 3 and becomes (3 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (s[i] & 0x3F);
    }
    cp = value;
    // Four-byte leads can carry values up to 0x1FFFFF, so the range is tested once the value is
    // complete.
    return value > 0x10FFFF ? 0 : length;
}

void KyUtf8::convertUtf8StringToWideString(const char* text, std::u16string& out) {
    out.clear();
    if (!text) return;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        uint32_t cp = 0;
        int n = utf8ToUnicode(p, cp);
        if (n == 0) break;
        // U+1F600 becomes the single unit 0xF600.
        out.push_back(char16_t(cp & 0xFFFF));
        p += n;
    }
}

void KyUtf8::convertUtf8StringToWideBuffer(const char* text, char16_t* buffer, int capacity) {
    if (!buffer || capacity <= 0) return;
    int used = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text ? text : "");
    while (*p && used < capacity) {
        uint32_t cp = 0;
        int n = utf8ToUnicode(p, cp);
        if (n == 0) break;
        buffer[used++] = char16_t(cp & 0xFFFF);
        p += n;
    }
    // When the text filled the buffer, the last unit gives way to the terminator: "abcd" with
    // capacity 4 leaves "abc".
    buffer[used < capacity ? used : capacity - 1] = 0;
}
