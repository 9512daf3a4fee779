#pragma once
// Timed rotation curve through records {x, y, z, w, time} (unit
// quaternions): squad segments between the inner records, the first and the
// last record only shaping the end controls. Each quaternion is flipped
// towards its predecessor first, so the curve turns the short way. Needs at
// least 4 records with non-decreasing times.
#include "KyArray.h"
#include "KyQuaternion.h"

class KyRotationCurve {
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
    KyQuaternion getRotationAtTime(float time) const;

private:
    struct Segment {
        KyQuaternion q0, q1, a, b;
        float startTime, endTime, invDuration;
    };

    KyArray<Segment> m_segments;
};
