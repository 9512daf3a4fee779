#pragma once
// A smooth rotation curve through timed unit quaternions: squad segments
// between the inner samples, with inner controls weighted by the sample
// times; the first and last sample only shape the controls. Build flips each
// sample into its predecessor's hemisphere (in place), so the curve turns
// the short way. A segment of zero length evaluates to its later rotation.
#include "KyArray.h"
#include "KyQuaternion.h"

#include <cstdint>

class KyRotSpline {
public:
    struct Sample {
        KyQuaternion rotation;
        float time = 0.0f;
    };

    struct Segment {
        float t0, t1;
        float invDuration;  // 0 for a segment of zero length
        KyQuaternion q1, s1, s2, q2;
    };

    // False (unchanged) with fewer than 4 samples; may negate samples.
    bool build(Sample* samples, int32_t count);
    void clear();
    bool isBuilt() const { return m_built; }
    int32_t getSegmentCount() const { return m_segments.size(); }
    const Segment& getSegment(int32_t i) const { return m_segments[i]; }
    KyQuaternion getRotationAtTime(float t) const;

private:
    KyArray<Segment> m_segments;
    bool m_built = false;
};
