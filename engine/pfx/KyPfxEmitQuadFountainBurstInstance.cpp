/*
 * Draws the quad extras of burst particles; the unchecked cast requires a pattern whose particles
 * are KyPfxQuadParticle records.
 */
#include "KyPfxEmitQuadFountainBurstInstance.h"

#include "KyPfxEmitQuadFountainBurst.h"
#include "KyPfxQuadParticle.h"

void KyPfxEmitQuadFountainBurstInstance::initParticle(KyPfxParticle& particle) {
    static_cast<const KyPfxEmitQuadFountainBurst&>(getBurst()).getExtras().draw(
        static_cast<KyPfxQuadParticle&>(particle));
}
