/*
 * Connects an entity's properties, inputs and motion to a single event handle, m_event. The
 * constructor ties the settings to named properties and the inputs to their handlers. Starting
 * creates the event from those settings, and later motion updates and key-off act on it only while
 * an instance is held.
 */
#include "KyAudioEmitterEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAlEventInstance.h"
#include "KyAudioEventNameProperty.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyMotionComponent.h"
#include "KyTransformComponent.h"

#include <new>

const KyTypeRecord KyAudioEmitterEntity::kTypeRecord{"KyAudioEmitterEntity", &KyEntity::kTypeRecord};

// Answers null when there is no memory for the entity object, so callers must check the result.
KyEntity* KyAudioEmitterEntity::create() { return new (std::nothrow) KyAudioEmitterEntity(); }

KyAudioEmitterEntity::KyAudioEmitterEntity() : KyScriptEntity(100, 0, false) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", m_initiallyActive));
    p.add(new KyAudioEventNameProperty("Sfx Name", m_settings.name));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Vol DB", m_settings.volume));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Min Dist", m_settings.minDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Sfx Max Dist", m_settings.maxDistance));
    addInput("Start", KyRetVal::kNone, KyParamDecl(), &KyAudioEmitterEntity::onStart);
    addInput("Stop", KyRetVal::kNone, KyParamDecl(), &KyAudioEmitterEntity::onStop);
    addInput("KeyOff", KyRetVal::kNone, KyParamDecl(), &KyAudioEmitterEntity::onKeyOff);
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    // The callback holds a bare this pointer, so it must not run once the entity is destroyed.
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_motion = addComponent(new KyMotionComponent(this, this));
}

void KyAudioEmitterEntity::onPostLoad() {
    if (m_initiallyActive) onStart(KyParams());
}

void KyAudioEmitterEntity::onMotionUpdate() {
    getTransform()->setWorldTransform(m_motion->transform, true);
    // The entity's transform follows the motion even when no event is held; only the sound's
    // update depends on an instance.
    if (m_event.getInstance()) m_event.set3dAttributes(m_motion->transform.getTranslation(), m_motion->linearVelocity);
}

KyRetVal KyAudioEmitterEntity::onStart(const KyParams&) {
    if (m_event.createWithSettings(m_settings)) {
        // The position is set before start, so the sound begins at the entity and not at a default
        // place.
        m_event.setPosition(getTransform()->getWorldTransform().getTranslation());
        m_event.getInstance()->start();
    }
    return KyRetVal::none();
}

KyRetVal KyAudioEmitterEntity::onStop(const KyParams&) {
    m_event.release();
    return KyRetVal::none();
}

KyRetVal KyAudioEmitterEntity::onKeyOff(const KyParams&) {
    if (KyAlEventInstance* instance = m_event.getInstance()) instance->triggerCue();
    return KyRetVal::none();
}

void KyAudioEmitterEntity::drawLayout(const Ky3dLayoutDrawParams& params) const {
    float minDistance = 0.0f, maxDistance = 0.0f;
    if (!params.draw || !params.camera || !m_settings.getDistanceRange(minDistance, maxDistance)) return;
    KyMatrix place = KyMatrix::kIdentity;
    // Only the translation is taken over, so an entity's rotation or scale does not distort the
    // spheres and their radii stay true world distances.
    place.setTranslation(getTransform()->getWorldTransform().getTranslation());
    const KyMatrix transform = place * params.camera->getViewProjection();
    drawDebugSphere(KyColor(192, 64, 64, 255), minDistance, transform);
    // With a range of 1 to 20 both spheres appear; with equal distances the second would only
    // cover the first.
    if (maxDistance > minDistance) drawDebugSphere(KyColor(64, 192, 64, 255), maxDistance, transform);
}
