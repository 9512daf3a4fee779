#pragma once
// A smooth position curve through timed samples: one cubic Hermite segment
// per pair of inner samples, tangents from the neighbours on either side
// scaled by the sample times, so the velocity is continuous at every inner
// sample even with uneven spacing. The first and last sample only shape the
// tangents; buildWithEnds makes them up. Arc lengths are tabulated at build
// time for walking the curve by distance.
//
// Samples with equal times give a segment of zero length: it evaluates to
// its later sample with zero velocity, and a tangent whose time span is zero
// is zero, so no division by zero reaches a position.
#include "KyArray.h"
#include "KyVector3.h"

#include <cstdint>

class KyPosSpline {
public:
    struct Sample {
        KyVector3 position;
        float time = 0.0f;
    };

    struct Segment {
        float t0, t1;
        float invDuration;  // 0 for a segment of zero length
        KyVector3 a, b, c, d;

        // Position at local parameter u: ((d u + c) u + b) u + a.
        KyVector3 evaluate(float u) const { return ((d * u + c) * u + b) * u + a; }
        KyVector3 derivative(float u) const { return ((d * (3.0f * u) + c * 2.0f) * u) + b; }
        // Length from 0 to u, five-point Gauss-Legendre.
        float arcLength(float u) const;
    };

    // False (the spline unchanged) with fewer than 4 samples; otherwise
    // n - 3 segments and the length table.
    bool build(const Sample* samples, int32_t count);
    // Overwrites samples 0 and n - 1 (1 .. n - 2 are real), then builds. A
    // zero start or end gives zero velocity at the first or last real sample.
    bool buildWithEnds(Sample* samples, int32_t count, bool zeroStart, bool zeroEnd);
    void clear();

    bool isBuilt() const { return m_built; }
    int32_t getSegmentCount() const { return m_segments.size(); }
    const Segment& getSegment(int32_t i) const { return m_segments[i]; }
    float getTotalLength() const { return m_totalLength; }
    float getSegmentStartLength(int32_t i) const { return m_lengths[i]; }

    // Position and velocity (per second, times `rate`) on segment i at time
    // t, not clamped to the segment.
    void evaluateSegment(int32_t i, float t, float rate, KyVector3& position, KyVector3& velocity) const;
    KyVector3 getPositionAtTime(float t) const;
    // The segment and local parameter at arc length s along the curve.
    void findDistance(float s, int32_t& segment, float& u) const;
    KyVector3 getPositionAtDistance(float s) const;

private:
    void findTime(float t, int32_t& segment, float& u) const;

    KyArray<Segment> m_segments;
    KyArray<float> m_lengths;
    float m_totalLength = 0.0f;
    bool m_built = false;
};
