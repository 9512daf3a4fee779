/*
 * Converts bytes to Base64 text and back. Encoding sizes the text once and fills it group by
 * group. Decoding computes the expected byte count from the length and padding, validates the
 * characters, then writes groups and accepts the text only if exactly that many bytes came out.
 * The array form of each direction is a thin layer over the raw-pointer form.
 */
#include "KyBase64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a byte to its 6-bit digit, or to -1 outside the alphabet, which includes "=". Indexes are
// cast to uint8_t because a plain char may be negative.
struct ReverseTable {
    int8_t value[256];
    ReverseTable() {
        for (int i = 0; i < 256; ++i) value[i] = -1;
        for (int i = 0; i < 64; ++i) value[uint8_t(kAlphabet[i])] = int8_t(i);
    }
};

// Built on first use; function-local statics are initialised thread-safely.
const ReverseTable& reverse() {
    static const ReverseTable table;
    return table;
}

}  // namespace

void KyBase64::encode(const void* bytes, int32_t count, std::string& text) {
    if (count <= 0) return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    size_t at = text.size();
    // The group count is rounded up: 5 bytes make (5 + 2) / 3 = 2 groups, so 8 characters. No
    // later resize happens, which keeps `out` valid.
    text.resize(at + 4 * ((size_t(count) + 2) / 3));
    char* out = &text[at];
    int32_t i = 0;
    for (; i + 3 <= count; i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit digits: "Man" is 0x4D616E, digits 19, 22,
        // 5, 46, giving "TWFu".
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    int32_t rest = count - i;
    if (rest == 2) {
        // The 16 bits leave the third digit with two zero bits at its end: "Ma" becomes "TWE=".
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8;
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = '=';
    } else if (rest == 1) {
        // The 8 bits leave the second digit with four zero bits at its end: "M" becomes "TQ==".
        uint32_t v = uint32_t(p[i]) << 16;
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = '=';
        *out++ = '=';
    }
}

void KyBase64::encodeArray(const KyArray<uint8_t>& bytes, std::string& text) {
    encode(bytes.data(), bytes.size(), text);
}

int32_t KyBase64::decodedSize(const char* text, int32_t length) {
    if (length <= 0) return 0;
    int32_t size = (length / 4) * 3;
    if (text[length - 1] == '=') --size;
    if (length >= 2 && text[length - 2] == '=') --size;
    // A lone "=" would otherwise give 0 - 1 = -1.
    return size < 0 ? 0 : size;
}

bool KyBase64::decodeInto(const char* text, int32_t length, uint8_t* dest, int32_t capacity) {
    const int32_t expected = decodedSize(text, length);
    if (capacity < expected) return false;
    const int8_t* table = reverse().value;
    // "=" is valid only as the last one or two characters of the whole text.
    int32_t dataLength = length;
    if (dataLength > 0 && text[dataLength - 1] == '=') --dataLength;
    // At most two are stripped. "A===" is left as "A=", whose "=" then fails the alphabet check.
    if (dataLength > 0 && text[dataLength - 1] == '=' && length - dataLength < 2) --dataLength;
    // A character outside the alphabet (or a misplaced "=") fails the text
    // even where the bytes before it would fill decodedSize.
    for (int32_t i = 0; i < dataLength; ++i)
        if (table[uint8_t(text[i])] < 0) return false;
    int32_t produced = 0;
    for (int32_t i = 0; i + 1 < dataLength;) {
        int group = dataLength - i < 4 ? dataLength - i : 4;
        uint32_t v = 0;
        int valid = 0;
        for (; valid < group; ++valid) {
            int8_t d = table[uint8_t(text[i + valid])];
            if (d < 0) break;
            v |= uint32_t(d) << (18 - 6 * valid);
        }
        // n digits carry 6n bits and so n - 1 whole bytes: 2 digits give 1, 3 give 2 and 4 give 3.
        int bytes = valid >= 2 ? valid - 1 : 0;
        // Tested before writing, so `dest` never receives more than `expected` bytes. Unpadded
        // "TWFuTQ" expects 3 bytes, and its second group would add a fourth, so it is refused.
        if (produced + bytes > expected) return false;
        for (int b = 0; b < bytes; ++b) dest[produced++] = uint8_t(v >> (16 - 8 * b));
        if (valid < group) break;
        i += 4;
    }
    // Padding counts only in a text whose length is a multiple of 4. A lone "=" produces the
    // expected 0 bytes and is still refused here.
    return produced == expected && (dataLength == length || length % 4 == 0);
}

bool KyBase64::decode(const std::string& text, KyArray<uint8_t>& bytes) {
    const int32_t length = int32_t(text.size());
    const int32_t expected = decodedSize(text.data(), length);
    const int32_t at = bytes.size();
    bytes.resize(at + expected);
    if (!decodeInto(text.data(), length, bytes.data() + at, expected)) {
        bytes.resize(0);
        return false;
    }
    return true;
}
