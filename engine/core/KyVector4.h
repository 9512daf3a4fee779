/*
 * Provides a four-float value type aligned to 16 bytes, in which w takes part in the arithmetic,
 * comparison, length and dot product exactly as x, y and z do.
 */
#pragma once
#include "KyVector3.h"

#include <cmath>

// Four floats x, y, z, w in one 16-byte lane: planes (nx, ny, nz, d),
// homogeneous points and matrix rows.
struct alignas(16) KyVector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr KyVector4() = default;
    constexpr KyVector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // For a homogeneous vector, w = 1 makes v a point that translation moves, and w = 0 a
    // direction that it leaves alone.
    constexpr KyVector4(const KyVector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    // Drops w without dividing by it, so a projected point needs its division by w first.
    constexpr KyVector3 xyz() const { return {x, y, z}; }

    constexpr KyVector4 operator+(const KyVector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr KyVector4 operator-(const KyVector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr KyVector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr KyVector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr KyVector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    KyVector4& operator+=(const KyVector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    KyVector4& operator-=(const KyVector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    KyVector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr bool operator==(const KyVector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const KyVector4& o) const { return !(*this == o); }

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    // Includes w, so this is not the length of a plane's normal: (0, 1, 0, 5) gives 26, while its
    // xyz() gives 1.
    constexpr float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    float length() const { return std::sqrt(lengthSquared()); }
};
static_assert(sizeof(KyVector4) == 16);

inline constexpr KyVector4 operator*(float s, const KyVector4& v) { return v * s; }
// With a unit-normal plane and a point with w = 1 this is the signed distance: (0, 1, 0, -2) with
// (0, 5, 0, 1) gives 3.
inline constexpr float dot(const KyVector4& a, const KyVector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline constexpr KyVector4 lerp(const KyVector4& a, const KyVector4& b, float t) { return a + (b - a) * t; }
