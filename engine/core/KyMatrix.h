#pragma once
#include "KyVector3.h"
#include "KyVector4.h"

// 4x4 float matrix of row vectors. Row 0 is the X axis, row 1 the Y axis,
// row 2 the Z axis and row 3 the translation; the fourth column is (0,0,0,1)
// for affine transforms. A point p maps to p.x*X + p.y*Y + p.z*Z + T, so the
// product A * B applies A first, then B. Angles are radians; sines and
// cosines come from fastSinCos.
struct alignas(16) KyMatrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static const KyMatrix kIdentity;  // constant-initialised

    constexpr KyMatrix() = default;
    constexpr KyMatrix(const KyVector4& r0, const KyVector4& r1, const KyVector4& r2, const KyVector4& r3)
        : m{{r0.x, r0.y, r0.z, r0.w}, {r1.x, r1.y, r1.z, r1.w}, {r2.x, r2.y, r2.z, r2.w}, {r3.x, r3.y, r3.z, r3.w}} {}

    float* operator[](int r) { return m[r]; }
    const float* operator[](int r) const { return m[r]; }

    void setIdentity() { *this = KyMatrix(); }

    KyVector3 getRow(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    KyVector4 getRow4(int r) const { return {m[r][0], m[r][1], m[r][2], m[r][3]}; }
    void setRow(int r, const KyVector3& v, float w) {
        m[r][0] = v.x; m[r][1] = v.y; m[r][2] = v.z; m[r][3] = w;
    }
    void setRow(int r, const KyVector4& v) {
        m[r][0] = v.x; m[r][1] = v.y; m[r][2] = v.z; m[r][3] = v.w;
    }
    KyVector3 getTranslation() const { return getRow(3); }
    void setTranslation(const KyVector3& t) { setRow(3, t, 1.0f); }

    // result(r, c) = sum_k this(r, k) * b(k, c).
    KyMatrix operator*(const KyMatrix& b) const;
    bool operator==(const KyMatrix& o) const;
    bool operator!=(const KyMatrix& o) const { return !(*this == o); }

    // p.x*X + p.y*Y + p.z*Z + T (w = 1); the fourth column is ignored.
    KyVector3 transformPoint(const KyVector3& p) const {
        return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
    }
    // p.x*X + p.y*Y + p.z*Z (w = 0).
    KyVector3 transformDirection(const KyVector3& d) const {
        return {d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0],
                d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
                d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2]};
    }
    // Full row-vector product v * M.
    KyVector4 transform(const KyVector4& v) const {
        return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + v.w * m[3][0],
                v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + v.w * m[3][1],
                v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + v.w * m[3][2],
                v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + v.w * m[3][3]};
    }

    // General inverse in place by 2x2 sub-determinants. The determinant is not
    // checked: callers pass invertible matrices only.
    void invert();
    // Inverse in place of a rotation-plus-translation matrix.
    void invertOrthonormal();
    void transpose();

    // M = M * Rz(angle): turns about the parent's Z after M.
    void rotateZ(float angle);
    // M = R(angle) * M: turns in M's own frame.
    void rotateXLocal(float angle);
    void rotateYLocal(float angle);
    void rotateZLocal(float angle);

    // 3x3 part = Rx(x) * Ry(y) * Rz(z); translation row (0, 0, 0, 1).
    void setEulerAngles(const KyVector3& angles);
    // Rotation by angle about a unit axis; translation row (0, 0, 0, 1).
    void setAxisRotation(const KyVector3& axis, float angle);

    static KyMatrix rotationX(float angle);
    static KyMatrix rotationY(float angle);
    static KyMatrix rotationZ(float angle);
};
static_assert(sizeof(KyMatrix) == 64);

