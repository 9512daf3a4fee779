#pragma once
// Script query of the player's level: "Get" answers the level the profile's
// experience reaches (0 without a profile).
#include "KyEntity.h"

class KyScriptComponent;

class KyGetLevelEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGetLevelEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onGet(const KyParams& params);

    KyScriptComponent* m_script;
};
