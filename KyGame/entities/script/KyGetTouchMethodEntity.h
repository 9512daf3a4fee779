#pragma once
// "Trigger" fires the touch method setting ("Settings/TouchMethod"): 0
// "Tilt", 1 "TouchA", 2 "TouchB"; any other value fires nothing.
#include "KyEntity.h"

class KyScriptComponent;

class KyGetTouchMethodEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGetTouchMethodEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
