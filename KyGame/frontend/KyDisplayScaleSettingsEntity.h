#pragma once
// The display-scale slider: the composer's render scale 0.5 to 1.0 over
// the slider's 0 to 1, applied after a second of stillness. Main thread
// only.
#include "KySliderEntity.h"

class KyDisplayScaleSettingsEntity : public KySliderEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Composer/DisplayScale";

    KyDisplayScaleSettingsEntity() : KySliderEntity(1.0f) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float getValue() override;
    void setValue(float value) override;
};
