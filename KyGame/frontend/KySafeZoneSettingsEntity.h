#pragma once
// The safe-zone slider: the share of the screen that the UI takes, 0.9
// to 1.0 over the slider's 0 to 1. The setting is not saved. Main thread
// only.
#include "KySliderEntity.h"

class KySafeZoneSettingsEntity : public KySliderEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Gfx/SafeZone";

    KySafeZoneSettingsEntity() : KySliderEntity(0.0f) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float getValue() override;
    void setValue(float value) override;
};
