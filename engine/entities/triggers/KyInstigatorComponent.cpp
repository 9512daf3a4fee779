/*
 * Tracks whether the component is registered and forwards changes to function pointers in a
 * registry shared by all components. m_registered makes a repeated enable or disable do nothing,
 * and the destructor disables because the trigger manager's records hold a raw pointer to the
 * component.
 */
#include "KyInstigatorComponent.h"

#include "KyEntity.h"

const KyTypeRecord KyInstigatorComponent::kTypeRecord{"KyInstigatorComponent", &KyComponent::kTypeRecord};

KyInstigatorComponent::Registry& KyInstigatorComponent::registry() {
    static Registry r;
    return r;
}

KyInstigatorComponent::~KyInstigatorComponent() { disable(); }

void KyInstigatorComponent::enable() {
    if (m_registered) return;
    if (registry().addInstigator) registry().addInstigator(this);
    m_registered = true;
}

void KyInstigatorComponent::disable() {
    if (!m_registered) return;
    if (registry().removeInstigator) registry().removeInstigator(this);
    m_registered = false;
}

void KyInstigatorComponent::setMask(uint32_t mask) {
    if (!m_registered) {
        m_mask = mask;
        return;
    }
    // The manager copies the mask when the component is added, so the new value must be set
    // between the two calls.
    disable();
    m_mask = mask;
    enable();
}

void KyInstigatorComponent::snapPosition() {
    if (m_registered && registry().snapInstigator) registry().snapInstigator(this);
}

KyVector3 KyInstigatorComponent::getWorldPosition() const {
    const KyEntity* owner = getOwner();
    return owner ? owner->getTransform()->getWorldTransform().transformPoint(offset) : offset;
}
