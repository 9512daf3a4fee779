/*
 * Gives each new particle its quad extras, then turns its velocity away from the emitter without
 * changing its speed relative to the emitter.
 */
#include "KyPfxEmitDirectionalQuadFountainInstance.h"

#include "KyPfxPattern.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxQuadParticle.h"
#include "KyPfxSystemInstance.h"

#include <cmath>

void KyPfxEmitDirectionalQuadFountainInstance::initParticle(KyPfxParticle& p) {
    KyPfxEmitQuadFountainInstance::initParticle(p);
    pointAwayFromEmitter(p, *getPatternInstance());
}

void KyPfxEmitDirectionalQuadFountainInstance::pointAwayFromEmitter(KyPfxParticle& p,
                                                                    const KyPfxPatternInstance& pattern) {
    const KyPfxSystemInstance& system = *pattern.getSystemInstance();
    const bool world = pattern.getPattern()->getSpace() == KyPfxPattern::kWorld;
    // In "World" space the position and velocity already carry the system's
    // placement and speed.
    const KyVector3 origin = world ? system.getMatrix().getTranslation() : KyVector3();
    const KyVector3 carried = world ? system.getLinearVelocity() : KyVector3();
    const KyVector3 away = p.position - origin;
    const float distance = away.length();
    // The negated test also catches a NaN distance, which would otherwise spread into the
    // velocity.
    if (!(distance > 0.0f) || !std::isfinite(distance)) return;
    const KyVector3 direction(away.x / distance, away.y / distance, away.z / distance);
    // With carried (1,0,0), velocity (1,3,4) and direction (0,0,1), the relative speed is 5 and
    // the result (1,0,5).
    p.velocity = direction * (p.velocity - carried).length() + carried;
}
