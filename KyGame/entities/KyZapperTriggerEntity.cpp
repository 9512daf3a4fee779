/*
 * Raises the speed of slow boats when a trigger plane reports them. The base handler runs first,
 * then a pure function works out the new velocity, and the body is touched only if that differs
 * from the old one.
 */
#include "KyZapperTriggerEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyRigidBody.h"

const KyTypeRecord KyZapperTriggerEntity::kTypeRecord{"KyZapperTriggerEntity", &KyTriggerPlaneEntity::kTypeRecord};

KyZapperTriggerEntity::KyZapperTriggerEntity() {
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Zap Speed Factor", zapSpeedFactor));
}

KyVector3 KyZapperTriggerEntity::zappedVelocity(const KyVector3& v, const KyVector3& axis, float zapSpeed) {
    const float along = dot(v, axis);
    // With axis (0, 1, 0) and a zap speed of 30, (3, 10, 0) gains 20 along Y and becomes (3, 30,
    // 0), while (3, -10, 0) stays as it is.
    if (along <= 0.0f || along >= zapSpeed) return v;
    return v + axis * (zapSpeed - along);
}

void KyZapperTriggerEntity::onTrigger(KyEntity* instigator, bool entering) {
    KyTriggerPlaneEntity::onTrigger(instigator, entering);
    if (!instigator || !instigator->isA<KyBoatEntity>()) return;
    auto* boat = static_cast<KyBoatEntity*>(instigator);
    KyRigidBody& body = boat->getBody();
    const btVector3 bv = body.getLinearVelocity();
    const KyVector3 v(bv.x(), bv.y(), bv.z());
    const KyVector3 axis = getFrame().y;
    const KyVector3 zapped = zappedVelocity(v, axis, zapSpeedFactor * boat->getMaxSpeed(true));
    if (zapped == v) return;
    body.setLinearVelocity(btVector3(zapped.x, zapped.y, zapped.z));
    // Bullet does not simulate a sleeping body, so it is woken for the new velocity to take
    // effect.
    body.activate(true);
    boat->playBoostPadSound();
}
