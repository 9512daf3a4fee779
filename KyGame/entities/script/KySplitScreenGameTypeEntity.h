#pragma once
// Chooses how a split-screen race is scored: "FreeForAll" player by
// player, "TeamRace" by teams.
#include "KyEntity.h"

class KyScriptComponent;

class KySplitScreenGameTypeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySplitScreenGameTypeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onFreeForAll(const KyParams& params);
    KyRetVal onTeamRace(const KyParams& params);

    KyScriptComponent* m_script;
};
