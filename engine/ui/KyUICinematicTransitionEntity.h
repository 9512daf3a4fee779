#pragma once
// Ties a UI cinematic to the screen's transitions through its custom
// transition component: the first half of the timeline plays while the
// screen comes in, the second half while it goes out. Each tick in phase
// "Cinematics" maps the component's state and progress q to a time (out 0,
// coming in q x T/2, in T/2, going out (1 - q/2) x T, T the total time);
// a later time advances the cinematic, an earlier one restarts it first so
// that its keys fire again from the beginning. The cinematic runs from
// post-load to pre-release and draws on "OnUIDraw" whatever the state;
// "OnUITick" (float dt) ticks the transition. No plugs of its own.
//
// Without a cinematic (see KyUICinematicIF) the transition still moves and
// nothing is animated. Main thread only.
#include "KyEntity.h"
#include "KyUIAnchor.h"

class KyCustomTransitionComponent;
class KyScriptComponent;
class KyUICinematicIF;

class KyUICinematicTransitionEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUICinematicTransitionEntity();
    ~KyUICinematicTransitionEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    // Phase "Cinematics"; the step itself is not used.
    void tick(float dt);
    // Editor layout view: the "in" pose (half the total time) while the
    // cinematic is not running.
    void drawLayout(bool selected);
    // The timeline time for the transition's current state and progress.
    float targetTime() const;

    float getLastTime() const { return m_lastTime; }
    KyUICinematicIF* getCinematic() const { return m_cinematic; }
    KyCustomTransitionComponent& getTransition() const { return *m_transition; }
    KyUIAnchor& getAnchor();

private:
    void updatePlacement();

    KyUICinematicIF* m_cinematic = nullptr;
    KyScriptComponent* m_script;
    KyCustomTransitionComponent* m_transition;
    KyUIAnchor m_ownAnchor;
    float m_lastTime = 0.0f;
    bool m_tickRegistered = false;
};
