#pragma once
// The burst of the quad patterns: the common draws, then the quad
// particle's six extras, as the quad fountain draws them.
#include "KyPfxEmitFountainBurst.h"

class KyPfxEmitQuadFountainBurst : public KyPfxEmitFountainBurst {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxEmitQuadFountainBurst();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitQuadFountainBurst(); }

    const KyPfxQuadExtras& getExtras() const { return m_extras; }

private:
    KyPfxQuadExtras m_extras;
};
