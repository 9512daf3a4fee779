#pragma once
// "Blend": the animation track's blend weight at its time; the weight runs
// linearly between consecutive Blend keys and holds before the first and
// after the last.
#include "KyTimelineKey.h"

class KyCinematicBlendAnimationKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicBlendAnimationKey(); }

    KyCinematicBlendAnimationKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float weight = 0.0f;
};
