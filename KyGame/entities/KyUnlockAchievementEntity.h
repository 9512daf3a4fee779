#pragma once
// "Unlock" unlocks the achievement numbered "Achievement" (its "ID" in the
// "Achievements" sheet) through the game services. Main thread only.
#include "KyEntity.h"

#include <cstdint>

class KyScriptComponent;

class KyUnlockAchievementEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUnlockAchievementEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyScriptComponent* getScript() const { return m_script; }

    int32_t achievement = 0;

private:
    KyScriptComponent* m_script;
};
