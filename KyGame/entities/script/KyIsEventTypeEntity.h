#pragma once
// "Trigger" fires "True" when the game data's "EventType" is the node's
// "Type", else "False".
#include "KyEntity.h"
#include <string>

class KyScriptComponent;

class KyIsEventTypeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyIsEventTypeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
    std::string m_type = "AttractEvent";
};
