#pragma once
// The burst of the geometry patterns: the common draws, then the
// particle's rotation and angular velocity, as the geometry fountain draws
// them.
#include "KyPfxEmitFountainBurst.h"

class KyPfxEmitGeomFountainBurst final : public KyPfxEmitFountainBurst {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxEmitGeomFountainBurst();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitGeomFountainBurst(); }

    const KyPfxRotationExtras& getExtras() const { return m_extras; }

private:
    KyPfxRotationExtras m_extras;
};
