#pragma once
// A note key that shakes the camera actor of its layer: sends "Shake" with
// its time, "Magnitude", "Duration" (full amplitude), "Falloff Time" (linear
// fade to zero) and "Frequency" (radians per second). Other actors ignore it.
#include "KyTimelineSimpleNoteKey.h"

class KyCinematicCameraShake : public KyTimelineSimpleNoteKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyCinematicCameraShake(); }

    KyCinematicCameraShake();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void fire() override;

    float magnitude = 0.25f;
    float duration = 0.0f;
    float falloffTime = 1.0f;
    float frequency = 50.0f;
};
