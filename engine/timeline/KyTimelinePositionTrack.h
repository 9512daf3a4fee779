#pragma once
// Moves its layer through its position keys: "Linear" (optionally eased over
// the whole key range), "Cubic Spline" or "Basis Spline" (zero velocity at
// an end with "Ease In" / "Ease Out"). Before the first key and after the
// last it holds that key's position with "Pre Sustain" / "Post Sustain",
// otherwise it writes nothing. The curve is rebuilt at every start. Keys
// at one time leave a step, never a division by zero: right after that
// time the later key's position holds, at rest where the curve ends there.
#include "KyArray.h"
#include "KyCubicPosSpline.h"
#include "KyPosSpline.h"
#include "KyTimelineMotionSwitches.h"
#include "KyTimelinePosTrack.h"

class KyTimelineTransformLayer;

class KyTimelinePositionTrack : public KyTimelinePosTrack {
public:
    enum CurveType : int32_t { kLinear = 0, kCubicSpline = 1, kBasisSpline = 2 };

    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelinePositionTrack(); }

    KyTimelinePositionTrack();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onAdvance(float time) override;
    bool getPosition(float time, KyVector3& position) const override;

    // Position and velocity (per second) at a time; false when the track
    // gives none there.
    bool evaluate(float time, KyVector3& position, KyVector3& velocity) const;

    int32_t curveType = kLinear;
    KyTimelineMotionSwitches switches;

private:
    struct Point {
        KyVector3 position;
        float time;
    };
    KyVector3 keyPosition(int32_t i) const;
    bool evaluateLinear(float time, KyVector3& position, KyVector3& velocity) const;

    KyArray<Point> m_points;
    KyCubicPosSpline m_cubic;
    KyPosSpline m_basis;
    // The layer written, found at start.
    KyTimelineTransformLayer* m_target = nullptr;
};
