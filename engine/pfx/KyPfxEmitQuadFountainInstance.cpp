/*
 * Draws the quad extras of fountain particles; the unchecked cast requires a pattern with
 * KyPfxQuadParticle records.
 */
#include "KyPfxEmitQuadFountainInstance.h"

#include "KyPfxEmitQuadFountain.h"
#include "KyPfxQuadParticle.h"

void KyPfxEmitQuadFountainInstance::initParticle(KyPfxParticle& particle) {
    static_cast<const KyPfxEmitQuadFountain&>(getFountain()).getExtras().draw(static_cast<KyPfxQuadParticle&>(particle));
}
