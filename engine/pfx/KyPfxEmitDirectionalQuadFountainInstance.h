#pragma once
// A running directional quad fountain: after the quad extras the velocity is
// turned to point from the emitter to the particle. A particle born exactly
// at the emitter has no such direction and keeps the velocity drawn for it.
#include "KyPfxEmitQuadFountainInstance.h"

class KyPfxPatternInstance;

class KyPfxEmitDirectionalQuadFountainInstance final : public KyPfxEmitQuadFountainInstance {
public:
    void initParticle(KyPfxParticle& particle) override;

    // The turn the directional fountain and burst share: keeps the speed
    // (relative to the emitter's velocity in "World" space).
    static void pointAwayFromEmitter(KyPfxParticle& particle, const KyPfxPatternInstance& pattern);
};
