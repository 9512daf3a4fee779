#pragma once
// Turns its layer through its rotation keys: "Slerp" (shortest path between
// neighbouring keys, optionally eased over the key range, zero angular
// velocity) or "Cubic Euler" (a cubic spline over the Euler angles, each
// unwrapped to within half a turn of the key before, so 170 to -170 degrees
// turns 20 degrees). Sustain as for positions. Keys with equal times count
// as one, the later one's angles.
#include "KyCubicPosSpline.h"
#include "KyTimelineMotionSwitches.h"
#include "KyTimelineRotTrack.h"
#include "KyVector3.h"

class KyTimelineRotationTrack : public KyTimelineRotTrack {
public:
    enum CurveType : int32_t { kSlerp = 0, kCubicEuler = 1 };

    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineRotationTrack(); }

    KyTimelineRotationTrack();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onAdvance(float time) override;

    // Each angle moved by whole turns to lie in [previous - pi, previous + pi).
    static KyVector3 unwrap(const KyVector3& angles, const KyVector3& previous);
    // Adds the angle keys of `track` to `spline`, unwrapped, merging equal
    // times into the later key; answers how many spline keys there are.
    static int32_t fillEulerSpline(const KyTimelineTrack& track, KyCubicPosSpline& spline);
    static KyVector3 keyAngles(const KyTimelineTrack& track, int32_t i);

    int32_t curveType = kSlerp;
    KyTimelineMotionSwitches switches;

private:
    KyCubicPosSpline m_spline;
};
