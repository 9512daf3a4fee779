#pragma once
// Turns its layer to face its direction of travel: the flight frame looks
// along the layer's latest non-zero linear velocity (or, until there is one,
// the direction its position tracks give over the first hundredth of a
// second), with +Z as the up hint; the rotation keys are Euler offsets from
// that frame, splined like "Cubic Euler". The direction persists across
// advances and starts.
#include "KyCubicPosSpline.h"
#include "KyTimelineMotionSwitches.h"
#include "KyTimelineRotTrack.h"
#include "KyVector3.h"

class KyTimelineRotFlightTrack : public KyTimelineRotTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineRotFlightTrack(); }

    KyTimelineRotFlightTrack();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onAdvance(float time) override;

    const KyVector3& getFlightDirection() const { return m_direction; }

    KyTimelineMotionSwitches switches;

private:
    KyCubicPosSpline m_spline;
    KyVector3 m_singleOffset;
    KyVector3 m_direction;
};
