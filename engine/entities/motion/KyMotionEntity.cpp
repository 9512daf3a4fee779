/*
 * Runs the life cycle shared by motions: find the target at post-load, take hold of it on
 * activation, update it on each tick and release it on deactivation. Subclasses compute the
 * movement in onUpdate() and hand it to applyToTarget(). The target is watched through a weak
 * reference, and liveTarget() is the gate that activation, deactivation and ticking pass before
 * using it.
 */
#include "KyMotionEntity.h"

#include "KyBasicProperty.h"
#include "KyFastTrig.h"
#include "KyMathUtil.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"

const KyTypeRecord KyMotionEntity::kTypeRecord{"KyMotionEntity", &KyEntity::kTypeRecord};

KyMotionEntity::KyMotionEntity(uint32_t flags) : KyEntity(flags) {
    // Created here so that subclass constructors can already add their own plugs to it.
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", m_initiallyActive));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("One Shot", m_oneShot));
    m_script->addInputPlug("Activate", KyParamDecl(), [this](const KyParams&) {
        activate();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Deactivate", KyParamDecl(), [this](const KyParams&) {
        deactivate();
        return KyRetVal::none();
    });
    m_script->addOutputPlug("OnActivated", KyParamDecl());
    m_script->addOutputPlug("OnDeactivated", KyParamDecl());
    m_entityRef = m_script->addRef("Entity", &KyEntity::kTypeRecord);
}

// A motion destroyed while post-loaded must not stay in the tick table, nor
// hold a target that outlives it.
KyMotionEntity::~KyMotionEntity() {
    if (KyTickManager* t = KyTickManager::instance()) t->unregisterHandlers(this);
    // Releases the component directly, because the subclass part with its onDeactivate() is
    // already destroyed.
    if (m_active && liveTarget()) m_target->deactivate(this);
}

KyMotionComponent* KyMotionEntity::liveTarget() {
    if (m_target && !m_targetOwner.get()) {
        m_target = nullptr;
        m_active = false;
    }
    return m_target;
}

void KyMotionEntity::onPostLoad() {
    if (KyTickManager* t = KyTickManager::instance()) t->registerHandler(this, &KyMotionEntity::tick, KyTickPhase::Motion);
    if (KyEntity* e = m_entityRef->getRefEntity()) {
        m_target = e->getComponent<KyMotionComponent>();
        m_targetOwner.set(m_target ? e : nullptr);
    }
    // Comes last because activation needs the target resolved above.
    if (m_initiallyActive) activate();
}

void KyMotionEntity::onPreRelease() {
    deactivate();
    if (KyTickManager* t = KyTickManager::instance()) t->unregisterHandlers(this);
}

void KyMotionEntity::activate() {
    // Taking hold of the target is tested last because it has an effect: a one-shot that has
    // already fired must not grab it.
    if (!liveTarget() || m_fired || !m_target->activate(this)) return;
    m_active = true;
    // Set only after success, so a refused activation does not use up the single start.
    if (m_oneShot) m_fired = true;
    onActivate();
    m_script->fire("OnActivated");
}

void KyMotionEntity::deactivate() {
    if (!m_active) return;
    // A target destroyed while moved takes the motion with it, silently.
    if (!liveTarget()) return;
    // Cleared before the hook and the event, so a nested deactivate() returns at once.
    m_active = false;
    onDeactivate();
    m_script->fire("OnDeactivated");
    if (m_target) m_target->deactivate(this);
}

void KyMotionEntity::tick(float dt) {
    if (m_active && liveTarget()) onUpdate(dt);
}

KyVector3 KyMotionEntity::angularVelocity(const KyMatrix& now, const KyMatrix& ahead) {
    KyVector3 a = KyMathUtil::matrixToEulerAngles(now);
    KyVector3 b = KyMathUtil::matrixToEulerAngles(ahead);
    // The two matrices are expected a millisecond apart, so the factor gives radians per second.
    // From 3.14 to -3.14 the difference wraps to about 0.0032, a rate near 3.2.
    return KyVector3(wrapAngle(b.x - a.x), wrapAngle(b.y - a.y), wrapAngle(b.z - a.z)) * 999.99994f;
}

// Does not check that the target still exists; tick() has done so before onUpdate() runs.
KyEntity* KyMotionEntity::getTargetEntity() const { return m_target ? m_target->getOwner() : nullptr; }

void KyMotionEntity::applyToTarget(const KyMatrix& transform, const KyVector3& linearVelocity,
                                   const KyVector3& angularVelocity) {
    if (!m_target) return;
    // All three values must be stored before onMotionUpdate(), which applies them from the
    // component.
    m_target->transform = transform;
    m_target->linearVelocity = linearVelocity;
    m_target->angularVelocity = angularVelocity;
    if (KyMotionComponentIF* target = m_target->getTarget()) target->onMotionUpdate();
}
