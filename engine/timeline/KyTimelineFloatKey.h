#pragma once
// A float track key: "Value" and how it moves to the next key
// ("Interpolation": "Set", "Linear", "Smooth", "Sine").
#include "KyTimelineKey.h"

class KyTimelineFloatKey : public KyTimelineKey {
public:
    enum Interpolation : int32_t { kSet = 0, kLinear = 1, kSmooth = 2, kSine = 3 };

    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineFloatKey(); }
    KyTimelineFloatKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float value = 0.0f;
    int32_t interpolation = kLinear;
};
