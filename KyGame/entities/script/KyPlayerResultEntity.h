#pragma once
// "Trigger" fires the player's place: "1", "2", "3" or "4+"; nothing
// without a player's boat.
#include "KyEntity.h"

class KyScriptComponent;

class KyPlayerResultEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyPlayerResultEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
};
