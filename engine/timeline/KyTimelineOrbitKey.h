#pragma once
// An orbit key: "Distance" from the focus, "Yaw" about Z from +X toward +Y,
// "Pitch" from +Z (90 degrees is level with the focus).
#include "KyTimelineKey.h"

class KyTimelineOrbitKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineOrbitKey(); }
    KyTimelineOrbitKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float distance = 10.0f;
    float yaw = 0.0f;           // radians
    float pitch = 1.5707964f;   // radians
};
