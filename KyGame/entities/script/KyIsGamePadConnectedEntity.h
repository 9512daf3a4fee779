#pragma once
// "Trigger" fires "True" once a game pad has taken over the control method,
// else "False".
#include "KyEntity.h"

class KyScriptComponent;

class KyIsGamePadConnectedEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyIsGamePadConnectedEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
