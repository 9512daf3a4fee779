#pragma once
// Carries attached entities with its owner: each attached child's motion
// component is held (the owner entity acts as its motion) together with an
// offset in the owner's frame. update hands every child its transform and
// velocities and calls the child's onMotionUpdate. Main thread only.
#include "KyComponent.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <vector>

class KyMotionComponent;

class KyAttachComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyAttachComponent(KyEntity* owner) : KyComponent(owner) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // False, recording nothing, when another motion holds the child.
    virtual bool attach(KyMotionComponent* child, const KyMatrix& offset, const char* nodeName);
    // Drops every entry of the child (the last entry takes its place) and
    // releases the child.
    virtual void detach(KyMotionComponent* child);
    // Child transform := offset x the entry's frame (see childFrame), linear
    // velocity := linear + angular x r (r the translation of that product's
    // offset part, in the owner's axes), angular velocity := angular.
    virtual void update(const KyMatrix& world, const KyVector3& linearVelocity, const KyVector3& angularVelocity);

    int32_t getAttachedCount() const { return int32_t(m_entries.size()); }

protected:
    struct Entry {
        KyMatrix offset;
        KyMotionComponent* child;
    };
    // The offset of an entry in the owner's frame (the plain offset here).
    virtual KyMatrix entryOffset(const Entry& e) const { return e.offset; }

    std::vector<Entry> m_entries;
};
