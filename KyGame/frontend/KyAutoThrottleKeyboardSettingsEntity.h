#pragma once
// The check box of "Settings/KeyboardAutoThrottle": automatic throttle
// under keyboard control. Main thread only.
#include "KyCheckBoxBaseEntity.h"

class KyAutoThrottleKeyboardSettingsEntity : public KyCheckBoxBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/KeyboardAutoThrottle";

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool getValue() override;
    void setValue(bool value) override;
};
