#pragma once
// The check box of "Settings/GamePadAutoThrottle": automatic throttle
// under game pad control. Main thread only.
#include "KyCheckBoxBaseEntity.h"

class KyAutoThrottleGamePadSettingsEntity : public KyCheckBoxBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/GamePadAutoThrottle";

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool getValue() override;
    void setValue(bool value) override;
};
