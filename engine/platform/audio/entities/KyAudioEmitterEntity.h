#pragma once
// Plays one audio event at the entity's world position. "Start" (or the
// project's post-load when "Initially Active") creates the event with the
// entity's settings, places it and starts it; "Stop" releases it with a
// fade-out; "KeyOff" triggers the held instance's key-off cue. A motion
// entity that moves the emitter also moves the sound and gives it its
// velocity; an emitter nothing moves keeps the position set at "Start".
// The layout view shows the distance range as two spheres. Main thread only.
#include "KyAudioEvent.h"
#include "KyAudioEventSettings.h"
#include "KyMotionComponentIF.h"
#include "KyScriptEntity.h"

class Ky3dLayoutComponent;
class KyMotionComponent;
struct Ky3dLayoutDrawParams;

class KyAudioEmitterEntity final : public KyScriptEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyAudioEmitterEntity();
    ~KyAudioEmitterEntity() override { m_event.release(); }

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    // The minimum-distance sphere, then the maximum one when it is larger,
    // around the entity's world position; only when the parameters ask for
    // drawing and the event is a 3D one.
    void drawLayout(const Ky3dLayoutDrawParams& params) const;

    KyAudioEventSettings& getSettings() { return m_settings; }
    const KyAudioEvent& getEvent() const { return m_event; }
    KyMotionComponent* getMotion() const { return m_motion; }
    Ky3dLayoutComponent* getLayout() const { return m_layout; }

private:
    KyRetVal onStart(const KyParams& params);
    KyRetVal onStop(const KyParams& params);
    KyRetVal onKeyOff(const KyParams& params);

    bool m_initiallyActive = false;
    KyAudioEventSettings m_settings;
    KyAudioEvent m_event;
    Ky3dLayoutComponent* m_layout;
    KyMotionComponent* m_motion;
};
