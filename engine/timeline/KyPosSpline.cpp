/*
 * Turns timed samples into cubic segments and answers queries by time or by distance. build()
 * computes each segment's coefficients from four neighbouring samples, then sums segment lengths
 * into a table with one more entry than there are segments. Time queries find a segment through
 * its end times; distance queries use the table and then refine the local parameter. The queries
 * index the arrays unchecked, so a successful build must come first.
 */
#include "KyPosSpline.h"

#include <cmath>

namespace {
// Sample points and weights for the interval 0 to 1. The weights sum to 1, so arcLength() only has
// to scale the weighted mean speed by u.
constexpr float kNodes[5] = {0.046910077f, 0.23076534f, 0.5f, 0.76923466f, 0.95308992f};
constexpr float kWeights[5] = {0.11846344f, 0.23931433f, 0.28444445f, 0.23931433f, 0.11846344f};

// span / whole, 0 when the whole span is empty.
float spanRatio(float span, float whole) { return whole > 0.0f ? span / whole : 0.0f; }

// A vector too short to normalise comes back as it is. Its projection term in buildWithEnds() is
// then practically zero, and nothing is divided by zero.
KyVector3 normalisedOrUnscaled(const KyVector3& v) {
    const float length = v.length();
    return length - 1.1920929e-7f < 0.0f ? v : v / length;
}
}  // namespace

float KyPosSpline::Segment::arcLength(float u) const {
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k) sum += kWeights[k] * derivative(kNodes[k] * u).length();
    return u * sum;
}

bool KyPosSpline::build(const Sample* samples, int32_t count) {
    if (!samples || count < 4) return false;
    KyArray<Segment> segments;
    segments.reserve(count - 3);
    for (int32_t j = 0; j + 3 < count; ++j) {
        const Sample& A = samples[j];
        const Sample& B = samples[j + 1];
        const Sample& C = samples[j + 2];
        const Sample& D = samples[j + 3];
        const float duration = C.time - B.time;
        const KyVector3 delta = C.position - B.position;
        // Tangents are per unit of u, not per second, hence the scaling by this segment's share of
        // the wider span. With times 0, 1, 3, 4 and x = 0, 1, 3, 4, both ratios are 2/3 and both
        // tangents 3 * 2/3 = 2, so c and d vanish and the speed is a steady 1 per second.
        const KyVector3 m1 = (C.position - A.position) * spanRatio(duration, C.time - A.time);
        const KyVector3 m2 = (D.position - B.position) * spanRatio(duration, D.time - B.time);
        Segment s;
        s.t0 = B.time;
        s.t1 = C.time;
        s.invDuration = duration > 0.0f ? 1.0f / duration : 0.0f;
        s.a = B.position;
        s.b = m1;
        // Chosen so that u = 1 gives exactly C: a + b + c + d = B + delta, with derivative m2
        // there.
        s.c = delta * 3.0f - m1 * 2.0f - m2;
        s.d = delta * -2.0f + m1 + m2;
        segments.push_back(s);
    }
    // Replaced only now, so the early return above leaves an existing curve intact.
    m_segments = std::move(segments);
    m_lengths.resize(m_segments.size() + 1);
    m_lengths[0] = 0.0f;
    for (int32_t j = 0; j < m_segments.size(); ++j) m_lengths[j + 1] = m_lengths[j] + m_segments[j].arcLength(1.0f);
    m_totalLength = m_lengths[m_segments.size()];
    m_built = true;
    return true;
}

