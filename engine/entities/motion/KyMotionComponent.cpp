#include "KyMotionComponent.h"

#include "KyMotionComponentIF.h"

const KyTypeRecord KyMotionComponent::kTypeRecord{"KyMotionComponent", &KyComponent::kTypeRecord};

bool KyMotionComponent::activate(KyEntity* motion) {
    if (m_activeMotion) return false;
    m_activeMotion = motion;
    if (m_target) m_target->onMotionActivate(motion);
    return true;
}

void KyMotionComponent::deactivate(KyEntity* motion) {
    m_activeMotion = nullptr;
    if (m_target) m_target->onMotionDeactivate(motion);
    transform.setIdentity();
    linearVelocity = KyVector3();
    angularVelocity = KyVector3();
}
