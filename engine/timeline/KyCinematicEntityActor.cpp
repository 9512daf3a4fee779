/*
 * Binds an entity at start, moves it on each advance and lets it go in release, which start, stop
 * and the destructor share. The motion component is set only while an entity is bound, and its
 * presence picks the way the entity is moved.
 */
#include "KyCinematicEntityActor.h"

#include "KyAssetNameProperty.h"
#include "KyEntity.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KyStringProperty.h"
#include "KyTransformComponent.h"

const KyTypeRecord KyCinematicEntityActor::kTypeRecord{"KyCinematicEntityActor", &KyCinematicActor::kTypeRecord};

KyCinematicEntityActor::KyCinematicEntityActor() {
    getProperties().add(new KyStringProperty("Entity Name", entityName));
    getProperties().add(new KyAssetNameProperty("KyStaticModelAsset", "Editor Model", editorModel));
}

KyCinematicEntityActor::~KyCinematicEntityActor() { release(); }

KyEntity* KyCinematicEntityActor::boundEntityOf(const KyTimelineLayer* layer) {
    return layer && layer->isA<KyCinematicEntityActor>() ? static_cast<const KyCinematicEntityActor*>(layer)->m_entity
                                                          : nullptr;
}

void KyCinematicEntityActor::onStart() {
    KyCinematicActor::onStart();
    // A start without a stop before it must first give back the entity held so far.
    release();
    KyEntity* owner = getOwnerEntity();
    if (!owner) return;
    m_entity = owner->findEntity(entityName, true);
    if (!m_entity) return;
    m_entity->addRef();
    KyMotionComponent* motion = m_entity->getComponent<KyMotionComponent>();
    // When activation is refused m_motion stays null, and onAdvance writes the transform component
    // instead.
    if (motion && motion->activate(owner)) {
        m_motion = motion;
        m_motionOwner = owner;
    }
}

void KyCinematicEntityActor::onAdvance(float) {
    m_world = getWorldTransform();
    if (m_motion) {
        m_motion->transform = m_world;
        m_motion->linearVelocity = getLinearVelocity();
        m_motion->angularVelocity = getAngularVelocity();
        // The target is told last, once the transform and both velocities are those of this
        // advance.
        if (KyMotionComponentIF* target = m_motion->getTarget()) target->onMotionUpdate();
    } else if (m_entity) {
        if (KyTransformComponent* transform = m_entity->getTransform()) transform->setWorldTransform(m_world, true);
    }
}

void KyCinematicEntityActor::onStop() { release(); }

void KyCinematicEntityActor::release() {
    if (!m_entity) return;
    // Deactivation comes before removeRef, since the motion component belongs to the entity and
    // may go with its last reference.
    if (m_motion) m_motion->deactivate(m_motionOwner);
    m_motion = nullptr;
    m_motionOwner = nullptr;
    KyEntity* entity = m_entity;
    // The member is cleared before the reference is dropped, so a nested or repeated release
    // returns at once.
    m_entity = nullptr;
    entity->removeRef();
}
