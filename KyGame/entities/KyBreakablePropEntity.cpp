/*
 * Turns contacts into a shatter in two stages that share m_break. onContact() weighs the speed of
 * the hit against the tuning from the prop database and marks the break; tickDecision() then swaps
 * the whole model for its pieces and announces the break, and tickBuild() moves the pieces. The
 * tuning has to be read by the time onPostLoad() runs, since the speed penalty sets the contact
 * response there.
 */
#include "KyBreakablePropEntity.h"

#include "Ky3dDrawBreakableModelComponent.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyAudioEventNameProperty.h"
#include "KyBasicProperty.h"
#include "KyContactInfo.h"
#include "KyDBEntryProperty.h"
#include "KyJsonContainer.h"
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

const KyTypeRecord KyBreakablePropEntity::kTypeRecord{"KyBreakablePropEntity", &KyPropEntity::kTypeRecord};

KyBreakablePropEntity::KyBreakablePropEntity() {
    m_breakable = addComponent(new Ky3dDrawBreakableModelComponent(this));
    KyProperties& p = getProperties();
    m_typeProperty = p.add(new KyDBEntryProperty("Type", typeName, "PropDB"));
    m_typeProperty->setWatcher(this, &KyBreakablePropEntity::loadPropData);
    p.add(new KyStringProperty("Pfx Name", pfxName));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Pfx Offset", pfxOffset));
    p.add(new KyAudioEventNameProperty("Sfx Name", sfxName));
    m_break.attach(*this, *getScript(), true);
}

KyBreakablePropEntity::~KyBreakablePropEntity() {
    // The tick manager's handlers point at this object, so they are dropped here too in case
    // onPreRelease() did not run.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyBreakablePropEntity::onLoadFinished() {
    KyPropEntity::onLoadFinished();
    loadPropData();
}

void KyBreakablePropEntity::loadPropData() { m_tuning.read(m_typeProperty->getDB(), typeName); }

void KyBreakablePropEntity::onPostLoad() {
    getRigidBody()->setContactCallback(this);
    KyPropEntity::onPostLoad();
    // These flags go on the body itself, not on its component, so they are set after the base call
    // and skipped when there is no body.
    if (KyRigidBody* body = getRigidBody()->getBody()) body->extendedFlags |= KyPropBreak::kPropBodyFlags;
    m_break.clear();
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyBreakablePropEntity::tickDecision, KyTickPhase::Decision);
        ticks->registerHandler(this, &KyBreakablePropEntity::tickBuild, KyTickPhase::Build);
    }
    // onContact() makes the same comparison before it slows a boat, so the two tests must stay in
    // step.
    KyPropBreak::setContactResponse(*getRigidBody(), m_tuning.speedPenalty > KyPropTuning::kMinPenalty);
}

void KyBreakablePropEntity::onPreRelease() {
    KyPropEntity::onPreRelease();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

bool KyBreakablePropEntity::onContact(KyContactInfo& info) {
    KyRigidBody* own = getRigidBody()->getBody();
    KyRigidBody* other = info.other;
    // The pending test keeps the first breaker and velocity from being overwritten, and the boat
    // from being slowed again, by further contact points before the next tickDecision().
    if (!own || !other || m_break.isPending() || !KyPropBreak::hasContactResponse(*other)) return !m_break.isPending();
    const KyVector3 relative = KyPropEffects::velocityOf(*own) - KyPropEffects::velocityOf(*other);
    // With thresholdNormal just the part along the contact normal counts, so a scrape is milder
    // than a head-on hit: a relative velocity of (6, 8, 0) against the normal (1, 0, 0) gives 6,
    // and 10 without the setting.
    const float speed = m_tuning.thresholdNormal ? std::fabs(dot(relative, info.normal)) : relative.length();
    if (speed > m_tuning.thresholdSpeed) {
        const bool boat = KyPropEffects::isBoat(other->owner);
        m_break.markFromContact(*own, *other, boat ? m_tuning.gamePadVibration : 0.0f);
        // The penalty is a fraction of the speed: at 0.25 a boat doing 20 goes on at 15.
        if (boat && m_tuning.speedPenalty > KyPropTuning::kMinPenalty)
            other->setLinearVelocity(other->getLinearVelocity() * (1.0f - m_tuning.speedPenalty));
    } else if (other->extendedFlags & KyPropBreak::kBreaksPropsOnTouch) {
        // Reached at or below the threshold: a body with this flag needs no speed to break the
        // prop.
        m_break.markFromContact(*own, *other);
    }
    return !m_break.isPending();
}

void KyBreakablePropEntity::tickDecision(float dt) {
    m_breakable->updateTimer(dt);
    // Must come before isPending(), which may otherwise miss what the physics worker has marked.
    m_break.join();
    if (!m_break.isPending()) return;
    if (m_breakable->getState() == Ky3dDrawBreakableModelComponent::kIdle) {
        const KyTransformComponent* t = getTransform();
        const KyMatrix& world = t->getWorldTransform();
        hide();
        m_breakable->startBreak(world, m_break.getVelocity(), KyPropEffects::drawnColor(*getModel()));
        KyMatrix at = world;
        // The offset is in the prop's own space, so the effect keeps its place on a turned or
        // scaled prop.
        at.setTranslation(world.transformPoint(pfxOffset));
        KyPropBreak::announce(*getScript(), m_break.getBreaker(), m_tuning, pfxName, at,
                              KyPropEffects::uniformScale(t->getWorldScale()), m_break.getVelocity(), sfxName,
                              t->getWorldPosition());
    }
    // Also when the pieces were already flying: a second request does nothing.
    m_break.clear();
}

void KyBreakablePropEntity::tickBuild(float dt) { m_breakable->updatePieces(dt); }
