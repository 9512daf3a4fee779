#pragma once
// A gate: "In" passes its params to "Out" while the switch is on.
// "Initially On" is the running state itself; "TurnOn" and "TurnOff" change
// it without firing.
#include "KyScriptEntity.h"

class KyOnOffSwitchEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyOnOffSwitchEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool isOn() const { return m_on; }

private:
    KyRetVal onIn(const KyParams& params);
    KyRetVal onTurnOn(const KyParams& params);
    KyRetVal onTurnOff(const KyParams& params);

    bool m_on = true;
};
