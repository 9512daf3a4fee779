#pragma once
// The game's timeline: a root transform (its owner entity's world matrix,
// identity until the owner copies it in) that every actor composes its own
// transform with, so a whole cinematic moves with its entity, and the owner
// entity (not counted) that actors look entities up from.
#include "KyMatrix.h"
#include "KyTimeline.h"

class KyEntity;

class KyCinematic : public KyTimeline {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    const KyMatrix& getRootTransform() const { return m_root; }
    void setRootTransform(const KyMatrix& root) { m_root = root; }
    KyEntity* getOwner() const { return m_owner; }
    void setOwner(KyEntity* owner) { m_owner = owner; }

private:
    KyMatrix m_root;
    KyEntity* m_owner = nullptr;
};
