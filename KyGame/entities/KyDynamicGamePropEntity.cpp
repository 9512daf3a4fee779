/*
 * Runs a floating, pushable prop that reacts to boats and water without breaking. While it is
 * shown with an active buoy, onDynamicsStep() applies the buoyancy and looks for splashes;
 * onContact() looks for boat hits and deactivation volumes. Both only leave pending flags, which
 * tickDecision() turns into shake, sound, effect or hiding. show() and hide() add and remove the
 * step callback, with m_stepCallback recording whether it is in place.
 */
#include "KyDynamicGamePropEntity.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "KyAudioEventNameProperty.h"
#include "KyBasicProperty.h"
#include "KyContactInfo.h"
#include "KyDBEntryProperty.h"
#include "KyDynamics.h"
#include "KyFluidsSphere.h"
#include "KyParams.h"
#include "KyPropBreak.h"
#include "KyPropEffects.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

const KyTypeRecord KyDynamicGamePropEntity::kTypeRecord{"KyDynamicGamePropEntity", &KyDynamicPropEntity::kTypeRecord};

KyEntity* KyDynamicGamePropEntity::create(const char*) { return new (std::nothrow) KyDynamicGamePropEntity(); }

KyDynamicGamePropEntity::KyDynamicGamePropEntity() {
    KyProperties& p = getProperties();
    m_typeProperty = p.add(new KyDBEntryProperty("Type", typeName, "PropDB"));
    m_typeProperty->setWatcher(this, &KyDynamicGamePropEntity::loadPropData);
    buoy.addProperties(p);
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "Hard Hit", hardHit);
    p.add(new KyAudioEventNameProperty("Sfx Name", sfxName));
    p.add(new KyStringProperty("Splash Pfx Name", splashPfxName));
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Splash Speed", splashSpeed);
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "Collision Lighting", collisionLighting);
    // Both plugs act on the rigid body component alone; neither shows or hides the prop.
    getScript()->addInputPlug("Activate", KyParamDecl(), [this](const KyParams&) {
        getRigidBody()->activate();
        return KyRetVal::none();
    });
    getScript()->addInputPlug("Deactivate", KyParamDecl(), [this](const KyParams&) {
        getRigidBody()->deactivate();
        return KyRetVal::none();
    });
}

KyDynamicGamePropEntity::~KyDynamicGamePropEntity() {
    // The dynamics hold a plain pointer to this object, so a callback still in place must go
    // before the object does.
    if (m_stepCallback)
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeStepCallback(this);
}

void KyDynamicGamePropEntity::onLoadFinished() {
    KyDynamicPropEntity::onLoadFinished();
    loadPropData();
}

void KyDynamicGamePropEntity::loadPropData() { m_tuning.read(m_typeProperty->getDB(), typeName); }

void KyDynamicGamePropEntity::onPostLoad() {
    KyRigidBodyComponent* rigid = getRigidBody();
    rigid->setContactCallback(this);
    rigid->setExtendedFlags(kKyBodyExplosionPush);
    // Requests left from earlier use are dropped here, before tickDecision() is registered and
    // could act on them.
    m_hitPending = m_splashPending = m_hideRequested = false;
    m_contactBreaker = nullptr;
    m_hitTimer = 0.0f;
    // A splash needs a change from out of the water to in it, so starting as in water keeps a prop
    // that is placed afloat from splashing on its first step.
    m_inWater = true;
    KyDynamicPropEntity::onPostLoad();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyDynamicGamePropEntity::tickDecision, KyTickPhase::Decision);
}

void KyDynamicGamePropEntity::onPreRelease() {
    KyDynamicPropEntity::onPreRelease();  // hides, which removes the step callback
}

void KyDynamicGamePropEntity::show() {
    // Without this a second show() would add the step callback twice and move the buoy's anchor.
    if (isShown()) return;
    KyDynamicPropEntity::show();
    const KyMatrix& world = getTransform()->getWorldTransform();
    buoy.setAnchor(world);
    if (buoy.isActive()) {
        if (KyDynamics* dynamics = KyDynamics::instance()) {
            // Added only for an active buoy; the flag lets hide() and the destructor remove
            // exactly what was added here.
            dynamics->addStepCallback(this);
            m_stepCallback = true;
        }
    }
}

