/*
 * Drives the pattern instances of one effect: create builds them from the system's children,
 * start, tick and draw pass the call down the list, and destroy hands them back to the pools.
 * create needs the system set and KyPfx present. tick gathers particle counts and bounds from the
 * patterns, and that count decides when a stopping effect becomes idle.
 */
#include "KyPfxSystemInstance.h"

#include "KyPfx.h"
#include "KyPfxPattern.h"
#include "KyPfxResources.h"
#include "KyPfxSystem.h"

#include <cfloat>

bool KyPfxSystemInstance::create() {
    KyPfx* pfx = KyPfx::instance();
    if (!pfx || !m_system) return false;
    KyPfxResources& pools = pfx->getResources();
    for (const auto& [name, child] : m_system->getChildren()) {
        if (!child->isA<KyPfxPattern>()) continue;
        KyPfxPatternInstance* pattern = pools.allocatePatternInstance(static_cast<const KyPfxPattern*>(child));
        if (!pattern) return false;
        pattern->setSystemInstance(this);
        // The failing pattern is not on m_patterns yet, so destroy would miss it; it is freed
        // here, while the ones already listed stay for the caller's destroy.
        if (!pattern->createProcessInstances()) {
            pattern->destroy();
            pools.freePatternInstance(pattern);
            return false;
        }
        m_patterns.pushTail(pattern);
    }
    return true;
}

void KyPfxSystemInstance::destroy() {
    KyPfx* pfx = KyPfx::instance();
    while (KyPfxPatternInstance* pattern = m_patterns.popTail()) {
        pattern->destroy();
        if (pfx) pfx->getResources().freePatternInstance(pattern);
    }
    m_particleCount = 0;
}

void KyPfxSystemInstance::start() {
    m_state = kRunning;
    m_currentTime = 0.0f;
    for (KyPfxPatternInstance* p = m_patterns.getHead(); p; p = p->getNext()) p->start();
}

void KyPfxSystemInstance::stop(bool hardKill) {
    if (!hardKill) {
        m_state = kStopping;
        return;
    }
    m_state = kIdle;
    for (KyPfxPatternInstance* p = m_patterns.getHead(); p; p = p->getNext()) p->killParticles();
}

void KyPfxSystemInstance::tick(float dt, bool ui) {
    // Cleared before the idle test, so the first tick after a hard stop drops the old bounds and
    // count.
    m_aabb = KyAabb();
    m_particleCount = 0;
    if (m_state == kIdle) return;
    m_currentTime += dt;
    for (KyPfxPatternInstance* p = m_patterns.getHead(); p; p = p->getNext()) {
        p->tick(dt, ui);
        if (p->getParticleCount() <= 0) continue;
        m_aabb.add(p->getAabb());
        m_particleCount += p->getParticleCount();
    }
    if (m_state == kStopping && m_particleCount == 0) m_state = kIdle;
    const float duration = m_system ? m_system->getDuration() : 0.0f;
    // Tested after the idle check, so an effect that reaches its duration with no particles is
    // left stopping by this tick and goes idle in the next one at the earliest.
    if (duration > 0.0f && m_state == kRunning && m_currentTime >= duration) m_state = kStopping;
}

void KyPfxSystemInstance::draw(const KyGfxDrawParams& params) {
    const KyPfx* pfx = KyPfx::instance();
    if (!pfx || !pfx->drawEnabled) return;
    for (KyPfxPatternInstance* p = m_patterns.getHead(); p; p = p->getNext()) p->draw(params);
}

void KyPfxSystemInstance::drawShadow(const KyGfxDrawShadowParams& params) {
    const KyPfx* pfx = KyPfx::instance();
    if (!pfx || !pfx->drawEnabled) return;
    for (KyPfxPatternInstance* p = m_patterns.getHead(); p; p = p->getNext()) p->drawShadow(params);
}

int32_t KyPfxSystemInstance::setSplashRagdoll(KyRagdollIF* ragdoll) {
    int32_t taken = 0;
    // Every process instance is offered the ragdoll, with no stop at the first that takes it; the
    // result counts the takers.
    for (KyPfxPatternInstance* p = m_patterns.getHead(); p; p = p->getNext())
        for (KyPfxProcessInstance* q = p->getProcessInstances().getHead(); q; q = q->getNext())
            if (q->setSplashRagdoll(ragdoll)) ++taken;
    return taken;
}

void KyPfxSystemInstance::setTransform(const KyMatrix& transform, const KyVector3& eulerAngles) {
    m_matrix = transform;
    setRotation(eulerAngles);
}
