#pragma once
// Runs achievement rules on demand: "CheckLevel" the maximum-level
// achievements, "CheckBoatUpgrades" the fully-upgraded-boats one.
// Main thread only.
#include "KyEntity.h"

class KyScriptComponent;

class KyCheckAchievementsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCheckAchievementsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyScriptComponent* getScript() const { return m_script; }

private:
    KyScriptComponent* m_script;
};
