#include "KyMotionComponent.h"

#include "KyEntity.h"
#include "KyLog.h"
#include "KyMotionComponentIF.h"

const KyTypeRecord KyMotionComponent::kTypeRecord{"KyMotionComponent", &KyComponent::kTypeRecord};

bool KyMotionComponent::activate(KyEntity* motion) {
    if (m_activeMotion) return false;
    // The holders above `motion` form a chain (every link was made here), so
    // the walk ends; meeting this owner on it would close a loop.
    for (const KyEntity* holder = motion; holder;) {
        if (holder == getOwner()) {
            kyLog("KyMotionComponent: %s cannot be carried by %s, which it carries\n", getOwner()->getName().c_str(),
                  motion->getName().c_str());
            return false;
        }
        const KyMotionComponent* link = holder->getComponent<KyMotionComponent>();
        holder = link ? link->m_activeMotion : nullptr;
    }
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
