#pragma once

// Axis-aligned rectangle: top-left corner and size (screen fractions or pixels,
// as the owner says).
struct KyRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr KyRect() = default;
    constexpr KyRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    constexpr bool operator==(const KyRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const KyRect& o) const { return !(*this == o); }
};
static_assert(sizeof(KyRect) == 16);
