/*
 * Initialises burst particles in two steps: the quad extras first, then the velocity turn shared
 * with the directional fountain.
 */
#include "KyPfxEmitDirectionalQuadFountainBurstInstance.h"

#include "KyPfxEmitDirectionalQuadFountainInstance.h"

void KyPfxEmitDirectionalQuadFountainBurstInstance::initParticle(KyPfxParticle& particle) {
    KyPfxEmitQuadFountainBurstInstance::initParticle(particle);
    KyPfxEmitDirectionalQuadFountainInstance::pointAwayFromEmitter(particle, *getPatternInstance());
}
