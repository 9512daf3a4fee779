#pragma once
// The fountain of the geometry patterns: the common draws, then the
// particle's rotation and angular velocity.
#include "KyPfxEmitFountain.h"

class KyPfxEmitGeomFountain final : public KyPfxEmitFountain {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxEmitGeomFountain();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitGeomFountain(); }

    const KyPfxRotationExtras& getExtras() const { return m_extras; }

private:
    KyPfxRotationExtras m_extras;
};
