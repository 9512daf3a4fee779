/*
 * Draws rotation through the geometry fountain's helper, so the recursive pattern's particles must
 * be usable as KyPfxGeomParticle records.
 */
#include "KyPfxEmitRecursiveFountainInstance.h"

#include "KyPfxEmitGeomFountainInstance.h"
#include "KyPfxEmitRecursiveFountain.h"

void KyPfxEmitRecursiveFountainInstance::initParticle(KyPfxParticle& particle) {
    KyPfxEmitGeomFountainInstance::drawRotation(
        particle, static_cast<const KyPfxEmitRecursiveFountain&>(getFountain()).getExtras(), *getPatternInstance());
}
