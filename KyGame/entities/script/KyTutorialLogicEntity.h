#pragma once
// The tutorial's lessons: pauses and resumes the game or only the boats,
// reports the player's stunt gestures ("DidStunt1", "DidStunt2", named by
// "Stunt1 Name" and "Stunt2 Name"; the "Stunt" button counts for both) and
// boost presses ("DidBoost") from its "Decision" tick, and makes the
// player's boat do them ("DoStunt1", "DoStunt2", "DoBoost") when the lesson
// wants. Ticks from post-load to pre-release; logs what it reports and
// what it makes the boat do.
#include "KyEntity.h"
#include <string>

class KyScriptComponent;

class KyTutorialLogicEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyTutorialLogicEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;
    void tick(float dt);

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onPauseTutorial(const KyParams& params);
    KyRetVal onUnpauseTutorial(const KyParams& params);
    KyRetVal onPauseBoats(const KyParams& params);
    KyRetVal onUnpauseBoats(const KyParams& params);
    KyRetVal onDoStunt1(const KyParams& params);
    KyRetVal onDoStunt2(const KyParams& params);
    KyRetVal onDoBoost(const KyParams& params);
    void doStunt(const std::string& name);
    // Logs and fires one of the three outputs.
    void report(const char* output);

    KyScriptComponent* m_script;
    std::string m_stunt1;
    std::string m_stunt2;
};
