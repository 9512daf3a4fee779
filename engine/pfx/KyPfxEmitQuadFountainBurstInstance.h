/*
 * Extends the common burst with the extras of quad particles.
 */
#pragma once
// A running quad burst.
#include "KyPfxEmitFountainBurstInstance.h"

class KyPfxEmitQuadFountainBurstInstance : public KyPfxEmitFountainBurstInstance {
public:
    void initParticle(KyPfxParticle& particle) override;
};
