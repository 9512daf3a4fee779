/*
 * Builds a smooth curve through timed positions and samples it by time or by distance travelled.
 * Building turns the records into cubic Hermite segments with precomputed durations and running
 * lengths; both lookups then find a segment and evaluate it at a parameter u from 0 to 1. Record
 * times should not decrease, since the time lookup takes the first segment that ends later.
 */
#include "KyPositionCurve.h"

#include <cmath>

namespace {
// Five-point Gauss-Legendre on [0, 1].
constexpr float kGaussU[5] = {0.04691008f, 0.23076534f, 0.5f, 0.76923466f, 0.95308992f};
// The weights add up to 1, so a constant speed of 10 integrated to u = 0.5 gives 5.
constexpr float kGaussW[5] = {0.11846344f, 0.23931434f, 0.28444444f, 0.23931434f, 0.11846344f};

KyVector3 pos(const KyPositionCurve::Record& r) { return {r.x, r.y, r.z}; }

// Records with equal times would divide by zero; they get a zero tangent instead.
float ratio(float num, float den) { return den > 0.0f ? num / den : 0.0f; }
}  // namespace

bool KyPositionCurve::build(const Record* records, int32_t count) {
    clear();
    if (!records || count < 4) return false;
    m_segments.reserve(count - 3);
    float running = 0.0f;
    // The first and last records only shape the end tangents: 6 records give 3 segments, running
    // from record 1 to record 4.
    for (int32_t k = 1; k <= count - 3; ++k) {
        const Record& a = records[k - 1];
        const Record& b = records[k];
        const Record& c = records[k + 1];
        const Record& d = records[k + 2];
        Segment s;
        s.p0 = pos(b);
        s.p1 = pos(c);
        float dt = c.time - b.time;
        // The sum is c - a, rescaled from time to this segment's u. Times 0, 1 and 3 for a, b and
        // c give a factor of 2 / 3.
        s.m0 = ((pos(b) - pos(a)) + (pos(c) - pos(b))) * ratio(dt, c.time - a.time);
        s.m1 = ((pos(c) - pos(b)) + (pos(d) - pos(c))) * ratio(dt, d.time - b.time);
        s.startTime = b.time;
        s.endTime = c.time;
        s.invDuration = dt > 0.0f ? 1.0f / dt : 0.0f;
        s.length = arcLength(s, 1.0f);
        running += s.length;
        s.endLength = running;
        m_segments.push_back(s);
    }
    return true;
}

void KyPositionCurve::clear() { m_segments.clear(); }

KyVector3 KyPositionCurve::evaluate(const Segment& s, float u) {
    float u2 = u * u, u3 = u2 * u;
    return s.p0 * (2.0f * u3 - 3.0f * u2 + 1.0f) + s.m0 * (u3 - 2.0f * u2 + u) + s.p1 * (3.0f * u2 - 2.0f * u3) +
           s.m1 * (u3 - u2);
}

KyVector3 KyPositionCurve::derivative(const Segment& s, float u) {
    float u2 = u * u;
    return s.p0 * (6.0f * u2 - 6.0f * u) + s.m0 * (3.0f * u2 - 4.0f * u + 1.0f) + s.p1 * (6.0f * u - 6.0f * u2) +
           s.m1 * (3.0f * u2 - 2.0f * u);
}

float KyPositionCurve::arcLength(const Segment& s, float u) {
    float sum = 0.0f;
    // The sample points are squeezed into [0, u], and the final product with u restores the
    // interval's width.
    for (int i = 0; i < 5; ++i) sum += kGaussW[i] * derivative(s, kGaussU[i] * u).length();
    return sum * u;
}

KyVector3 KyPositionCurve::getPositionAtTime(float time) const {
    if (m_segments.empty()) return {};
    const Segment& first = m_segments[0];
    if (time < first.startTime) return first.p0;
    const Segment& last = m_segments[m_segments.size() - 1];
    if (time >= last.endTime) return last.p1;
    for (const Segment& s : m_segments)
        if (s.endTime > time) return evaluate(s, (time - s.startTime) * s.invDuration);
    return last.p1;
}

KyVector3 KyPositionCurve::getPositionAtLength(float length) const {
    if (m_segments.empty()) return {};
    if (length <= 0.0f) return m_segments[0].p0;
    int32_t i = 0;
    while (i < m_segments.size() - 1 && m_segments[i].endLength < length) ++i;
    const Segment& s = m_segments[i];
    // Distance into this segment: with lengths 4 and 6, a length of 7 lands in the second with
    // target 7 - 4 = 3, and the search starts at u = 0.5.
    float target = length - (s.endLength - s.length);
    if (target >= s.length) return s.p1;
    // Newton on arcLength(u) = target, kept inside [0, 1].
    float u = s.length > 0.0f ? target / s.length : 0.0f;
    // The derivative of arc length by u is the speed, hence err / speed. The cap ends the loop
    // when float rounding keeps the error above the tolerance.
    for (int step = 0; step < 32; ++step) {
        float err = arcLength(s, u) - target;
        if (std::fabs(err) < 1e-6f) break;
        float speed = derivative(s, u).length();
        if (!(speed > 0.0f)) break;
        u -= err / speed;
        if (u < 0.0f) u = 0.0f;
        if (u > 1.0f) u = 1.0f;
    }
    return evaluate(s, u);
}
