#pragma once
// "Trigger" fires "NoCops" when the event is played without police, else
// "CopsActive".
#include "KyEntity.h"

class KyScriptComponent;

class KyNoCopsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyNoCopsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
