#pragma once
// One career difficulty ("Level": "Easy" 0, "Normal" 1, "Hard" 2) on the
// difficulty screen: "Set" makes it the game manager's career difficulty,
// "Get" answers whether it is the current one. Main thread only.
#include "KyEntity.h"

#include <cstdint>

class KyScriptComponent;

class KyCareerDifficultySettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCareerDifficultySettingsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void apply();
    bool isCurrent() const;
    KyScriptComponent* getScript() const { return m_script; }

private:
    int32_t m_level = 1;
    KyScriptComponent* m_script;
};
