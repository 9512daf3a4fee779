/*
 * Moves attached children with the bones of an animated model. attach records a child, an offset
 * and a bone index, and update turns each entry into a world transform and velocities, then
 * notifies the child's target.
 */
#include "KyAnimatedAttachComponent.h"

#include "KyAnimatedModelInstance.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KySkeleton.h"

const KyTypeRecord KyAnimatedAttachComponent::kTypeRecord{"KyAnimatedAttachComponent",
                                                          &KyAttachComponent::kTypeRecord};

bool KyAnimatedAttachComponent::attach(KyMotionComponent* child, const KyMatrix& offset, const char* boneName) {
    if (!child || !m_instance || !m_instance->hasModel() || m_instance->getBoneCount() < 1) return false;
    // Activated before the entry is added, so a refused child leaves nothing behind.
    if (!child->activate(getOwner())) return false;
    const int32_t found = boneName ? m_instance->skeleton->getBoneIndex(boneName) : -1;
    // A null name and a bone that is not found both arrive as -1 and become bone 0.
    m_boneEntries.push_back({offset, child, found > 0 ? found : 0});
    return true;
}

void KyAnimatedAttachComponent::detach(KyMotionComponent* child) {
    bool found = false;
    for (size_t i = 0; i < m_boneEntries.size();) {
        if (m_boneEntries[i].child == child) {
            // The last entry fills the gap, so i stays put to examine it; entry order is not kept.
            m_boneEntries[i] = m_boneEntries.back();
            m_boneEntries.pop_back();
            found = true;
        } else {
            ++i;
        }
    }
    // Called once, however many entries the child had.
    if (found) child->deactivate(getOwner());
}

void KyAnimatedAttachComponent::update(const KyMatrix& world, const KyVector3& linearVelocity,
                                       const KyVector3& angularVelocity) {
    if (!m_instance || !m_instance->hasModel()) return;
    const int32_t bones = m_instance->getBoneCount();
    for (size_t i = 0; i < m_boneEntries.size(); ++i) {
        const BoneEntry e = m_boneEntries[i];
        // The instance may since have received a model with fewer bones.
        if (e.bone >= bones) continue;
        const KyMatrix m = e.offset * m_instance->boneMatrices[e.bone];
        e.child->transform = m * world;
        e.child->linearVelocity = linearVelocity + cross(angularVelocity, m.getTranslation());
        e.child->angularVelocity = angularVelocity;
        if (KyMotionComponentIF* target = e.child->getTarget()) target->onMotionUpdate();
    }
}
