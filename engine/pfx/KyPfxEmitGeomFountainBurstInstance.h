/*
 * Extends the common burst with the rotation step for geometry particles.
 */
#pragma once
// A running geometry burst.
#include "KyPfxEmitFountainBurstInstance.h"

class KyPfxEmitGeomFountainBurstInstance final : public KyPfxEmitFountainBurstInstance {
public:
    void initParticle(KyPfxParticle& particle) override;
};
