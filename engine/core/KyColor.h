#pragma once
#include <cstdint>

// Four bytes r, g, b, a in memory order; as a little-endian word 0xAABBGGRR.
struct KyColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
static_assert(sizeof(KyColor) == 4);
