/*
 * Binds a sound event's settings to editable properties and drives the event from three named
 * timeline events. The event instance doubles as the playing state: start() creates it,
 * onAdvance() moves it only while it exists, and a release lets a later "Start" create a new one.
 * The layout view draws its spheres from the same settings.
 */
#include "KyCinematicSfxActor.h"

#include "Ky3dLayoutDrawParams.h"
#include "KyAlEventInstance.h"
#include "KyAudioEventNameProperty.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"

const KyTypeRecord KyCinematicSfxActor::kTypeRecord{"KyCinematicSfxActor", &KyCinematicActor::kTypeRecord};

KyCinematicSfxActor::KyCinematicSfxActor() {
    KyProperties& p = getProperties();
    p.add(new KyAudioEventNameProperty("Sfx Name", m_settings.name));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Vol DB", m_settings.volume));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Min Dist", m_settings.minDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Max Dist", m_settings.maxDistance));
    // Bound to the flag inside m_event, not to m_settings like the properties above.
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Stop When Destroyed", m_event.stopOnReleaseFlag()));
    getEventMap().registerHandler("Start", [this](const KyParams&) { start(); });
    getEventMap().registerHandler("Stop", [this](const KyParams&) { m_event.release(); });
    getEventMap().registerHandler("KeyOff", [this](const KyParams&) {
        if (KyAlEventInstance* instance = m_event.getInstance()) instance->triggerCue();
    });
}

void KyCinematicSfxActor::start() {
    // The order matters: creation is tried only when no instance exists, and the calls below rely
    // on it having succeeded.
    if (m_event.getInstance() || !m_event.createWithSettings(m_settings)) return;
    // Placed before it starts, so the sound does not begin at a stale position.
    place();
    m_event.getInstance()->start();
}

void KyCinematicSfxActor::place() { m_event.set3dAttributes(getWorldPosition(), getWorldVelocity()); }

void KyCinematicSfxActor::onStop() { m_event.release(); }

void KyCinematicSfxActor::onAdvance(float) {
    if (m_event.getInstance()) place();
}

void KyCinematicSfxActor::drawLayout(const Ky3dLayoutDrawParams& params) {
    float nearest = 0.0f, farthest = 0.0f;
    if (!params.camera || !m_settings.getDistanceRange(nearest, farthest)) return;
    KyMatrix at;
    at.setTranslation(getWorldPosition());
    const KyMatrix mvp = at * params.camera->getViewProjection();
    drawDebugSphere(KyColor{80, 200, 255, 255}, nearest, mvp);
    // Equal distances would only draw the same sphere twice.
    if (farthest > nearest) drawDebugSphere(KyColor{40, 100, 255, 255}, farthest, mvp);
}