bool KyPosSpline::buildWithEnds(Sample* samples, int32_t count, bool zeroStart, bool zeroEnd) {
    if (!samples || count < 4) return false;
    Sample* P = samples;
    if (zeroStart) {
        // With the outer sample equal to P[2], the first segment's C - A is zero and so is its
        // start tangent. The mirrored time keeps the samples in order.
        P[0].position = P[2].position;
        P[0].time = P[1].time - (P[2].time - P[1].time);
    } else {
        const KyVector3 e = normalisedOrUnscaled(P[2].position - P[1].position);
        const KyVector3 v = P[3].position - P[2].position;
        P[0].position = P[1].position + v - e * dot(v, e);
        P[0].time = P[1].time - (P[3].time - P[2].time);
    }
    const int32_t N = count - 1;
    if (zeroEnd) {
        // The same trick at the other end: D equals B in the last segment, which makes its end
        // tangent zero.
        P[N].position = P[N - 2].position;
        P[N].time = P[N - 1].time + (P[N - 1].time - P[N - 2].time);
    } else {
        const KyVector3 e = normalisedOrUnscaled(P[N - 2].position - P[N - 1].position);
        const KyVector3 v = P[N - 3].position - P[N - 2].position;
        P[N].position = P[N - 1].position + v - e * dot(v, e);
        P[N].time = P[N - 1].time + (P[N - 2].time - P[N - 3].time);
    }
    return build(samples, count);
}

void KyPosSpline::clear() {
    m_segments = KyArray<Segment>();
    m_lengths = KyArray<float>();
    m_totalLength = 0.0f;
    m_built = false;
}

void KyPosSpline::evaluateSegment(int32_t i, float t, float rate, KyVector3& position, KyVector3& velocity) const {
    const Segment& s = m_segments[i];
    if (s.invDuration == 0.0f) {
        position = s.evaluate(1.0f);
        velocity = KyVector3();
        return;
    }
    const float u = (t - s.t0) * s.invDuration;
    position = s.evaluate(u);
    // The chain rule turns the derivative per u into one per second: a two-second segment has
    // invDuration 0.5.
    velocity = s.derivative(u) * (s.invDuration * rate);
}

void KyPosSpline::findTime(float t, int32_t& segment, float& u) const {
    const int32_t n = m_segments.size();
    if (t <= m_segments[0].t0) {
        segment = 0;
        u = 0.0f;
        return;
    }
    if (t >= m_segments[n - 1].t1) {
        segment = n - 1;
        u = 1.0f;
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        // The strict comparison skips segments of zero length: at their shared time the following
        // segment is chosen, with u = 0.
        if (m_segments[i].t1 > t) {
            segment = i;
            u = (t - m_segments[i].t0) * m_segments[i].invDuration;
            return;
        }
    }
    // A NaN time fails every comparison above and ends here, at the end of the curve.
    segment = n - 1;
    u = 1.0f;
}

KyVector3 KyPosSpline::getPositionAtTime(float t) const {
    int32_t i = 0;
    float u = 0.0f;
    findTime(t, i, u);
    const Segment& s = m_segments[i];
    return s.evaluate(s.invDuration == 0.0f ? 1.0f : u);
}

void KyPosSpline::findDistance(float s, int32_t& segment, float& u) const {
    const int32_t n = m_segments.size();
    if (s <= 0.0f) {
        segment = 0;
        u = 0.0f;
        return;
    }
    if (s >= m_totalLength) {
        segment = n - 1;
        u = 1.0f;
        return;
    }
    int32_t i = 0;
    while (i < n - 1 && s > m_lengths[i + 1]) ++i;
    // With table entries 0, 4, 10 and s = 7, this is segment 1 with r = 3 and span = 6, so the
    // search starts at u = 0.5. A distance exactly on a boundary stays in the earlier segment.
    segment = i;
    const float r = s - m_lengths[i];
    const float span = m_lengths[i + 1] - m_lengths[i];
    u = span > 0.0f ? r / span : 0.0f;
    const Segment& seg = m_segments[i];
    // Newton's method: the slope of arc length over u is the speed, so each round divides the
    // length error by it. The round limit bounds the loop when rounding keeps the error above the
    // tolerance, and zero speed ends it before a division by zero.
    for (int round = 0; round < 32; ++round) {
        const float L = seg.arcLength(u);
        if (std::fabs(L - r) <= 1e-6f) break;
        const float speed = seg.derivative(u).length();
        if (!(speed > 0.0f)) break;
        u -= (L - r) / speed;
    }
}

KyVector3 KyPosSpline::getPositionAtDistance(float s) const {
    int32_t i = 0;
    float u = 0.0f;
    findDistance(s, i, u);
    return m_segments[i].evaluate(u);
}
