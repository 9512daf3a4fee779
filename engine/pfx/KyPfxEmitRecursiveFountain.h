#pragma once
// The fountain of the recursive patterns: the common draws, then the
// particle's rotation and angular velocity as for geometry particles; each
// particle it emits carries its own child effect.
#include "KyPfxEmitFountain.h"

class KyPfxEmitRecursiveFountain final : public KyPfxEmitFountain {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxEmitRecursiveFountain();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitRecursiveFountain(); }

    const KyPfxRotationExtras& getExtras() const { return m_extras; }

private:
    KyPfxRotationExtras m_extras;
};
