/*
 * Turns elapsed time into an angle, and the angle into a pose built from the transform saved at
 * activation. Each update rebuilds the pose from m_start rather than from the last pose, so
 * rounding errors do not pile up in the matrix. onActivate must therefore run before the first
 * onUpdate.
 */
#include "KyRotateMotionEntity.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyFastTrig.h"

#include <new>

const KyTypeRecord KyRotateMotionEntity::kTypeRecord{"KyRotateMotionEntity", &KyMotionEntity::kTypeRecord};

KyEntity* KyRotateMotionEntity::create() { return new (std::nothrow) KyRotateMotionEntity(); }

KyRotateMotionEntity::KyRotateMotionEntity() : KyMotionEntity(0) {
    getProperties().add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Axis", m_axis));
    getProperties().add(new KyAngleProperty("Speed", m_speed));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Local", m_local));
}

void KyRotateMotionEntity::onActivate() {
    // Without a target, m_start keeps the value it had.
    if (KyEntity* e = getTargetEntity()) m_start = e->getTransform()->getWorldTransform();
    m_axis.normalize();
    m_angle = 0.0f;
}

KyMatrix KyRotateMotionEntity::transformAt(float angle) const {
    // The test is on the squared length, so axes shorter than about 1e-6 give no rotation.
    if (m_axis.lengthSquared() < 1e-12f) return m_start;
    KyMatrix r;
    r.setAxisRotation(m_axis, angle);
    return m_local ? r * m_start : m_start * r;
}

void KyRotateMotionEntity::onUpdate(float dt) {
    m_angle = wrapAngle(m_angle + m_speed * dt);
    KyMatrix now = transformAt(m_angle);
    // The pose 0.001 s further on, for angularVelocity to compare with the present one. At the
    // default speed that is about 0.00157 rad ahead.
    KyMatrix ahead = transformAt(m_angle + 0.001f * m_speed);
    applyToTarget(now, KyVector3(), angularVelocity(now, ahead));
}
