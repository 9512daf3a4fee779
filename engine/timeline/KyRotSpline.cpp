/*
 * Builds squad segments from timed rotations and evaluates them by time. build() first aligns the
 * quaternion signs, then takes logarithms of the steps between neighbours, blends them by time
 * into the inner controls, and stores one segment per inner pair. Evaluation picks a segment and
 * clamps outside the curve; it needs a successful build first, since it reads the first segment
 * unchecked.
 */
#include "KyRotSpline.h"

#include "KyFastTrig.h"

#include <cmath>

namespace {
struct RotVec {
    float x, y, z;
};

KyQuaternion multiply(const KyQuaternion& a, const KyQuaternion& b) {
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// The conjugate, which is the inverse only for unit quaternions.
KyQuaternion inverse(const KyQuaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

RotVec logOf(const KyQuaternion& q) {
    // Rounding can push w slightly past 1, where acos would return NaN.
    const float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    const float theta = std::acos(w);
    const float s = fastSin(theta);
    if (s == 0.0f) return {0.0f, 0.0f, 0.0f};
    const float k = theta / s;
    return {q.x * k, q.y * k, q.z * k};
}

// Undoes logOf(): the vector's length is half the rotation angle, its direction the axis.
KyQuaternion expOf(const RotVec& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) return KyQuaternion();
    const KySinCos sc = fastSinCos(length);
    const float k = sc.sin / length;
    return {v.x * k, v.y * k, v.z * k, sc.cos};
}

float rotSpanRatio(float span, float whole) { return whole > 0.0f ? span / whole : 0.0f; }
}  // namespace

bool KyRotSpline::build(Sample* samples, int32_t count) {
    if (!samples || count < 4) return false;
    // Runs front to back, so each sample is compared with a predecessor that may itself have been
    // flipped. Both signs mean the same rotation, but non-negative dots keep every step at 180
    // degrees or less.
    for (int32_t k = 1; k < count; ++k)
        if (!(samples[k - 1].rotation.dot(samples[k].rotation) >= 0.0f)) samples[k].rotation = -samples[k].rotation;
    KyArray<Segment> segments;
    segments.reserve(count - 3);
    for (int32_t j = 0; j + 3 < count; ++j) {
        const KyQuaternion& A = samples[j].rotation;
        const KyQuaternion& B = samples[j + 1].rotation;
        const KyQuaternion& C = samples[j + 2].rotation;
        const KyQuaternion& D = samples[j + 3].rotation;
        const float tA = samples[j].time, tB = samples[j + 1].time, tC = samples[j + 2].time,
                    tD = samples[j + 3].time;
        const RotVec L0 = logOf(multiply(B, inverse(A)));
        const RotVec L1 = logOf(multiply(C, inverse(B)));
        const RotVec L2 = logOf(multiply(D, inverse(C)));
        const float R1 = rotSpanRatio(tC - tB, tC - tA);
        const float R2 = rotSpanRatio(tC - tB, tD - tB);
        // Zero when the turn rate is constant, even with uneven times: for times 0, 1, 3 and steps
        // 0.1 and 0.2, R1 is 2/3 and 2/3 * 0.3 - 0.2 = 0, so the control is B itself. Even spacing
        // gives (L0 - L1) / 4.
        const RotVec e1{0.5f * (R1 * (L0.x + L1.x) - L1.x), 0.5f * (R1 * (L0.y + L1.y) - L1.y),
                     0.5f * (R1 * (L0.z + L1.z) - L1.z)};
        const RotVec e2{0.5f * (L1.x - R2 * (L1.x + L2.x)), 0.5f * (L1.y - R2 * (L1.y + L2.y)),
                     0.5f * (L1.z - R2 * (L1.z + L2.z))};
        Segment s;
        s.t0 = tB;
        s.t1 = tC;
        s.invDuration = tC - tB > 0.0f ? 1.0f / (tC - tB) : 0.0f;
        s.q1 = B;
        s.q2 = C;
        // The offset multiplies from the left because the steps were taken as C * inverse(B);
        // swapping the factors would turn about the wrong axes.
        s.s1 = multiply(expOf(e1), B);
        s.s2 = multiply(expOf(e2), C);
        segments.push_back(s);
    }
    m_segments = std::move(segments);
    m_built = true;
    return true;
}

void KyRotSpline::clear() {
    m_segments = KyArray<Segment>();
    m_built = false;
}

KyQuaternion KyRotSpline::getRotationAtTime(float t) const {
    const int32_t n = m_segments.size();
    // Starts from the end of the curve, which remains the answer for times at or past the last
    // segment.
    int32_t i = n - 1;
    float u = 1.0f;
    if (t <= m_segments[0].t0) {
        i = 0;
        u = 0.0f;
    } else if (t < m_segments[n - 1].t1) {
        for (int32_t k = 0; k < n; ++k)
            if (m_segments[k].t1 > t) {
                i = k;
                u = (t - m_segments[k].t0) * m_segments[k].invDuration;
                break;
            }
    }
    const Segment& s = m_segments[i];
    if (s.invDuration == 0.0f) return s.q2;
    return KyQuaternion::squad(s.q1, s.q2, s.s1, s.s2, u);
}
