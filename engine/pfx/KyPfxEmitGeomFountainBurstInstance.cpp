/*
 * Draws the rotation of burst particles through the geometry fountain's helper, with the ranges
 * held by the burst definition.
 */
#include "KyPfxEmitGeomFountainBurstInstance.h"

#include "KyPfxEmitGeomFountainBurst.h"
#include "KyPfxEmitGeomFountainInstance.h"

void KyPfxEmitGeomFountainBurstInstance::initParticle(KyPfxParticle& particle) {
    KyPfxEmitGeomFountainInstance::drawRotation(
        particle, static_cast<const KyPfxEmitGeomFountainBurst&>(getBurst()).getExtras(), *getPatternInstance());
}
