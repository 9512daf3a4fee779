/*
 * Advances quad particles in a single pass over position, age and rotation, then runs the
 * processes, frees the dead and refreshes the bounds that the renderer uses for depth sorting. It
 * replaces the base tick rather than calling it, so a change to the common order has to be made in
 * both places.
 */
#include "KyPfxQuadPatternInstance.h"

#include "KyPfx.h"
#include "KyPfxQuadPattern.h"
#include "KyPfxQuadShader.h"
#include "KyPfxSystemInstance.h"

#include <cfloat>
#include <cmath>

const KyPfxQuadPattern* KyPfxQuadPatternInstance::getQuadPattern() const {
    return static_cast<const KyPfxQuadPattern*>(getPattern());
}

// Unlike the base version, this reads the pattern and the system instance without null tests; both
// must be set before the first tick.
void KyPfxQuadPatternInstance::tick(float dt, bool ui) {
    const KyPfxSystemInstance* system = getSystemInstance();
    if (getPattern()->getStartDelay() < system->getCurrentTime()) {
        for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
            auto* q = static_cast<KyPfxQuadParticle*>(p);
            q->position += q->velocity * dt;
            q->age += dt;
            q->rotation += q->angularVelocity * dt;
        }
        tickProcesses(dt, ui);
        removeDeadQuads();
    }
    computeQuadBounds();
}

void KyPfxQuadPatternInstance::removeDeadQuads() {
    // isDead is not virtual, so the cast selects the quad test; the base test would keep particles
    // with a negative world scale Z.
    removeParticlesIf([](const KyPfxParticle& p) { return static_cast<const KyPfxQuadParticle&>(p).isDead(); });
}

void KyPfxQuadPatternInstance::computeQuadBounds() {
    if (getParticles().isEmpty()) {
        setAabb(KyAabb(KyVector3(), KyVector3()));
        return;
    }
    const KyPfxQuadPattern& pattern = *getQuadPattern();
    const KyPfxSystemInstance& system = *getSystemInstance();
    const bool object = pattern.getSpace() == KyPfxPattern::kObject;
    const KyVector2 c = pattern.getParams().centerOffset;
    const float reach = (std::sqrt(c.x * c.x + c.y * c.y) * 0.5f + 0.5f) * system.getScale();
    // The box starts inside out, so the first particle sets both corners.
    KyVector3 mn(FLT_MAX, FLT_MAX, FLT_MAX), mx(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
        const KyVector3 at = object ? system.getMatrix().transformPoint(p->position) : p->position;
        const float r = reach * p->scale;
        mn = KyVector3(std::fmin(mn.x, at.x - r), std::fmin(mn.y, at.y - r), std::fmin(mn.z, at.z - r));
        mx = KyVector3(std::fmax(mx.x, at.x + r), std::fmax(mx.y, at.y + r), std::fmax(mx.z, at.z + r));
    }
    setAabb(KyAabb(mn, mx));
}

void KyPfxQuadPatternInstance::draw(const KyGfxDrawParams& params) {
    if (getParticles().isEmpty()) return;
    if (KyPfx* pfx = KyPfx::instance()) pfx->getQuadShader().submit(params, *this);
}
