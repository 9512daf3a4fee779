/*
 * Collects break requests from contacts, explosions and script into one pending break that the
 * prop later acts on. A contact leaves a raw breaker pointer and a vibration amount, which join
 * turns into a weak reference and a pad rumble. Velocity and pending flag are shared by the three
 * sources.
 */
#include "KyPropBreakState.h"

#include "KyEntity.h"
#include "KyParams.h"
#include "KyPropBreak.h"
#include "KyPropEffects.h"
#include "KyRigidBody.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

void KyPropBreakState::attach(KyEntity& prop, KyScriptComponent& script, bool breakPlug) {
    if (breakPlug)
        script.addInputPlug("Break", KyParamDecl(), [this](const KyParams&) {
            requestBreak();
            return KyRetVal::none();
        });
    script.addOutputPlug("OnBreak", KyParamDecl(1, KyParams::kEntity));
    // The handlers capture this state and the prop by address, so neither may move or die while
    // they can still be called.
    prop.getEventMap().registerHandler("OnExplosion", [this, &prop](const KyParams& params) {
        onExplosion(params, prop.getTransform()->getWorldPosition());
    });
}

void KyPropBreakState::clear() {
    m_pending = false;
    m_contactBreaker = nullptr;
    m_pendingVibration = 0.0f;
    m_breaker.set(nullptr);
}

void KyPropBreakState::requestBreak() {
    clear();
    // Needed because clear leaves the velocity as it was.
    m_velocity = KyVector3();
    m_pending = true;
}

void KyPropBreakState::markFromContact(KyRigidBody& own, const KyRigidBody& partner, float vibration) {
    own.setCollisionFlags(own.getCollisionFlags() | KyPropBreak::kNoContactResponse);
    m_velocity = KyPropEffects::velocityOf(partner);
    m_contactBreaker = partner.owner;
    m_pendingVibration = vibration;
    m_pending = true;
}

void KyPropBreakState::onExplosion(const KyParams& params, const KyVector3& position) {
    KyVector3 direction;
    float speed = 0.0f;
    // An explosion cannot replace the velocity of a break already pending, whereas a contact or
    // the plug overwrites it.
    if (m_pending || !KyPropBreak::explosionBreaks(params, position, direction, speed)) return;
    m_pending = true;
    m_velocity = direction * speed;
}

void KyPropBreakState::join() {
    if (m_contactBreaker) {
        m_breaker.set(m_contactBreaker);
        m_contactBreaker = nullptr;
    }
    // Must follow the transfer above, so that the vibration goes to the boat that has just made
    // contact.
    if (m_pendingVibration > 0.0f) KyPropEffects::vibrate(m_breaker.get(), m_pendingVibration);
    m_pendingVibration = 0.0f;
}
