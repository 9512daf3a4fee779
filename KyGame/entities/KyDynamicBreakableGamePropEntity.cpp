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
    getScript()->addOutputPlug("OnBreak", KyParamDecl(1, KyParams::kEntity));
    getEventMap().registerHandler("OnExplosion", [this](const KyParams& params) { onExplosion(params); });
}

void KyDynamicBreakableGamePropEntity::onLoadFinished() {
    KyDynamicPropEntity::onLoadFinished();
    loadPropData();
}

void KyDynamicBreakableGamePropEntity::loadPropData() { m_tuning.read(m_typeProperty->getDB(), typeName); }

void KyDynamicBreakableGamePropEntity::onPostLoad() {
    KyRigidBodyComponent* rigid = getRigidBody();
    rigid->setContactCallback(this);
    rigid->setExtendedFlags(KyPropBreak::kPropBodyFlags);
    collideWithStaticProps = true;  // mask: every group
    m_broken = m_hideRequested = false;
    m_contactBreaker = nullptr;
    m_pendingVibration = 0.0f;
    m_breaker.set(nullptr);
    KyDynamicPropEntity::onPostLoad();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyDynamicBreakableGamePropEntity::tickDecision, KyTickPhase::Decision);
}

bool KyDynamicBreakableGamePropEntity::onContact(KyContactInfo& info) {
    KyRigidBody* own = getRigidBody()->getBody();
    KyRigidBody* other = info.other;
    if (!own || !other) return !m_broken;
    if (!m_broken && KyPropBreak::hasContactResponse(*other)) {
        if (other->extendedFlags & KyPropBreak::kBreaksPropsOnTouch) {
            KyPropBreak::markBroken(*own, *other, m_breakVelocity, m_contactBreaker, m_broken);
        } else if (KyPropEffects::isBoat(other->owner)) {
            const KyVector3 relative = KyPropEffects::velocityOf(*own) - KyPropEffects::velocityOf(*other);
            const float speed =
                m_tuning.thresholdNormal ? std::fabs(dot(relative, info.normal)) : relative.length();
            if (speed > m_tuning.thresholdSpeed) {
                KyPropBreak::markBroken(*own, *other, m_breakVelocity, m_contactBreaker, m_broken);
                other->setLinearVelocity(other->getLinearVelocity() * (1.0f - m_tuning.speedPenalty));
                m_pendingVibration = m_tuning.gamePadVibration;
            }
        }
    }
    if (other->getCollisionGroup() & KyDynamicGamePropEntity::kDeactivationGroup) m_hideRequested = true;
    return !m_broken;
}

void KyDynamicBreakableGamePropEntity::onExplosion(const KyParams& params) {
    KyVector3 direction;
    float speed = 0.0f;
    if (m_broken || !KyPropBreak::explosionBreaks(params, getTransform()->getWorldPosition(), direction, speed))
        return;
    m_broken = true;
    m_breakVelocity = direction * speed;
}

void KyDynamicBreakableGamePropEntity::tickDecision(float dt) {
    m_breakable->updateTimer(dt);
    if (m_contactBreaker) {
        m_breaker.set(m_contactBreaker);
        m_contactBreaker = nullptr;
    }
    if (m_pendingVibration > 0.0f) KyPropEffects::vibrate(m_breaker.get(), m_pendingVibration);
    m_pendingVibration = 0.0f;
    if (m_hideRequested) {
        hide();
        m_hideRequested = false;
    }
    const KyTransformComponent* t = getTransform();
    if (m_broken) {
        if (m_breakable->getState() == Ky3dDrawBreakableModelComponent::kIdle) {
            const KyMatrix& world = t->getWorldTransform();
            hide();
            m_breakable->startBreak(world, m_breakVelocity, KyPropEffects::drawnColor(*getModel()));
            KyPropBreak::announce(*getScript(), m_breaker.get(), m_tuning, pfxName, world,
                                  KyPropEffects::uniformScale(t->getWorldScale()), m_breakVelocity, sfxName,
                                  t->getWorldPosition());
        }
        m_broken = false;
        m_breaker.set(nullptr);
    }
    if (collisionLighting && isShown()) {
        KyPropEffects::applyCollisionLighting(*getModel(), t->getWorldPosition());
    }
    if (isShown() && t->getWorldPosition().z < KyDynamicGamePropEntity::kLowestZ) hide();
}

void KyDynamicBreakableGamePropEntity::tickBuild(float dt) {
    m_breakable->updatePieces(dt);
    KyDynamicPropEntity::tickBuild(dt);
}
