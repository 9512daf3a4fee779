#pragma once
#include <cstdint>
#include <cstring>

// Four bytes r, g, b, a in memory order; as a little-endian word 0xAABBGGRR,
// so 0xff808080 is opaque mid-grey.
struct KyColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr KyColor() = default;
    constexpr KyColor(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr KyColor fromWord(uint32_t word) {
        return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    }
    constexpr uint32_t toWord() const {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }

    constexpr bool operator==(const KyColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const KyColor& o) const { return !(*this == o); }
};
static_assert(sizeof(KyColor) == 4);
