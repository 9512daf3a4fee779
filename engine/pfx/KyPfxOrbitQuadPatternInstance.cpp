/*
 * Keeps a ring of quads turning around a centre. Each tick past the start delay lays a ring if no
 * particle is left, advances every angle, derives position and velocity from it, then runs the
 * processes and removes the dead. The bounds are computed last, even while the delay runs.
 */
#include "KyPfxOrbitQuadPatternInstance.h"

#include "KyFastTrig.h"
#include "KyMathUtil.h"
#include "KyPfxOrbitQuadPattern.h"
#include "KyPfxSystemInstance.h"

const KyPfxOrbitQuadPattern& KyPfxOrbitQuadPatternInstance::getOrbitPattern() const {
    return *static_cast<const KyPfxOrbitQuadPattern*>(getPattern());
}

void KyPfxOrbitQuadPatternInstance::createRing() {
    const KyPfxOrbitQuadPattern& pattern = getOrbitPattern();
    const KyPfxOrbitQuadPattern::OrbitParams& o = pattern.getOrbitParams();
    const int count = pattern.getMaxParticleCount();
    // The count must be above 0, which tick checks before calling. Four particles give a step of
    // about 1.571, so the last sits at 4.712.
    const float step = 6.2831855f / float(count);
    for (int i = 0; i < count; ++i) {
        // Once the pool (or the system) gives nothing, no later slot of the
        // ring fills either: a count from data may be far beyond any pool.
        auto* p = static_cast<KyPfxOrbitQuadParticle*>(createParticle());
        if (!p) break;
        p->age = 0.0f;
        p->lifespan = o.lifespan.draw();
        p->color = KyPfxRange::drawColor(o.minColor, o.maxColor);
        p->scale = o.scale.draw();
        // Only a placeholder: the loop in the same tick sets the position from the angle.
        p->position = KyVector3();
        p->velocity = KyVector3();
        o.extras.draw(*p);
        p->orbitAngle = float(i) * step;
    }
}

void KyPfxOrbitQuadPatternInstance::tick(float dt, bool ui) {
    const KyPfxOrbitQuadPattern& pattern = getOrbitPattern();
    if (pattern.getStartDelay() < getSystemInstance()->getCurrentTime()) {
        // A negative count lays no ring either: there is no slot to fill.
        if (getParticles().isEmpty() && pattern.getMaxParticleCount() > 0) createRing();
        const KyPfxOrbitQuadPattern::OrbitParams& o = pattern.getOrbitParams();
        const KyMatrix r = KyMathUtil::eulerAnglesToMatrix(o.rotation);
        // The rotated axes: ax and ay span the ring's plane and az is its normal.
        const KyVector3 ax = r.getRow(0), ay = r.getRow(1), az = r.getRow(2);
        for (KyPfxParticle* particle = getParticles().getHead(); particle; particle = particle->getNext()) {
            auto* p = static_cast<KyPfxOrbitQuadParticle*>(particle);
            p->age += dt;
            p->rotation += p->angularVelocity * dt;
            p->orbitAngle += dt * o.velocity;
            const KySinCos sc = fastSinCos(p->orbitAngle);
            p->position = ax * (o.radius * sc.cos) + ay * (o.radius * sc.sin) + o.center;
            // The normal crossed with the offset from the centre: at angle 0 and radius 2 the
            // offset is 2 ax and the velocity 2 ay.
            p->velocity = cross(az, p->position - o.center);
        }
        // Runs after placement, so a position changed by a process lasts only until the next tick
        // sets it again.
        tickProcesses(dt, ui);
        removeDeadQuads();
    }
    computeQuadBounds();
}
