/*
 * Swaps an animated model for a simulated ragdoll when a break is recorded, then fades it by a
 * countdown. Contacts leave their result in the shared break state, and the decision tick joins,
 * reads that state, performs the break and clears it. The same tick runs the fade timer, which a
 * break sets and showing the figure resets. Loading must read the tuning before contacts can be
 * judged, and the post-load step must create the ragdoll before a break can start it.
 */
#include "KyAnimatedBreakableRagdollEntity.h"

#include "Ky3dDrawAnimatedModelComponent.h"
#include "Ky3dDrawRagdollComponent.h"
#include "KyAnimatedAttachComponent.h"
#include "KyAudioEventNameProperty.h"
#include "KyBasicProperty.h"
#include "KyContactInfo.h"
#include "KyDBEntryProperty.h"
#include "KyLog.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyPropBreak.h"
#include "KyPropEffects.h"
#include "KyRand.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyRotation3dProperty.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// Each axis is drawn on its own, in the fixed order x, y, z, so the same generator state gives the
// same vector.
KyVector3 randomBetween(const KyVector3& lo, const KyVector3& hi) {
    KyRand& r = KyRand::global();
    const float x = r.range(lo.x, hi.x);
    const float y = r.range(lo.y, hi.y);
    const float z = r.range(lo.z, hi.z);
    return {x, y, z};
}
}  // namespace

const KyTypeRecord KyAnimatedBreakableRagdollEntity::kTypeRecord{"KyAnimatedBreakableRagdollEntity",
                                                                 &KyAnimatedPropEntity::kTypeRecord};

KyEntity* KyAnimatedBreakableRagdollEntity::create(const char*) {
    // Returns null when memory runs out instead of throwing.
    return new (std::nothrow) KyAnimatedBreakableRagdollEntity();
}

KyAnimatedBreakableRagdollEntity::KyAnimatedBreakableRagdollEntity() {
    m_ragdoll = addComponent(new Ky3dDrawRagdollComponent(this));
    KyProperties& p = getProperties();
    // The pointer is kept because the load step later asks this property for its database.
    m_typeProperty = p.add(new KyDBEntryProperty("Type", typeName, "PropDB"));
    p.add(new KyStringProperty("Pfx Name", pfxName));
    p.add(new KyAudioEventNameProperty("Sfx Name", sfxName));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade Delay", fadeDelay));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade Time", fadeTime));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Min Lin Vel", minLinVel));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Max Lin Vel", maxLinVel));
    p.add(new KyRotation3dProperty("Min Ang Vel", minAngVel));
    p.add(new KyRotation3dProperty("Max Ang Vel", maxAngVel));
    m_break.attach(*this, *getScript(), true);
}

KyAnimatedBreakableRagdollEntity::~KyAnimatedBreakableRagdollEntity() {
    // Repeats the release step's unregistering, so the manager keeps no handler for an entity
    // destroyed without being released.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyAnimatedBreakableRagdollEntity::onLoadFinished() {
    KyAnimatedPropEntity::onLoadFinished();
    // Runs after the base load, when the type name from the data can select the tuning.
    m_tuning.read(m_typeProperty->getDB(), typeName);
}

void KyAnimatedBreakableRagdollEntity::onPostLoad() {
    KyRigidBodyComponent* rigid = getRigidBody();
    rigid->setContactCallback(this);
    rigid->setExtendedFlags(KyPropBreak::kPropBodyFlags);
    KyAnimatedPropEntity::onPostLoad();
    m_ragdoll->createRagdoll(&getModel()->modelInstance);
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyAnimatedBreakableRagdollEntity::tickDecision, KyTickPhase::Decision);
    KyPropBreak::setContactResponse(*rigid, true);
    // Drops any break recorded earlier, so the figure starts whole.
    m_break.clear();
    m_fadeTimer = 0.0f;
}

