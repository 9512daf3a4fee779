#pragma once
// A quad fountain whose particles fly straight away from the emitter at the
// speed drawn for them.
#include "KyPfxEmitQuadFountain.h"

class KyPfxEmitDirectionalQuadFountain final : public KyPfxEmitQuadFountain {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitDirectionalQuadFountain(); }
};
