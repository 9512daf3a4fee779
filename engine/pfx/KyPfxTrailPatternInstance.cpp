/*
 * Runs one trail. Each tick past the start delay lays a point if one is owed, moves and fades the
 * points, runs the processes, pins the newest point to the emitter and then drops a faded tail.
 * New points go in at the head of the particle list, so the list runs from newest to oldest, and
 * both the tail removal and the renderer depend on that order. The bounds are computed last, from
 * the final positions.
 */
#include "KyPfxTrailPatternInstance.h"

#include "KyPfx.h"
#include "KyPfxEmitStep.h"
#include "KyPfxSystemInstance.h"
#include "KyPfxTrailParticle.h"
#include "KyPfxTrailPattern.h"
#include "KyPfxTrailShader.h"

#include <cfloat>
#include <cmath>

namespace {
// Points owed are capped here: past 2^24 a float no longer counts whole
// points, and no pool holds that many.
constexpr float kPfxTrailMaxOwed = 16777216.0f;
}  // namespace

const KyPfxTrailPattern* KyPfxTrailPatternInstance::getTrailPattern() const {
    return static_cast<const KyPfxTrailPattern*>(getPattern());
}

void KyPfxTrailPatternInstance::start() {
    KyPfxPatternInstance::start();
    m_accumulator = 0.0f;
    m_trailTime = 0.0f;
    m_newest = nullptr;
}

void KyPfxTrailPatternInstance::tick(float dt, bool ui) {
    const KyPfxSystemInstance& system = *getSystemInstance();
    const KyPfxTrailPattern& pattern = *getTrailPattern();
    if (pattern.getStartDelay() < system.getCurrentTime()) {
        if (system.isRunning()) layPoint(dt, ui);
        // The newest point is moved and aged here too, but glueNewestPoint overwrites the result
        // later in the tick.
        for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
            p->position += p->velocity * dt;
            p->age += dt;
            p->color.w = pattern.fadeAt(p->age);
        }
        // Must come before the gluing, which then has the last word on the newest point's
        // position, colour, scale and age.
        tickProcesses(dt, ui);
        if (system.isRunning()) glueNewestPoint();
        else m_newest = nullptr;
        dropTail();
        // Advanced after the gluing, so the first point laid gets trail time 0 and texture
        // coordinate 0.
        m_trailTime = system.isRunning() ? m_trailTime + dt : 0.0f;
    }
    computeTrailBounds();
}

void KyPfxTrailPatternInstance::layPoint(float dt, bool ui) {
    const KyPfxTrailPattern& pattern = *getTrailPattern();
    // At 20 points a second and ticks of 0.016 the sum reaches 0.32, a point is laid and -0.68
    // remains; the next ticks give -0.36, -0.04 and 0.28, which lays another.
    m_accumulator = std::fmin(m_accumulator + pattern.getSpawnRate() * dt, kPfxTrailMaxOwed);
    if (!(m_accumulator > 0.0f)) return;
    // Lets go of the previous point, which stays where it was last glued. If no new one can be
    // had, nothing is glued until the next point is laid.
    m_newest = nullptr;
    KyPfx* pfx = KyPfx::instance();
    if (pfx && (ui || KyPfxEmitStep::cameraInRange(*getSystemInstance(), pattern.getParams().spawnDistance)))
        if (KyPfxParticle* p = pfx->getResources().allocateParticle(&pattern)) {
            linkParticleAtHead(p);
            m_newest = static_cast<KyPfxTrailParticle*>(p);
        }
    // One point a tick at most; what is owed beyond it is dropped, leaving
    // the remainder in (-1, 0].
    if (getParticleCount() < 2) m_accumulator = 0.0f;
    else m_accumulator -= std::ceil(m_accumulator);
}

void KyPfxTrailPatternInstance::glueNewestPoint() {
    if (!m_newest) return;
    const KyPfxTrailPattern& pattern = *getTrailPattern();
    const KyPfxTrailPattern::Params& v = pattern.getParams();
    // Object-space points stay in the emitter's frame, and the system matrix is applied to them
    // later, for the bounds and the drawing.
    const KyMatrix& m =
        pattern.getSpace() == KyPfxPattern::kObject ? KyMatrix::kIdentity : getSystemInstance()->getMatrix();
    KyPfxTrailParticle& p = *m_newest;
    p.position = m.getTranslation();
    p.velocity = m.transformDirection(v.linearVelocity);
    p.color = KyVector4(float(v.color.r) / 255.0f, float(v.color.g) / 255.0f, float(v.color.b) / 255.0f, 1.0f);
    p.scale = v.width;
    p.lifespan = v.lifespan;
    // With a lifespan of 1, trail time 0.25 gives age 0.75; from 1 second on the newest point is
    // held at age 0.
    p.age = std::fmax(v.lifespan - m_trailTime, 0.0f);
    p.color.w = std::fmax(pattern.fadeAt(p.age), kMinNewestAlpha);
    const KyVector3 axis = m.getRow(0);
    p.ribbonAxis = KyVector4(axis.x, axis.y, axis.z, 0.0f);
    // Falls as time passes while older points keep their value, so a rate of 2 at 1.5 seconds
    // gives -3 at the emitter.
    p.texCoord = -(v.texCoordRate * m_trailTime);
}

void KyPfxTrailPatternInstance::dropTail() {
    const int32_t count = getParticleCount();
    if (count >= 2) {
        KyPfxParticle* tail = getParticles().getTail();
        // The tail still shapes the segment to its neighbour, so it goes only once that neighbour
        // is invisible as well. At most one point is dropped a tick.
        if (tail->getPrev()->color.w <= 0.0f) {
            if (tail == m_newest) m_newest = nullptr;
            unlinkParticle(tail);
            freeParticle(tail);
        }
        return;
    }
    if (count == 1 && !getSystemInstance()->isRunning()) {
        KyPfxParticle* last = getParticles().getHead();
        unlinkParticle(last);
        freeParticle(last);
        m_newest = nullptr;
    }
}

void KyPfxTrailPatternInstance::computeTrailBounds() {
    if (getParticles().isEmpty()) {
        setAabb(KyAabb(KyVector3(), KyVector3()));
        return;
    }
    const KyMatrix& m =
        getPattern()->getSpace() == KyPfxPattern::kObject ? getSystemInstance()->getMatrix() : KyMatrix::kIdentity;
    KyVector3 mn(FLT_MAX, FLT_MAX, FLT_MAX), mx(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
        const KyVector3 at = m.transformPoint(p->position);
        // Half the width on every axis covers the strip whichever way a unit side points.
        const float h = p->scale * 0.5f;
        mn = KyVector3(std::fmin(mn.x, at.x - h), std::fmin(mn.y, at.y - h), std::fmin(mn.z, at.z - h));
        mx = KyVector3(std::fmax(mx.x, at.x + h), std::fmax(mx.y, at.y + h), std::fmax(mx.z, at.z + h));
    }
    setAabb(KyAabb(mn, mx));
}

void KyPfxTrailPatternInstance::draw(const KyGfxDrawParams& params) {
    if (getParticles().isEmpty()) return;
    if (KyPfx* pfx = KyPfx::instance()) pfx->getTrailShader().submit(params, *this);
}
