#pragma once
// Carries attached entities with a bone of an animated model (short name
// "AnimatedAttach"): each child follows its entry's offset in the bone's
// model-space frame, under the owner's world matrix. A bone name the
// skeleton lacks follows bone 0. The bone's own motion inside the model adds
// nothing to the child's velocity. While the followed instance has no model,
// attach fails and update leaves the children as they are. Main thread.
#include "KyAttachComponent.h"

#include <cstdint>
#include <vector>

class KyAnimatedModelInstance;

class KyAnimatedAttachComponent : public KyAttachComponent {
public:
    static const KyTypeRecord kTypeRecord;

    // `instance` (not owned) must outlive the component.
    KyAnimatedAttachComponent(KyEntity* owner, const KyAnimatedModelInstance* instance)
        : KyAttachComponent(owner), m_instance(instance) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "AnimatedAttach"; }

    bool attach(KyMotionComponent* child, const KyMatrix& offset, const char* boneName) override;
    void detach(KyMotionComponent* child) override;
    void update(const KyMatrix& world, const KyVector3& linearVelocity, const KyVector3& angularVelocity) override;

    struct BoneEntry {
        KyMatrix offset;
        KyMotionComponent* child;  // not owned
        int32_t bone;
    };
    const std::vector<BoneEntry>& getEntries() const { return m_boneEntries; }

private:
    const KyAnimatedModelInstance* m_instance;
    std::vector<BoneEntry> m_boneEntries;
};
