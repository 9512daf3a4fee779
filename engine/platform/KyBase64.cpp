/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time. Encoding grows
 * the text once and fills it through a pointer. Decoding looks characters up in a reverse table
 * built at compile time from the same alphabet; decode sizes the array and leaves the checking of
 * the text to decodeInto.
 */
#include "KyBase64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Outside the 0 to 63 range of real values, so one compare finds a character that is not in the
// alphabet, "=" included.
constexpr uint8_t kInvalid = 0xff;

constexpr std::array<uint8_t, 256> makeReverse() {
    std::array<uint8_t, 256> t{};
    for (auto& v : t) v = kInvalid;
    for (int i = 0; i < 64; ++i) t[uint8_t(kAlphabet[i])] = uint8_t(i);
    return t;
}
constexpr std::array<uint8_t, 256> kReverse = makeReverse();

}  // namespace

void KyBase64::encode(const void* bytes, uint32_t count, std::string& text) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    size_t at = text.size();
    // Rounds up to whole groups: 4 bytes give 4 * ((4 + 2) / 3) = 8 characters. Widening count
    // first keeps the + 2 from wrapping.
    text.resize(at + 4 * ((size_t(count) + 2) / 3));
    char* out = text.data() + at;
    uint32_t i = 0;
    for (; i + 3 <= count; i += 3) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    uint32_t left = count - i;
    if (left == 2) {
        uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8;
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = '=';
    } else if (left == 1) {
        // One byte covers 8 of the 12 bits in two characters and the rest are zero: "M" (0x4D)
        // gives 19 and 16, so "TQ==".
        uint32_t v = uint32_t(p[i]) << 16;
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = '=';
        *out++ = '=';
    }
}

void KyBase64::encodeArray(const KyArray<uint8_t>& bytes, std::string& text) {
    encode(bytes.data(), uint32_t(bytes.size()), text);
}

uint32_t KyBase64::decodedSize(const std::string& text) {
    size_t len = text.size();
    size_t n = (len / 4) * 3;
    size_t pad = 0;
    if (len >= 1 && text[len - 1] == '=') ++pad;
    if (len >= 2 && text[len - 2] == '=') ++pad;
    // Text of "==" has n = 0 and pad = 2; the subtraction would wrap.
    return pad > n ? 0 : uint32_t(n - pad);
}

bool KyBase64::decodeInto(const std::string& text, void* dest, uint32_t capacity) {
    uint32_t expected = decodedSize(text);
    if (capacity < expected) return false;
    size_t len = text.size();
    if (len % 4 != 0) return false;
    uint8_t* out = static_cast<uint8_t*>(dest);
    uint32_t produced = 0;
    for (size_t g = 0; g < len; g += 4) {
        bool last = g + 4 == len;
        uint8_t v[4];
        int valid = 0;
        for (; valid < 4; ++valid) {
            v[valid] = kReverse[uint8_t(text[g + valid])];
            if (v[valid] == kInvalid) break;
        }
        if (valid < 4) {
            // Only the last group may end in "=" (two or three characters before it).
            if (!last || valid < 2) return false;
            for (int k = valid; k < 4; ++k)
                if (text[g + k] != '=') return false;
        }
        // The casts drop bits that belong to the byte before: "TWE=" gives 19, 22, 4, so the bytes
        // are 76 | 1 = 77 and (352 | 1) cut to 97, which is "Ma".
        uint8_t bytes[3] = {uint8_t(v[0] << 2 | v[1] >> 4), 0, 0};
        int count = 1;
        if (valid >= 3) bytes[count++] = uint8_t(v[1] << 4 | v[2] >> 2);
        if (valid == 4) bytes[count++] = uint8_t(v[2] << 6 | v[3]);
        for (int k = 0; k < count; ++k) {
            if (produced >= expected) return false;
            out[produced++] = bytes[k];
        }
    }
    return produced == expected;
}

bool KyBase64::decode(const std::string& text, KyArray<uint8_t>& bytes) {
    int32_t at = bytes.size();
    uint32_t n = decodedSize(text);
    // Array sizes are int32_t, so the sum is checked in 64 bits before the array grows.
    if (uint64_t(at) + n > uint64_t(INT32_MAX)) {
        bytes.resize(0);
        return false;
    }
    bytes.resize(at + int32_t(n));
    if (!decodeInto(text, bytes.data() + at, n)) {
        bytes.resize(0);
        return false;
    }
    return true;
}
