/*
 * Provides a two-float value type with component-wise arithmetic, and free functions for products,
 * blending and distance built on its operators.
 */
#pragma once
#include <cmath>

// Two floats; screen fractions, 2D positions and sizes.
struct KyVector2 {
    float x = 0.0f, y = 0.0f;

    constexpr KyVector2() = default;
    constexpr KyVector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr KyVector2 operator+(const KyVector2& o) const { return {x + o.x, y + o.y}; }
    constexpr KyVector2 operator-(const KyVector2& o) const { return {x - o.x, y - o.y}; }
    constexpr KyVector2 operator-() const { return {-x, -y}; }
    constexpr KyVector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr KyVector2 operator/(float s) const { return {x / s, y / s}; }
    KyVector2& operator+=(const KyVector2& o) { x += o.x; y += o.y; return *this; }
    KyVector2& operator-=(const KyVector2& o) { x -= o.x; y -= o.y; return *this; }
    KyVector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison with no tolerance: 0 equals -0, and a NaN component makes a vector unequal
    // even to itself.
    constexpr bool operator==(const KyVector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const KyVector2& o) const { return !(*this == o); }

    // Enough for comparing distances without a square root: (3, 4) gives 25, where length gives 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
};
static_assert(sizeof(KyVector2) == 8);

inline constexpr KyVector2 operator*(float s, const KyVector2& v) { return v * s; }
inline constexpr float dot(const KyVector2& a, const KyVector2& b) { return a.x * b.x + a.y * b.y; }
// t is not clamped: 0 gives a, 0.5 the midpoint, and 2 lands as far beyond b as b is from a.
inline constexpr KyVector2 lerp(const KyVector2& a, const KyVector2& b, float t) { return a + (b - a) * t; }
inline float distance(const KyVector2& a, const KyVector2& b) { return (b - a).length(); }
