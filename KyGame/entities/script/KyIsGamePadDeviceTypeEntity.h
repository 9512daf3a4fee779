#pragma once
// "Trigger" fires "True" when the device type of the pad last used is the
// node's "Type" ("UNKNOWN", "GAMEPAD", "SIMPLE_GAMEPAD", "REMOTE_CONTROL";
// empty matches none), else "False".
#include "KyEntity.h"
#include <string>

class KyScriptComponent;

class KyIsGamePadDeviceTypeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyIsGamePadDeviceTypeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
    std::string m_type;
};
