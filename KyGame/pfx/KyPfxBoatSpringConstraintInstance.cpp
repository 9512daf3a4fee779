/*
 * Accelerates particles toward the boat with a damped spring; only velocity is changed here, never
 * position.
 */
#include "KyPfxBoatSpringConstraintInstance.h"

#include "KyPfxBoatLink.h"
#include "KyPfxBoatSpringConstraint.h"
#include "KyPfxPatternInstance.h"

void KyPfxBoatSpringConstraintInstance::tick(float dt, bool) {
    const auto& spring = *static_cast<const KyPfxBoatSpringConstraint*>(getProcess());
    const KyVector3 target = boat ? boat->getPosition() : KyVector3();
    const KyVector3 targetVelocity = boat ? boat->getLinearVelocity() : KyVector3();
    for (KyPfxParticle* p = getPatternInstance()->getParticles().getHead(); p; p = p->getNext()) {
        if (!(p->age > spring.startDelay)) continue;
        // With springCoeff 4, dampingCoeff 1, a gap of 2 at matching velocities and dt 0.1,
        // velocity gains 0.8 toward the target.
        p->velocity +=
            ((target - p->position) * spring.springCoeff - (p->velocity - targetVelocity) * spring.dampingCoeff) * dt;
    }
}
