#pragma once
// The fountain of the quad patterns: the common draws, then the quad
// particle's six extras (rotation, angular velocity, world scale Z,
// directional stretch, tile offsets U and V), one draw each.
#include "KyPfxEmitFountain.h"

class KyPfxEmitQuadFountain : public KyPfxEmitFountain {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxEmitQuadFountain();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitQuadFountain(); }

    const KyPfxQuadExtras& getExtras() const { return m_extras; }

private:
    KyPfxQuadExtras m_extras;
};
