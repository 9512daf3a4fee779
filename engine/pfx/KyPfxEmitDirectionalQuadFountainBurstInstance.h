#pragma once
// A running directional quad burst: after the quad extras the velocity is
// turned to point from the emitter to the particle, as the directional
// fountain turns it; a particle born exactly at the emitter keeps the
// velocity drawn for it.
#include "KyPfxEmitQuadFountainBurstInstance.h"

class KyPfxEmitDirectionalQuadFountainBurstInstance final : public KyPfxEmitQuadFountainBurstInstance {
public:
    void initParticle(KyPfxParticle& particle) override;
};
