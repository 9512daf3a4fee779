/*
 * Runs one population of particles: processes are built from the pattern's children, particles
 * enter through createParticle, and tick moves them, lets the processes act and then frees the
 * dead. The pattern and the system instance must be set first, otherwise tick only recomputes the
 * bounds and creation fails. Records are borrowed from the pools of KyPfx, so destroy has to run
 * while that instance exists for them to be returned.
 */
#include "KyPfxPatternInstance.h"

#include "KyPfx.h"
#include "KyPfxPattern.h"
#include "KyPfxProcess.h"
#include "KyPfxResources.h"
#include "KyPfxSystemInstance.h"

namespace {
KyPfxResources* pfxPools() {
    KyPfx* pfx = KyPfx::instance();
    return pfx ? &pfx->getResources() : nullptr;
}
}  // namespace

void KyPfxPatternInstance::destroy() {
    KyPfxResources* pools = pfxPools();
    // Popping empties the list even when there are no pools, so the loop ends either way.
    while (KyPfxProcessInstance* process = m_processes.popTail())
        if (pools) pools->freeProcessInstance(process);
    while (KyPfxParticle* particle = m_particles.popTail())
        if (pools) pools->freeParticle(particle);
    m_aabb = KyAabb(KyVector3(), KyVector3());
}

void KyPfxPatternInstance::killParticles() {
    KyPfxResources* pools = pfxPools();
    while (KyPfxParticle* particle = m_particles.popTail())
        if (pools) pools->freeParticle(particle);
}

void KyPfxPatternInstance::start() {
    for (KyPfxProcessInstance* p = m_processes.getHead(); p; p = p->getNext()) p->start();
}

void KyPfxPatternInstance::tick(float dt, bool ui) {
    if (m_systemInstance && m_pattern && m_systemInstance->getCurrentTime() > m_pattern->getStartDelay()) {
        // Particles move with the velocity left by the previous tick; a change a process makes now
        // shows in the position one tick later. Processes also still see particles that have just
        // outlived their lifespan, since removal comes last.
        integrateParticles(dt);
        tickProcesses(dt, ui);
        removeDeadParticles();
    }
    computeBounds();
}

void KyPfxPatternInstance::draw(const KyGfxDrawParams&) {}

void KyPfxPatternInstance::drawShadow(const KyGfxDrawShadowParams&) {}

KyPfxParticle* KyPfxPatternInstance::createParticle() {
    if (!m_systemInstance || !m_systemInstance->isRunning() || !m_pattern) return nullptr;
    const int max = m_pattern->getMaxParticleCount();
    // With a limit of 3 the fourth request returns null until a particle is freed.
    if (max > 0 && m_particles.getCount() >= max) return nullptr;
    KyPfxResources* pools = pfxPools();
    KyPfxParticle* particle = pools ? pools->allocateParticle(m_pattern) : nullptr;
    if (particle) m_particles.pushHead(particle);
    return particle;
}

bool KyPfxPatternInstance::createProcessInstances() {
    KyPfxResources* pools = pfxPools();
    if (!pools || !m_pattern) return false;
    for (const auto& [name, child] : m_pattern->getChildren()) {
        // Children that are not processes are skipped without counting as a failure.
        if (!child->isA<KyPfxProcess>()) continue;
        KyPfxProcessInstance* process = pools->allocateProcessInstance(static_cast<const KyPfxProcess*>(child));
        if (!process) return false;
        process->setPatternInstance(this);
        m_processes.pushTail(process);
    }
    return true;
}

void KyPfxPatternInstance::integrateParticles(float dt) {
    for (KyPfxParticle* p = m_particles.getHead(); p; p = p->getNext()) {
        p->position += p->velocity * dt;
        p->age += dt;
    }
}

void KyPfxPatternInstance::tickProcesses(float dt, bool ui) {
    for (KyPfxProcessInstance* p = m_processes.getHead(); p; p = p->getNext()) p->tick(dt, ui);
}

void KyPfxPatternInstance::freeParticle(KyPfxParticle* particle) {
    if (KyPfxResources* pools = pfxPools()) pools->freeParticle(particle);
}

void KyPfxPatternInstance::computeBounds() {
    if (m_particles.isEmpty()) {
        m_aabb = KyAabb(KyVector3(), KyVector3());
        return;
    }
    // Starts from an empty box, which is why the case without particles returned earlier.
    KyAabb box;
    const bool object = m_pattern && m_pattern->getSpace() == KyPfxPattern::kObject && m_systemInstance;
    for (const KyPfxParticle* p = m_particles.getHead(); p; p = p->getNext())
        box.add(object ? m_systemInstance->getMatrix().transformPoint(p->position) : p->position);
    m_aabb = box;
}
