/*
 * Supplies the rotation step of geometry particles, also used by the burst and recursive emitters,
 * each passing its own extras.
 */
#include "KyPfxEmitGeomFountainInstance.h"

#include "KyPfxEmitGeomFountain.h"
#include "KyPfxPattern.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxSystemInstance.h"

void KyPfxEmitGeomFountainInstance::initParticle(KyPfxParticle& particle) {
    drawRotation(particle, static_cast<const KyPfxEmitGeomFountain&>(getFountain()).getExtras(), *getPatternInstance());
}

void KyPfxEmitGeomFountainInstance::drawRotation(KyPfxParticle& particle, const KyPfxRotationExtras& extras,
                                                 const KyPfxPatternInstance& pattern) {
    // The cast is unchecked, so the pattern's particles must really be KyPfxGeomParticle records
    // or derive from them.
    extras.draw(static_cast<KyPfxGeomParticle&>(particle), pattern.getPattern()->getSpace() == KyPfxPattern::kWorld,
                pattern.getSystemInstance()->getMatrix());
}
