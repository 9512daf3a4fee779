#pragma once
// The timeline of a 3D AR overlay: like the game's cinematic it holds a root
// transform (its owner's world matrix, identity until the owner copies it
// in) that the AR props compose their transforms with, and its owner (not
// counted). drawAR sends "OnARDraw" to every layer with two values: a
// pointer to the pass's draw parameters and the overlay's alpha.
#include "KyMatrix.h"
#include "KyTimeline.h"

class KyEntity;
struct KyGfxDrawParams;

class KyARCinematic : public KyTimeline {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyARCinematic(KyEntity* owner) : m_owner(owner) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void drawAR(const KyGfxDrawParams& params, float alpha);

    const KyMatrix& getRootTransform() const { return m_root; }
    void setRootTransform(const KyMatrix& root) { m_root = root; }
    KyEntity* getOwner() const { return m_owner; }

private:
    KyMatrix m_root;
    KyEntity* m_owner;
};
