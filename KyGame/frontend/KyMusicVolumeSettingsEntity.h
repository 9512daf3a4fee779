#pragma once
// The slider of "Settings/MusicVolume", the music's volume, one to one.
// Main thread only.
#include "KySliderEntity.h"

class KyMusicVolumeSettingsEntity : public KySliderEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/MusicVolume";

    KyMusicVolumeSettingsEntity() : KySliderEntity(0.0f) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    float getValue() override;
    void setValue(float value) override;
};
