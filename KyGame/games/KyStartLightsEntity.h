#pragma once
// Script sources of the race's start. KyStartLightsEntity has one output
// per step of ConstantDB "StartLightSequence" (named by the step's "Event",
// in array order) and, from post-load to pre-release, fires the one named
// by each "OnStartLightSequence" the game broadcasts; a step it has no
// output for fires nothing. KyOnPreGameEnterEntity fires "Trigger" at every
// "OnPreGameEnter" (the game entering its pre-game state) for as long as it
// exists. Main thread only.
#include "KyEntity.h"

class KyJsonContainer;
class KyScriptComponent;

class KyStartLightsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // The outputs come from the game's ConstantDB (none without it).
    KyStartLightsEntity();
    // The outputs come from `constants` (the ConstantDB document).
    explicit KyStartLightsEntity(const KyJsonContainer& constants);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    KyScriptComponent* getScript() const { return m_script; }

private:
    void onStep(const KyParams& params);

    KyScriptComponent* m_script;
};

class KyOnPreGameEnterEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyOnPreGameEnterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyScriptComponent* m_script;
};
