#pragma once
// The slider of "Settings/SteeringSensitivity", the steering range of
// accelerometer steering, one to one. Main thread only.
#include "KySliderEntity.h"

class KySteeringSensitivitySettingsEntity : public KySliderEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/SteeringSensitivity";

    KySteeringSensitivitySettingsEntity() : KySliderEntity(0.0f) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float getValue() override;
    void setValue(float value) override;
};
