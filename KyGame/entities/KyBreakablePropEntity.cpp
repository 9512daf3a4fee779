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
    getScript()->addInputPlug("Break", KyParamDecl(), [this](const KyParams&) {
        m_breaker.set(nullptr);
        m_contactBreaker = nullptr;
        m_broken = true;
        return KyRetVal::none();
    });
    getScript()->addOutputPlug("OnBreak", KyParamDecl(1, KyParams::kEntity));
    getEventMap().registerHandler("OnExplosion", [this](const KyParams& params) { onExplosion(params); });
}

KyBreakablePropEntity::~KyBreakablePropEntity() {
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
    if (KyRigidBody* body = getRigidBody()->getBody()) body->extendedFlags |= KyPropBreak::kPropBodyFlags;
    m_broken = false;
    m_contactBreaker = nullptr;
    m_pendingVibration = 0.0f;
    m_breaker.set(nullptr);
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyBreakablePropEntity::tickDecision, KyTickPhase::Decision);
        ticks->registerHandler(this, &KyBreakablePropEntity::tickBuild, KyTickPhase::Build);
    }
    KyPropBreak::setContactResponse(*getRigidBody(), m_tuning.speedPenalty > KyPropTuning::kMinPenalty);
}

void KyBreakablePropEntity::onPreRelease() {
    KyPropEntity::onPreRelease();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

bool KyBreakablePropEntity::onContact(KyContactInfo& info) {
    KyRigidBody* own = getRigidBody()->getBody();
    KyRigidBody* other = info.other;
    if (!own || !other || m_broken || !KyPropBreak::hasContactResponse(*other)) return !m_broken;
    const KyVector3 relative = KyPropEffects::velocityOf(*own) - KyPropEffects::velocityOf(*other);
    const float speed = m_tuning.thresholdNormal ? std::fabs(dot(relative, info.normal)) : relative.length();
    if (speed > m_tuning.thresholdSpeed) {
        KyPropBreak::markBroken(*own, *other, m_breakVelocity, m_contactBreaker, m_broken);
        if (KyPropEffects::isBoat(other->owner)) {
            if (m_tuning.speedPenalty > KyPropTuning::kMinPenalty)
                other->setLinearVelocity(other->getLinearVelocity() * (1.0f - m_tuning.speedPenalty));
            m_pendingVibration = m_tuning.gamePadVibration;
        }
    } else if (other->extendedFlags & KyPropBreak::kBreaksPropsOnTouch) {
        KyPropBreak::markBroken(*own, *other, m_breakVelocity, m_contactBreaker, m_broken);
    }
    return !m_broken;
}

void KyBreakablePropEntity::onExplosion(const KyParams& params) {
    KyVector3 direction;
    float speed = 0.0f;
    if (m_broken || !KyPropBreak::explosionBreaks(params, getTransform()->getWorldPosition(), direction, speed))
        return;
    m_broken = true;
    m_breakVelocity = direction * speed;
}

void KyBreakablePropEntity::tickDecision(float dt) {
    m_breakable->updateTimer(dt);
    // The worker's breaker becomes a weak reference now that the step is joined.
    if (m_contactBreaker) {
        m_breaker.set(m_contactBreaker);
        m_contactBreaker = nullptr;
    }
    if (m_pendingVibration > 0.0f) KyPropEffects::vibrate(m_breaker.get(), m_pendingVibration);
    m_pendingVibration = 0.0f;
    if (!m_broken) return;
    if (m_breakable->getState() == Ky3dDrawBreakableModelComponent::kIdle) {
        const KyTransformComponent* t = getTransform();
        const KyMatrix& world = t->getWorldTransform();
        hide();
        m_breakable->startBreak(world, m_breakVelocity, KyPropEffects::drawnColor(*getModel()));
        KyMatrix at = world;
        at.setTranslation(world.transformPoint(pfxOffset));
        KyPropBreak::announce(*getScript(), m_breaker.get(), m_tuning, pfxName, at,
                              KyPropEffects::uniformScale(t->getWorldScale()), m_breakVelocity, sfxName,
                              t->getWorldPosition());
    }
    m_broken = false;
    m_breaker.set(nullptr);
}

void KyBreakablePropEntity::tickBuild(float dt) { m_breakable->updatePieces(dt); }
