/*
 * Provides a three-float value type padded and aligned to 16 bytes, with arithmetic, normalisation
 * and the usual geometric helpers. The free functions build on the member operators or on x, y and
 * z directly, so the fourth float does not affect their results.
 */
#pragma once
#include <cmath>

// Three floats in a 16-byte lane; the fourth float carries no meaning and is
// never read by the arithmetic below.
struct alignas(16) KyVector3 {
    // Operators that return a new vector use the three-float constructor, so pad is 0 in the
    // result; the compound ones leave the target's pad alone.
    float x = 0.0f, y = 0.0f, z = 0.0f, pad = 0.0f;

    constexpr KyVector3() = default;
    constexpr KyVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr KyVector3 operator+(const KyVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr KyVector3 operator-(const KyVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr KyVector3 operator-() const { return {-x, -y, -z}; }
    constexpr KyVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr KyVector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    // Component-wise product.
    constexpr KyVector3 operator*(const KyVector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    KyVector3& operator+=(const KyVector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    KyVector3& operator-=(const KyVector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    KyVector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    KyVector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Compares x, y and z only.
    constexpr bool operator==(const KyVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const KyVector3& o) const { return !(*this == o); }

    // Takes 0, 1 or 2 for x, y and z; i is not checked, so the caller must keep it in range.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    constexpr float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }

    // Divides by the length and returns the length used. Below 2^-23 the
    // length used is 1, so a (near) zero vector is left as it is.
    float normalize() {
        // For (0, 3, 4) this is 5, and the vector ends as (0, 0.6, 0.8).
        float len = length();
        if (len < 1.1920929e-7f) len = 1.0f;
        *this /= len;
        return len;
    }
    // Returns a scaled copy and drops the length. A near-zero vector comes back unchanged, so the
    // result is not of unit length in that case.
    KyVector3 normalized() const {
        KyVector3 v = *this;
        v.normalize();
        return v;
    }
};
static_assert(sizeof(KyVector3) == 16);

inline constexpr KyVector3 operator*(float s, const KyVector3& v) { return v * s; }
inline constexpr float dot(const KyVector3& a, const KyVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Perpendicular to both inputs: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1). Swapping the arguments
// flips the sign, and parallel vectors give zero.
inline constexpr KyVector3 cross(const KyVector3& a, const KyVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr KyVector3 lerp(const KyVector3& a, const KyVector3& b, float t) { return a + (b - a) * t; }
inline float distance(const KyVector3& a, const KyVector3& b) { return (b - a).length(); }
inline constexpr float distanceSquared(const KyVector3& a, const KyVector3& b) { return (b - a).lengthSquared(); }
// Chooses per axis, so the result may equal neither input: (1, 5, 2) and (3, 4, 2) give (1, 4, 2).
// With maxComponents it yields the two corners of a box around both points.
inline KyVector3 minComponents(const KyVector3& a, const KyVector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline KyVector3 maxComponents(const KyVector3& a, const KyVector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
