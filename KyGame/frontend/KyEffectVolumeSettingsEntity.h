#pragma once
// The slider of "Settings/EffectVolume", the game and UI sound buses'
// volume, one to one. Main thread only.
#include "KySliderEntity.h"

class KyEffectVolumeSettingsEntity : public KySliderEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/EffectVolume";

    KyEffectVolumeSettingsEntity() : KySliderEntity(0.0f) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float getValue() override;
    void setValue(float value) override;
};
