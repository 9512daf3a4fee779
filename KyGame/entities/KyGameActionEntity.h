#pragma once
// Base of the script nodes that do one thing to the game when their
// "Trigger" input fires: the input hands the params that reached it to
// onTrigger and returns its result. Main thread only.
#include "KyEntity.h"
#include "KyParams.h"

class KyScriptComponent;

class KyGameActionEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGameActionEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual KyRetVal onTrigger(const KyParams& params) = 0;

    KyScriptComponent* getScript() const { return m_script; }

protected:
    KyScriptComponent* m_script;
};
