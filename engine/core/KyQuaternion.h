#pragma once
#include "KyMatrix.h"
#include "KyVector3.h"

// Rotation quaternion: vector part x, y, z and scalar part w.
// toRotationMatrix of (sin(a/2)*axis, cos(a/2)) turns points by -a about the
// axis (it equals KyMatrix::setAxisRotation with the angle negated);
// fromRotationMatrix is its exact inverse, so matrix round trips hold.
struct alignas(16) KyQuaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr KyQuaternion() = default;
    constexpr KyQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr KyQuaternion operator+(const KyQuaternion& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr KyQuaternion operator-() const { return {-x, -y, -z, -w}; }
    constexpr KyQuaternion operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const KyQuaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const KyQuaternion& o) const { return !(*this == o); }
    constexpr float dot(const KyQuaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    // Shortest-path spherical interpolation; the result is not renormalised.
    static KyQuaternion slerp(const KyQuaternion& q0, const KyQuaternion& q1, float t);
    // As slerp, without flipping q0 towards q1.
    static KyQuaternion slerpNoFlip(const KyQuaternion& q0, const KyQuaternion& q1, float t);
    // slerp(slerpNoFlip(q0, q1, t), slerpNoFlip(a, b, t), 2t(1 - t)).
    static KyQuaternion squad(const KyQuaternion& q0, const KyQuaternion& q1, const KyQuaternion& a,
                              const KyQuaternion& b, float t);

    // From the 3x3 part of m.
    static KyQuaternion fromRotationMatrix(const KyMatrix& m);
    // Translation row (0, 0, 0, 1).
    KyMatrix toRotationMatrix() const;
    // Unit axis (w made non-negative) and angle in [0, 2pi]; identity gives
    // axis (0, 0, 1) and angle 0.
    void toAxisAngle(KyVector3& axis, float& angle) const;

    static KyQuaternion fromEulerAngles(const KyVector3& angles);
    KyVector3 toEulerAngles() const;
};
static_assert(sizeof(KyQuaternion) == 16);
