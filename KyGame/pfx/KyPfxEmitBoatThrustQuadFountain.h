#pragma once
// The thrust spray: a quad fountain whose rate follows the linked boat's
// throttle and stops while the hull is out of the water.
#include "KyPfxEmitQuadFountain.h"

class KyPfxEmitBoatThrustQuadFountain final : public KyPfxEmitQuadFountain {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitBoatThrustQuadFountain(); }
};
