/*
 * Adds shattering to a simulated prop. onContact() sets two independent requests, a break in
 * m_break and a hide in m_hideRequested, and tickDecision() carries them out, then handles
 * collision lighting and the lower world limit. Only tickDecision() is registered here;
 * tickBuild() overrides the base method, moves the pieces and passes the call on. The thresholds
 * come from the prop database through loadPropData(), which runs after loading and as the watcher
 * of the type property.
 */
#include "KyDynamicBreakableGamePropEntity.h"

#include "Ky3dDrawBreakableModelComponent.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyAudioEventNameProperty.h"
#include "KyBasicProperty.h"
#include "KyContactInfo.h"
#include "KyDBEntryProperty.h"
#include "KyDynamicGamePropEntity.h"
#include "KyParams.h"
#include "KyPropBreak.h"
#include "KyPropEffects.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <cmath>
#include <new>

const KyTypeRecord KyDynamicBreakableGamePropEntity::kTypeRecord{"KyDynamicBreakableGamePropEntity",
                                                                 &KyDynamicPropEntity::kTypeRecord};

KyEntity* KyDynamicBreakableGamePropEntity::create(const char*) {
    return new (std::nothrow) KyDynamicBreakableGamePropEntity();
}

KyDynamicBreakableGamePropEntity::KyDynamicBreakableGamePropEntity() {
    m_breakable = addComponent(new Ky3dDrawBreakableModelComponent(this));
    KyProperties& p = getProperties();
    m_typeProperty = p.add(new KyDBEntryProperty("Type", typeName, "PropDB"));
    m_typeProperty->setWatcher(this, &KyDynamicBreakableGamePropEntity::loadPropData);
    p.add(new KyStringProperty("Pfx Name", pfxName));
    p.add(new KyAudioEventNameProperty("Sfx Name", sfxName));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Collision Lighting", collisionLighting));
    m_break.attach(*this, *getScript(), false);
}

void KyDynamicBreakableGamePropEntity::onLoadFinished() {
    KyDynamicPropEntity::onLoadFinished();
    loadPropData();
}

void KyDynamicBreakableGamePropEntity::loadPropData() { m_tuning.read(m_typeProperty->getDB(), typeName); }

void KyDynamicBreakableGamePropEntity::onPostLoad() {
    KyRigidBodyComponent* rigid = getRigidBody();
    rigid->setContactCallback(this);
    // Set through the component, so this can come before the base call and needs no check for a
    // body.
    rigid->setExtendedFlags(KyPropBreak::kPropBodyFlags);
    collideWithStaticProps = true;  // mask: every group
    m_hideRequested = false;
    // Old requests are dropped before the tick is registered, or a leftover one would hide or
    // break the prop on its first tick.
    m_break.clear();
    KyDynamicPropEntity::onPostLoad();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyDynamicBreakableGamePropEntity::tickDecision, KyTickPhase::Decision);
}

// Returns true while no break is pending, whatever else the contact did. Without both bodies there
// is nothing to compare, so that answer is given at once.
bool KyDynamicBreakableGamePropEntity::onContact(KyContactInfo& info) {
    KyRigidBody* own = getRigidBody()->getBody();
    KyRigidBody* other = info.other;
    if (!own || !other) return !m_break.isPending();
    if (!m_break.isPending() && KyPropBreak::hasContactResponse(*other)) {
        // Tested before the boat case, so a flagged body breaks the prop at any speed and is
        // neither slowed nor given a vibration value, even if it is a boat.
        if (other->extendedFlags & KyPropBreak::kBreaksPropsOnTouch) {
            m_break.markFromContact(*own, *other);
        } else if (KyPropEffects::isBoat(other->owner)) {
            const KyVector3 relative = KyPropEffects::velocityOf(*own) - KyPropEffects::velocityOf(*other);
            // For a relative velocity of (3, 4, 0) and the normal (0, 1, 0) this is 4 with
            // thresholdNormal and 5 without; a threshold of 4.5 would break the prop only in the
            // second case.
            const float speed =
                m_tuning.thresholdNormal ? std::fabs(dot(relative, info.normal)) : relative.length();
            if (speed > m_tuning.thresholdSpeed) {
                m_break.markFromContact(*own, *other, m_tuning.gamePadVibration);
                // No minimum is tested here: a penalty of 0 multiplies by 1 and leaves the
                // velocity as it was.
                other->setLinearVelocity(other->getLinearVelocity() * (1.0f - m_tuning.speedPenalty));
            }
        }
    }
    // Kept apart from the break test, so a deactivation volume counts even without a contact
    // response or with a break pending. The hiding itself waits for tickDecision(), outside the
    // physics step.
    if (other->getCollisionGroup() & KyDynamicGamePropEntity::kDeactivationGroup) m_hideRequested = true;
    return !m_break.isPending();
}

void KyDynamicBreakableGamePropEntity::tickDecision(float dt) {
    m_breakable->updateTimer(dt);
    // Joined first, since the break state below is written on the physics worker.
    m_break.join();
    if (m_hideRequested) {
        hide();
        m_hideRequested = false;
    }
    const KyTransformComponent* t = getTransform();
    if (m_break.isPending()) {
        // A break does not ask whether the prop is still shown, so one marked together with a hide
        // request still throws its pieces.
        if (m_breakable->getState() == Ky3dDrawBreakableModelComponent::kIdle) {
            const KyMatrix& world = t->getWorldTransform();
            hide();
            m_breakable->startBreak(world, m_break.getVelocity(), KyPropEffects::drawnColor(*getModel()));
            KyPropBreak::announce(*getScript(), m_break.getBreaker(), m_tuning, pfxName, world,
                                  KyPropEffects::uniformScale(t->getWorldScale()), m_break.getVelocity(), sfxName,
                                  t->getWorldPosition());
        }
        // Cleared even when the pieces were already flying, or the request would come back every
        // tick.
        m_break.clear();
    }
    // The shown test comes after the hide and break steps, so a prop that has just vanished is not
    // lit.
    if (collisionLighting && isShown()) {
        KyPropEffects::applyCollisionLighting(*getModel(), t->getWorldPosition());
    }
    if (isShown() && t->getWorldPosition().z < KyDynamicGamePropEntity::kLowestZ) hide();
}

void KyDynamicBreakableGamePropEntity::tickBuild(float dt) {
    m_breakable->updatePieces(dt);
    KyDynamicPropEntity::tickBuild(dt);
}
