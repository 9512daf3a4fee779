#pragma once
// The online match's script hooks: "IsFirstGame" is true until the first
// track vote has come round, and "OnNetGameVotingClosed" fires
// "OnVotingClosed" with the event's params.
#include "KyEntity.h"

class KyScriptComponent;

class KyNetGameLogicEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyNetGameLogicEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onIsFirstGame(const KyParams& params);

    KyScriptComponent* m_script;
};
