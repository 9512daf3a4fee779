/*
 * Runs particles that each own a child effect. createParticle attaches and starts the child, tick
 * moves the particle and passes its state, transform and colour on before ticking the child, and
 * draw and drawShadow only forward to the children. Whatever removes particles must release their
 * children first, since the particle holds the pointer to its child.
 */
#include "KyPfxRecursivePatternInstance.h"

#include "KyMathUtil.h"
#include "KyPfx.h"
#include "KyPfxRecursiveParticle.h"
#include "KyPfxRecursivePattern.h"
#include "KyPfxSystemInstance.h"

#include <cfloat>
#include <cmath>

namespace {
// The cast is unchecked; it relies on the pattern's constructParticle making only this particle
// type.
KyPfxRecursiveParticle& pfxRecursive(KyPfxParticle* p) { return *static_cast<KyPfxRecursiveParticle*>(p); }
}  // namespace

// Clearing the pointer makes a second call harmless. With no KyPfx instance the pointer is just
// dropped.
void KyPfxRecursivePatternInstance::releaseChild(KyPfxRecursiveParticle& particle) {
    if (!particle.child) return;
    if (KyPfx* pfx = KyPfx::instance()) pfx->releaseSystemInstance(particle.child);
    particle.child = nullptr;
}

void KyPfxRecursivePatternInstance::releaseChildren() {
    for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) releaseChild(pfxRecursive(p));
}

void KyPfxRecursivePatternInstance::destroy() {
    // Must come before the base call, which disposes of the particles this walk needs to reach the
    // children.
    releaseChildren();
    KyPfxPatternInstance::destroy();
}

void KyPfxRecursivePatternInstance::killParticles() {
    releaseChildren();
    KyPfxPatternInstance::killParticles();
}

KyPfxParticle* KyPfxRecursivePatternInstance::createParticle() {
    KyPfxParticle* p = KyPfxPatternInstance::createParticle();
    if (!p) return nullptr;
    KyPfx* pfx = KyPfx::instance();
    const auto& pattern = *static_cast<const KyPfxRecursivePattern*>(getPattern());
    KyPfxSystemInstance* child = pfx ? pfx->createSystemInstance(pattern.getChildPfx().c_str()) : nullptr;
    // A null child is kept: the particle still moves, ages and dies, and the other methods skip
    // the missing child.
    pfxRecursive(p).child = child;
    if (child) child->start();
    return p;
}

void KyPfxRecursivePatternInstance::tick(float dt, bool ui) {
    KyPfxSystemInstance& system = *getSystemInstance();
    // The comparison is strict: with a delay of 0 and a current time of 0, nothing moves, ages or
    // emits in this tick.
    if (getPattern()->getStartDelay() < system.getCurrentTime()) {
        for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
            KyPfxRecursiveParticle& r = pfxRecursive(p);
            r.position += r.velocity * dt;
            r.age += dt;
            r.rotation += r.angularVelocity * dt;
            if (!r.child) continue;
            // The parent's state is imposed before every child tick, so a
            // child's own "Duration" cannot end it while the parent runs.
            r.child->setState(system.getState());
            KyMatrix m = KyMathUtil::eulerAnglesToMatrix(r.rotation);
            m.setTranslation(r.position);
            r.child->setMatrix(m);
            r.child->setRotation(r.rotation);
            r.child->setColor(r.color);
            r.child->tick(dt, ui);
        }
        // Runs after the children, so what a process changes on a particle reaches its child on
        // the next tick.
        tickProcesses(dt, ui);
        removeParticlesIf([](KyPfxParticle& p) {
            // An age equal to the lifespan survives: with a lifespan of 1.0, a particle aged 1.0
            // stays and one aged 1.02 goes.
            if (p.age <= p.lifespan) return false;
            releaseChild(pfxRecursive(&p));
            return true;
        });
    }
    // Comes after the removal so that dead children no longer widen the box, and also runs during
    // the start delay.
    computeChildBounds();
}

void KyPfxRecursivePatternInstance::computeChildBounds() {
    KyVector3 mn(FLT_MAX, FLT_MAX, FLT_MAX), mx(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
        const KyPfxSystemInstance* child = pfxRecursive(p).child;
        if (!child) continue;
        const KyAabb& b = child->getAabb();
        mn = KyVector3(std::fmin(mn.x, b.min.x), std::fmin(mn.y, b.min.y), std::fmin(mn.z, b.min.z));
        mx = KyVector3(std::fmax(mx.x, b.max.x), std::fmax(mx.y, b.max.y), std::fmax(mx.z, b.max.z));
    }
    // An untouched minimum means no child was found, and the inverted starting box must not get
    // out. Children spanning x 0 to 2 and 1 to 5 give 0 to 5.
    setAabb(mn.x == FLT_MAX ? KyAabb(KyVector3(), KyVector3()) : KyAabb(mn, mx));
}

void KyPfxRecursivePatternInstance::draw(const KyGfxDrawParams& params) {
    for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext())
        if (KyPfxSystemInstance* child = pfxRecursive(p).child) child->draw(params);
}

void KyPfxRecursivePatternInstance::drawShadow(const KyGfxDrawShadowParams& params) {
    for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext())
        if (KyPfxSystemInstance* child = pfxRecursive(p).child) child->drawShadow(params);
}
