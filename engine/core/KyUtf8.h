#pragma once
// UTF-8 is the engine's text encoding everywhere; 16-bit text exists only at
// the boundary of wide-character interfaces. Conversions stop silently at the
// first invalid sequence, keeping what was decoded so far.
#include <cstdint>
#include <string>

class KyUtf8 {
public:
    // Encodes one code point into `out` (may be null to only count).
    // Returns 1-4, or 0 above U+10FFFF. No terminator is written.
    static int unicodeToUtf8(uint32_t codePoint, uint8_t* out);
    // Appends the encoding of one code point; returns the bytes appended.
    static int appendUnicodeToUtf8String(uint32_t codePoint, std::string& out);
    // Clears `out`, then appends every 16-bit unit encoded on its own, so a
    // surrogate pair becomes two 3-byte sequences.
    static void convertWideStringToUtf8String(const char16_t* text, std::string& out);
    // Decodes one sequence at `bytes` (which must be zero-terminated or hold a
    // whole sequence). Returns its length 1-4, 0 when invalid. Overlong forms
    // and surrogates are accepted; a value above U+10FFFF is stored but gives 0.
    static int utf8ToUnicode(const uint8_t* bytes, uint32_t& codePoint);
    // Clears `out` and appends each code point's low 16 bits as one unit.
    static void convertUtf8StringToWideString(const char* text, std::u16string& out);
    // Fixed-buffer form: at most capacity - 1 units of text, always terminated
    // (nothing is written when capacity is 0).
    static void convertUtf8StringToWideBuffer(const char* text, char16_t* buffer, int capacity);
};
