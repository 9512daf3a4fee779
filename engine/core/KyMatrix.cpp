/*
 * Implements products, inverses and rotation builders for row-vector matrices. The in-place turns
 * build a rotation and multiply it in before or after the current matrix, and that side decides
 * whether the turn is local or in the parent frame. The Euler and axis setters overwrite the whole
 * matrix, translation included. Products and the general inverse are assembled in a separate
 * matrix, so an operand can also be the destination.
 */
#include "KyMatrix.h"

#include "KyFastTrig.h"

const KyMatrix KyMatrix::kIdentity{};

KyMatrix KyMatrix::operator*(const KyMatrix& b) const {
    KyMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] + m[i][3] * b.m[3][j];
    return r;
}

// Exact comparison without tolerance: a NaN element makes a matrix unequal even to itself, while 0
// and -0 compare equal.
bool KyMatrix::operator==(const KyMatrix& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

void KyMatrix::invert() {
    const float(*a)[4] = m;
    // The s terms are 2x2 determinants from rows 0 and 1, the c terms from rows 2 and 3; pairing
    // them gives the full determinant. For the diagonal 2, 4, 5, 1: s0 = 8, c5 = 5, the
    // determinant is 40 and b.m[0][0] = 4 * 5 / 40 = 0.5.
    float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    float inv = 1.0f / (s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);

    // Needed because a points at this matrix's own elements, which are read until the last line.
    KyMatrix b;
    b.m[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv;
    b.m[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv;
    b.m[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv;
    b.m[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv;
    b.m[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv;
    b.m[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv;
    b.m[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv;
    b.m[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv;
    b.m[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv;
    b.m[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv;
    b.m[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv;
    b.m[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv;
    b.m[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv;
    b.m[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv;
    b.m[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv;
    b.m[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv;
    *this = b;
}

void KyMatrix::invertOrthonormal() {
    // All rows are copied first, since the writes below overwrite them. The transpose undoes the
    // rotation only if the axes are unit length and perpendicular.
    KyVector3 x = getRow(0), y = getRow(1), z = getRow(2), t = getRow(3);
    setRow(0, KyVector3(x.x, y.x, z.x), 0.0f);
    setRow(1, KyVector3(x.y, y.y, z.y), 0.0f);
    setRow(2, KyVector3(x.z, y.z, z.z), 0.0f);
    // The old translation must map to the origin, so it is measured along the old axes and
    // negated. With X = (0,1,0), Y = (-1,0,0) and T = (5,0,0), the new translation is (0,5,0).
    setRow(3, KyVector3(-dot(t, x), -dot(t, y), -dot(t, z)), 1.0f);
}

void KyMatrix::transpose() {
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            float t = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = t;
        }
}

KyMatrix KyMatrix::rotationX(float angle) {
    KySinCos sc = fastSinCos(angle);
    // A positive angle turns Y towards Z; rotationY turns Z towards X, and rotationZ turns X
    // towards Y.
    return {{1, 0, 0, 0}, {0, sc.cos, sc.sin, 0}, {0, -sc.sin, sc.cos, 0}, {0, 0, 0, 1}};
}

KyMatrix KyMatrix::rotationY(float angle) {
    KySinCos sc = fastSinCos(angle);
    return {{sc.cos, 0, -sc.sin, 0}, {0, 1, 0, 0}, {sc.sin, 0, sc.cos, 0}, {0, 0, 0, 1}};
}

KyMatrix KyMatrix::rotationZ(float angle) {
    KySinCos sc = fastSinCos(angle);
    return {{sc.cos, sc.sin, 0, 0}, {-sc.sin, sc.cos, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
}

// Multiplying on the right also swings the translation row around the parent's origin. The local
// versions below multiply on the left and leave the translation where it was.
void KyMatrix::rotateZ(float angle) { *this = *this * rotationZ(angle); }
void KyMatrix::rotateXLocal(float angle) { *this = rotationX(angle) * *this; }
void KyMatrix::rotateYLocal(float angle) { *this = rotationY(angle) * *this; }
void KyMatrix::rotateZLocal(float angle) { *this = rotationZ(angle) * *this; }

void KyMatrix::setEulerAngles(const KyVector3& angles) {
    KySinCos x = fastSinCos(angles.x), y = fastSinCos(angles.y), z = fastSinCos(angles.z);
    float sx = x.sin, cx = x.cos, sy = y.sin, cy = y.cos, sz = z.sin, cz = z.cos;
    // Both x and z are read back from elements scaled by cos(y), so they can no longer be told
    // apart when y reaches a quarter turn.
    setRow(0, KyVector3(cz * cy, sz * cy, -sy), 0.0f);
    setRow(1, KyVector3(cz * sx * sy - sz * cx, sz * sx * sy + cz * cx, cy * sx), 0.0f);
    setRow(2, KyVector3(cz * cx * sy + sz * sx, sz * cx * sy - cz * sx, cy * cx), 0.0f);
    setRow(3, KyVector3(0, 0, 0), 1.0f);
}

void KyMatrix::setAxisRotation(const KyVector3& axis, float angle) {
    KySinCos sc = fastSinCos(angle);
    // A non-unit axis would scale and skew the rows, because nothing here normalises it.
    float s = sc.sin, c = sc.cos, t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    setRow(0, KyVector3(t * x * x + c, t * x * y + s * z, t * x * z - s * y), 0.0f);
    setRow(1, KyVector3(t * x * y - s * z, t * y * y + c, t * y * z + s * x), 0.0f);
    setRow(2, KyVector3(t * x * z + s * y, t * y * z - s * x, t * z * z + c), 0.0f);
    setRow(3, KyVector3(0, 0, 0), 1.0f);
}
