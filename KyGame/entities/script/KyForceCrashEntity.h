#pragma once
// "Trigger" with a boat makes that boat crash (its driver's ragdoll) on its
// next decision tick.
#include "KyEntity.h"

class KyScriptComponent;

class KyForceCrashEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyForceCrashEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