void KyAnimatedBreakableRagdollEntity::onPreRelease() {
    KyAnimatedPropEntity::onPreRelease();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyAnimatedBreakableRagdollEntity::show() {
    // A fade still counting down would otherwise lower the alpha again and hide the figure.
    m_fadeTimer = 0.0f;
    getModel()->color.a = 255;
    KyAnimatedPropEntity::show();
}

void KyAnimatedBreakableRagdollEntity::hide() {
    KyAnimatedPropEntity::hide();
    m_ragdoll->stopSimulation();
    m_ragdoll->hide();
}

void KyAnimatedBreakableRagdollEntity::tick(float dt) {
    const KyRagdollIF* ragdoll = m_ragdoll->getRagdoll();
    if (ragdoll && ragdoll->isSimulating()) {
        // While the ragdoll simulates, the base tick is skipped and the attachments are updated
        // with zero velocities.
        getAttach()->update(getTransform()->getWorldTransform(), KyVector3(), KyVector3());
        return;
    }
    KyAnimatedPropEntity::tick(dt);
}

bool KyAnimatedBreakableRagdollEntity::onContact(KyContactInfo& info) {
    KyRigidBody* own = getRigidBody()->getBody();
    KyRigidBody* other = info.other;
    // Contacts with a missing body, or with one that gives no contact response, cannot start a
    // break. They still return false while one is pending.
    if (!own || !other || !KyPropBreak::hasContactResponse(*other)) return !m_break.isPending();
    if (m_break.isPending()) return false;
    const KyVector3 relative = KyPropEffects::velocityOf(*own) - KyPropEffects::velocityOf(*other);
    // Only the speed along the normal counts, whichever way the normal points: a relative velocity
    // of (3, 0, 4) against normal (0, 0, 1) gives 4, so it does not pass a threshold of 4.5
    // although the full speed is 5.
    if (std::fabs(dot(relative, info.normal)) > m_tuning.thresholdSpeed) {
        m_break.markFromContact(*own, *other);
        return false;
    }
    return true;
}

void KyAnimatedBreakableRagdollEntity::breakNow() {
    const KyMatrix& world = getTransform()->getWorldTransform();
    // Must come before the simulation starts, because hide() also stops and hides the ragdoll.
    hide();
    KyEntity* breaker = m_break.getBreaker();
    const KyVector3& velocity = m_break.getVelocity();
    m_kickVelocity = velocity;
    m_kickSpin = KyVector3();
    // Without a breaker the ragdoll gets the recorded velocity unchanged and no spin, and no shake
    // or "OnBreak" event follows.
    if (breaker) {
        const KyMatrix frame = KyMathUtil::buildOrientationMatrix(velocity, KyVector3(0.0f, 0.0f, 1.0f));
        // The random push is relative to the direction of the hit, while the spin below is turned
        // by the entity's own world transform.
        m_kickVelocity = m_kickVelocity + frame.transformDirection(randomBetween(minLinVel, maxLinVel));
        m_kickSpin = world.transformDirection(randomBetween(minAngVel, maxAngVel));
    }
    m_ragdoll->startSimulation(m_kickVelocity, m_kickSpin);
    m_ragdoll->show();
    // The delay and the fade share one countdown. With 2 and 1 seconds it starts at 3, the figure
    // stays opaque down to 1, and at 0.5 the alpha is 128.
    m_fadeTimer = fadeTime + fadeDelay;
    if (breaker) {
        m_tuning.sendShake(breaker);
        KyParams out;
        out.addEntity(breaker);
        kyLog("prop %s: OnBreak (%s)\n", getName().c_str(), breaker->getName().c_str());
        getScript()->fire("OnBreak", out);
    }
    KyPropEffects::startEffect(pfxName, world, KyPropEffects::uniformScale(getTransform()->getWorldScale()),
                               velocity);
    KyPropEffects::playSound(sfxName, world.getTranslation());
}

void KyAnimatedBreakableRagdollEntity::tickDecision(float dt) {
    // The join must come first, since the physics worker may still be writing the break state.
    m_break.join();
    if (m_break.isPending()) {
        breakNow();
        // Cleared after the break, which reads the breaker and velocity from this state; left
        // pending, it would break again on the next tick.
        m_break.clear();
    }
    if (m_fadeTimer > 0.0f) {
        // A fade time of 0 or less keeps the figure opaque until it goes.
        const float share = fadeTime > 0.0f ? std::min(m_fadeTimer / fadeTime, 1.0f) : 1.0f;
        getModel()->color.a = uint8_t(std::lround(share * 255.0f));
        m_fadeTimer -= dt;
        // Run out exactly (steps that sum to the fade) counts too: the
        // figure would otherwise stay at its last alpha for good.
        if (m_fadeTimer <= 0.0f) hide();
    }
}
