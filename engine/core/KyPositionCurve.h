#pragma once
// Timed position curve through records {x, y, z, w, time}: one cubic Hermite
// segment between each pair of inner records, the first and last record
// only shaping the end tangents. w is carried, not interpolated. Needs at
// least 4 records with non-decreasing times; segments of zero duration
// evaluate at their start. Arc lengths come from Gauss quadrature.
#include "KyArray.h"
#include "KyVector3.h"

class KyPositionCurve {
public:
    struct Record {
        float x, y, z, w;
        float time;
    };

    // Replaces the curve. False, leaving it empty, with fewer than 4 records.
    bool build(const Record* records, int32_t count);
    void clear();
    bool isBuilt() const { return !m_segments.empty(); }

    // Clamped to the first segment's start and the last segment's end.
    KyVector3 getPositionAtTime(float time) const;
    // `length` in [0, getTotalLength()], clamped.
    KyVector3 getPositionAtLength(float length) const;
    float getTotalLength() const { return m_segments.empty() ? 0.0f : m_segments[m_segments.size() - 1].endLength; }
    float getStartTime() const { return m_segments.empty() ? 0.0f : m_segments[0].startTime; }
    float getEndTime() const { return m_segments.empty() ? 0.0f : m_segments[m_segments.size() - 1].endTime; }

private:
    struct Segment {
        KyVector3 p0, p1, m0, m1;
        float startTime, endTime, invDuration;
        float length, endLength;  // own arc length, running sum up to its end
    };

    static KyVector3 evaluate(const Segment& s, float u);
    static KyVector3 derivative(const Segment& s, float u);
    static float arcLength(const Segment& s, float u);

    KyArray<Segment> m_segments;
};