void KyDynamicGamePropEntity::hide() {
    if (!isShown()) return;
    KyDynamicPropEntity::hide();
    if (m_stepCallback) {
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeStepCallback(this);
        m_stepCallback = false;
    }
}

void KyDynamicGamePropEntity::onDynamicsStep(float) {
    KyRigidBody* body = getRigidBody()->getBody();
    if (!body) return;
    const int state = body->getActivationState();
    // A body at rest or switched off gets no buoyancy, and m_inWater keeps its last value until
    // the body moves again.
    if (state == ISLAND_SLEEPING || state == DISABLE_SIMULATION) return;
    KyFluidsSphere sphere;
    // Also fills sphere, whose water velocity and in-water flag are read below, so it has to come
    // first.
    buoy.apply(*body, mass, getRigidBody()->getCenterOfMass(), &sphere);
    if (buoy.fluidsRadius > 0.0f) {
        const KyVector3 relative = KyPropEffects::velocityOf(*body) - sphere.waterVelocity;
        // Speed is measured against the moving water, so a prop drifting with the current does not
        // splash. splashSpeed is converted by kMphToMetres before the comparison.
        if (sphere.inWater && !m_inWater && relative.length() > splashSpeed * KyPropTuning::kMphToMetres)
            m_splashPending = true;
        m_inWater = sphere.inWater;
    }
}

// Returns true on every path, since this prop has no broken state to report.
bool KyDynamicGamePropEntity::onContact(KyContactInfo& info) {
    KyRigidBody* own = getRigidBody()->getBody();
    KyRigidBody* other = info.other;
    if (!own || !other) return true;
    // One collision can bring many contact points, so the timer allows at most one hit per
    // kHitInterval. It starts at 0, which also holds back hits just after loading.
    if ((other->getCollisionGroup() & kKyCollisionBoat) && KyPropBreak::hasContactResponse(*other) &&
        m_hitTimer >= kHitInterval) {
        const KyVector3 relative = KyPropEffects::velocityOf(*own) - KyPropEffects::velocityOf(*other);
        // The sign matters here, unlike in the breakable props: with a threshold of 5, a value of
        // -6 is a hit, while -4 and 6 are not.
        if (dot(relative, info.normal) < -m_tuning.thresholdSpeed) {
            m_contactBreaker = other->owner;
            m_hitPending = true;
            m_hitTimer = 0.0f;
        }
    }
    if (other->getCollisionGroup() & kDeactivationGroup) m_hideRequested = true;
    return true;
}

void KyDynamicGamePropEntity::tickDecision(float dt) {
    // onContact() sets this timer back to 0 on a hit; it grows only here.
    m_hitTimer += dt;
    if (m_hideRequested) {
        hide();
        m_hideRequested = false;
    }
    const KyTransformComponent* t = getTransform();
    if (m_hitPending) {
        m_tuning.sendShake(m_contactBreaker);
        KyPropEffects::playSound(sfxName, t->getWorldPosition());
        m_hitPending = false;
        // The breaker is needed just for the shake, so the pointer is not kept beyond this tick.
        m_contactBreaker = nullptr;
    }
    if (m_splashPending) {
        m_splashPending = false;
        KyMatrix at = KyMatrix::kIdentity;
        // Only the position is taken over: the effect starts unrotated, at scale 1 and with no
        // velocity, however the prop is tumbling.
        at.setTranslation(t->getWorldPosition());
        KyPropEffects::startEffect(splashPfxName, at, 1.0f, KyVector3());
    }
    if (collisionLighting) {
        KyPropEffects::applyCollisionLighting(*getModel(), t->getWorldPosition());
    }
    // Stops a prop that has fallen out of the world; the shown test skips one already hidden
    // above.
    if (isShown() && t->getWorldPosition().z < kLowestZ) hide();
}
