#pragma once
// Plays a UI cinematic on script command: "Start" plays it from time 0
// (ignored while playing), "Stop" ends it, "Pause" and "Unpause" hold and
// release its time; outputs "OnStart", "OnStop" and "OnEnded" (after
// "OnStop", once the time reaches the cinematic's total time). While playing
// it advances in phase "Cinematics" and draws the cinematic on "OnUIDraw".
// The anchor properties edit the cinematic's anchor; the entity's world
// placement follows it whenever its transform changes. Pre-release stops a
// playing cinematic without firing anything.
//
// Without a cinematic (the timeline subsystem declined or is not wired) the
// entity plays an empty one of total time 0, so scripts waiting on
// "OnEnded" still go on. Main thread only.
#include "KyEntity.h"
#include "KyUIAnchor.h"

class KyScriptComponent;
class KyUICinematicIF;

class KyUICinematicEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUICinematicEntity();
    ~KyUICinematicEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPreRelease() override;

    void start();
    // Ends a playing cinematic; "OnStop" when `fireEvent`.
    void stop(bool fireEvent);
    // Phase "Cinematics".
    void tick(float dt);

    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    // Seconds since "Start".
    float getTime() const { return m_time; }
    KyUICinematicIF* getCinematic() const { return m_cinematic; }
    KyScriptComponent& getScript() const { return *m_script; }
    KyUIAnchor& getAnchor();

private:
    void updatePlacement();
    float totalTime() const;

    KyUICinematicIF* m_cinematic = nullptr;
    KyScriptComponent* m_script;
    KyUIAnchor m_ownAnchor;
    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0.0f;
};
