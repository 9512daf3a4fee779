#pragma once
// Script query of the championship being played: "IsFinished" is true once
// the game data's "EventIndex" is the last of the championship's events
// (ChampDB <champName>/"Events"); always true for a championship the
// database lacks.
#include "KyEntity.h"

class KyScriptComponent;

class KyChampStateEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyChampStateEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onIsFinished(const KyParams& params);

    KyScriptComponent* m_script;
};
