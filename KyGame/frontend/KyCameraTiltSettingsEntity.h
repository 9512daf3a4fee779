#pragma once
// The check box of "Settings/CameraTilt": the camera leans with
// accelerometer steering. Main thread only.
#include "KyCheckBoxBaseEntity.h"

class KyCameraTiltSettingsEntity : public KyCheckBoxBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/CameraTilt";

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool getValue() override;
    void setValue(bool value) override;
};
