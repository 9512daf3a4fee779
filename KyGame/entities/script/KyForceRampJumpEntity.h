#pragma once
// "Trigger" with a boat raises its hull's ramp-jump flag, as a ramp's top
// surface does.
#include "KyEntity.h"

class KyScriptComponent;

class KyForceRampJumpEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyForceRampJumpEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
