/*
 * Builds a smooth rotation curve and samples it by time. build aligns the signs of the
 * quaternions, derives a control point at each inner record from its two neighbours, and stores
 * self-contained segments. getRotationAtTime then picks the segment that holds the time and hands
 * it to squad.
 */
#include "KyRotationCurve.h"

#include <cmath>
#include <vector>

namespace {
// Hamilton product and the unit-quaternion log and exp used for the squad
// control points.
KyQuaternion mul(const KyQuaternion& a, const KyQuaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

KyQuaternion conjugate(const KyQuaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

KyQuaternion logUnit(const KyQuaternion& q) {
    float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    float angle = std::atan2(s, w);
    float k = s > 1e-7f ? angle / s : 1.0f;
    return {q.x * k, q.y * k, q.z * k, 0.0f};
}

KyQuaternion expPure(const KyQuaternion& v) {
    float angle = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    float k = angle > 1e-7f ? std::sin(angle) / angle : 1.0f;
    return {v.x * k, v.y * k, v.z * k, std::cos(angle)};
}

// Control point of q between its neighbours.
KyQuaternion control(const KyQuaternion& prev, const KyQuaternion& q, const KyQuaternion& next) {
    // The conjugate equals the inverse for unit quaternions only. With neighbours turned equally
    // far either way about one axis, the two logs cancel and the control point is q itself.
    KyQuaternion inv = conjugate(q);
    KyQuaternion l = logUnit(mul(inv, next)) + logUnit(mul(inv, prev));
    return mul(q, expPure(l * -0.25f));
}
}  // namespace

bool KyRotationCurve::build(const Record* records, int32_t count) {
    clear();
    if (!records || count < 4) return false;
    std::vector<KyQuaternion> q(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        q[i] = {records[i].x, records[i].y, records[i].z, records[i].w};
        // Compares with the predecessor after its own flip, so the choice of sign carries along
        // the whole chain. slerpNoFlip inside squad relies on it.
        if (i > 0 && q[i].dot(q[i - 1]) < 0.0f) q[i] = -q[i];
    }
    m_segments.reserve(count - 3);
    // The last k keeps q[k + 2] in range: 5 records give segments for k = 1 and 2.
    for (int32_t k = 1; k <= count - 3; ++k) {
        Segment s;
        s.q0 = q[k];
        s.q1 = q[k + 1];
        s.a = control(q[k - 1], q[k], q[k + 1]);
        s.b = control(q[k], q[k + 1], q[k + 2]);
        s.startTime = records[k].time;
        s.endTime = records[k + 1].time;
        float dt = s.endTime - s.startTime;
        s.invDuration = dt > 0.0f ? 1.0f / dt : 0.0f;
        m_segments.push_back(s);
    }
    return true;
}

void KyRotationCurve::clear() { m_segments.clear(); }

KyQuaternion KyRotationCurve::getRotationAtTime(float time) const {
    if (m_segments.empty()) return {};
    const Segment& first = m_segments[0];
    if (time < first.startTime) return first.q0;
    const Segment& last = m_segments[m_segments.size() - 1];
    if (time >= last.endTime) return last.q1;
    // Takes the first segment ending after `time`, so a shared boundary belongs to the later
    // segment and zero-length segments are passed over.
    for (const Segment& s : m_segments)
        if (s.endTime > time)
            return KyQuaternion::squad(s.q0, s.q1, s.a, s.b, (time - s.startTime) * s.invDuration);
    // A NaN time fails each comparison above and ends here.
    return last.q1;
}
