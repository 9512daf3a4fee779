/*
 * Keeps a list of child motion components and pushes the owner's motion into them on each update.
 * A child enters the list only after accepting the owner as its motion, and detaching gives that
 * hold back.
 */
#include "KyAttachComponent.h"

#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"

const KyTypeRecord KyAttachComponent::kTypeRecord{"KyAttachComponent", &KyComponent::kTypeRecord};

bool KyAttachComponent::attach(KyMotionComponent* child, const KyMatrix& offset, const char* /*nodeName*/) {
    if (!child || !child->activate(getOwner())) return false;
    m_entries.push_back({offset, child});
    return true;
}

void KyAttachComponent::detach(KyMotionComponent* child) {
    for (size_t i = 0; i < m_entries.size();) {
        if (m_entries[i].child == child) {
            // The index stays put here, because the entry moved into this slot has not been
            // checked yet.
            m_entries[i] = m_entries.back();
            m_entries.pop_back();
        } else {
            ++i;
        }
    }
    if (child) child->deactivate(getOwner());
}

void KyAttachComponent::update(const KyMatrix& world, const KyVector3& linearVelocity,
                               const KyVector3& angularVelocity) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Copied because onMotionUpdate may attach or detach, which can move or overwrite entries
        // in the vector.
        const Entry e = m_entries[i];
        KyMatrix offset = entryOffset(e);
        e.child->transform = offset * world;
        e.child->linearVelocity = linearVelocity + cross(angularVelocity, offset.getTranslation());
        e.child->angularVelocity = angularVelocity;
        if (KyMotionComponentIF* target = e.child->getTarget()) target->onMotionUpdate();
    }
}
