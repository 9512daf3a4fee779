/*
 * Interpolates rotations and converts them to and from matrices, axis and angle, and Euler angles.
 * Both slerps reduce to the weighted sum in blend once they have dealt with the angles it cannot
 * divide by, and squad nests three of them. Euler angles go through the matrix form in both
 * directions.
 */
#include "KyQuaternion.h"

#include "KyFastTrig.h"
#include "KyMathUtil.h"

#include <cmath>

namespace {

// theta must stay clear of 0 and pi, where the divisor vanishes. For theta 1 and t 0.5 both
// weights are 0.479 / 0.841, about 0.57.
KyQuaternion blend(const KyQuaternion& q0, const KyQuaternion& q1, float theta, float t) {
    float s = fastSin(theta);
    float w0 = fastSin(theta - theta * t) / s;
    float w1 = fastSin(theta * t) / s;
    return q0 * w0 + q1 * w1;
}
}  // namespace

KyQuaternion KyQuaternion::slerp(const KyQuaternion& q0, const KyQuaternion& q1, float t) {
    float d = q0.dot(q1);
    KyQuaternion start = q0;
    // q and -q are the same rotation, so flipping one end keeps theta within pi/2.
    if (d < 0.0f) {
        d = -d;
        start = -q0;
    }
    float theta = std::acos(d < 1.0f ? d : 1.0f);
    if (theta > kFloatEpsilon) return blend(start, q1, theta, t);
    return q0;
}

KyQuaternion KyQuaternion::slerpNoFlip(const KyQuaternion& q0, const KyQuaternion& q1, float t) {
    float d = q0.dot(q1);
    float theta = std::acos(d < 1.0f ? d : 1.0f);
    // d has no lower clamp: below -1 acos gives NaN, which the negated comparison catches.
    if (!(theta > kFloatEpsilon) || theta >= 3.1415925f) return q0;
    return blend(q0, q1, theta, t);
}

KyQuaternion KyQuaternion::squad(const KyQuaternion& q0, const KyQuaternion& q1, const KyQuaternion& a,
                                 const KyQuaternion& b, float t) {
    // The outer weight is 0 at both ends and peaks at 0.5 for t = 0.5, so a and b bend the path
    // without moving its end points.
    return slerp(slerpNoFlip(q0, q1, t), slerpNoFlip(a, b, t), 2.0f * t * (1.0f - t));
}

KyQuaternion KyQuaternion::fromRotationMatrix(const KyMatrix& mat) {
    const float(*m)[4] = mat.m;
    KyQuaternion q;
    float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m[2][1] - m[1][2]) * s;
        q.y = (m[0][2] - m[2][0]) * s;
        q.z = (m[1][0] - m[0][1]) * s;
        return q;
    }
    // Starting from the largest diagonal element keeps the root well above zero. A half turn about
    // z has diagonal (-1, -1, 1), so i = 2, s = 2 and the result is (0, 0, 1, 0).
    int i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    static const int kNext[3] = {1, 2, 0};
    int j = kNext[i], k = kNext[j];
    float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    float v[3];
    v[i] = s * 0.5f;
    s = 0.5f / s;
    q.w = (m[k][j] - m[j][k]) * s;
    v[j] = (m[i][j] + m[j][i]) * s;
    v[k] = (m[i][k] + m[k][i]) * s;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    return q;
}

KyMatrix KyQuaternion::toRotationMatrix() const {
    KyMatrix r;
    r.setRow(0, KyVector3(1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)), 0.0f);
    r.setRow(1, KyVector3(2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)), 0.0f);
    r.setRow(2, KyVector3(2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)), 0.0f);
    r.setRow(3, KyVector3(0, 0, 0), 1.0f);
    return r;
}

void KyQuaternion::toAxisAngle(KyVector3& axis, float& angle) const {
    KyVector3 v(x, y, z);
    if (v.lengthSquared() > kFloatEpsilon) {
        axis = v / v.length();
        // Reversing the axis together with the fabs below amounts to using -q, so the angle stays
        // within pi: w = -0.5 gives 2pi/3.
        if (w < 0.0f) axis = -axis;
        float aw = std::fabs(w);
        angle = 2.0f * std::acos(aw < 1.0f ? aw : 1.0f);
    } else {
        axis = KyVector3(0, 0, 1);
        angle = 0.0f;
    }
}

KyQuaternion KyQuaternion::fromEulerAngles(const KyVector3& angles) {
    return fromRotationMatrix(KyMathUtil::eulerAnglesToMatrix(angles));
}

KyVector3 KyQuaternion::toEulerAngles() const { return KyMathUtil::matrixToEulerAngles(toRotationMatrix()); }
