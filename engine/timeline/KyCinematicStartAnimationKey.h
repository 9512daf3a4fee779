#pragma once
// "Start": from its time on, the animation track plays its clip from
// "Start Time", at "Time Factor" times real speed, looping or not.
#include "KyTimelineKey.h"

class KyCinematicStartAnimationKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicStartAnimationKey(); }

    KyCinematicStartAnimationKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float startTime = 0.0f;
    float timeFactor = 1.0f;
    bool looping = false;
};
