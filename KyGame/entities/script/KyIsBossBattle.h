#pragma once
// "Trigger" fires "True" in a boss battle, else "False".
#include "KyEntity.h"

class KyScriptComponent;

class KyIsBossBattle : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyIsBossBattle();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
