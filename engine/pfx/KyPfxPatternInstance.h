#pragma once
// Base of the run-time pattern instances: one population of particles inside
// a system instance, constructed in a pattern-instance slot by its
// definition. It owns its process instances and its particles (both taken
// from the pools of KyPfx); particles enter at the head of their list, so it
// runs from newest to oldest. Main thread; draws only queue commands whose
// data are copies.
#include "KyAabb.h"
#include "KyList.h"
#include "KyListElement.h"
#include "KyPfxParticle.h"
#include "KyPfxProcessInstance.h"

class KyPfxPattern;
class KyPfxSystemInstance;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyPfxPatternInstance : public KyListElement<KyPfxPatternInstance> {
public:
    KyPfxPatternInstance() = default;
    KyPfxPatternInstance(const KyPfxPatternInstance&) = delete;
    KyPfxPatternInstance& operator=(const KyPfxPatternInstance&) = delete;
    virtual ~KyPfxPatternInstance() = default;

    // Returns every process instance and then every particle to the pools.
    virtual void destroy();
    // Returns every particle to the pool at once (a hard stop).
    virtual void killParticles();
    // When the system instance starts: starts every process instance in order.
    virtual void start();
    // The common shape: once the system instance's time is past "Start Delay",
    // integrate (position += velocity dt, age += dt), tick the processes in
    // order, then free the particles that died; always recompute the bounds.
    virtual void tick(float dt, bool ui);
    virtual void draw(const KyGfxDrawParams& params);
    virtual void drawShadow(const KyGfxDrawShadowParams& params);
    // A new particle, initialised by the pattern and linked at the head, for
    // the caller to fill in; null unless the system instance is running, when
    // "Max Particle Count" is reached or when the pool is exhausted.
    virtual KyPfxParticle* createParticle();

    // Builds one process instance per child of the pattern, in child order;
    // false when a pool runs out (those made so far stay, for destroy).
    bool createProcessInstances();

    KyPfxSystemInstance* getSystemInstance() const { return m_systemInstance; }
    const KyPfxPattern* getPattern() const { return m_pattern; }
    void setSystemInstance(KyPfxSystemInstance* owner) { m_systemInstance = owner; }
    void setPattern(const KyPfxPattern* pattern) { m_pattern = pattern; }
    const KyList<KyPfxProcessInstance>& getProcessInstances() const { return m_processes; }
    const KyList<KyPfxParticle>& getParticles() const { return m_particles; }
    int32_t getParticleCount() const { return m_particles.getCount(); }
    // World bounds of the live particles after the last tick; all zero when
    // there are none.
    const KyAabb& getAabb() const { return m_aabb; }

protected:
    void integrateParticles(float dt);
    void tickProcesses(float dt, bool ui);
    void removeDeadParticles() {
        removeParticlesIf([](const KyPfxParticle& p) { return p.isDead(); });
    }
    // Unlinks and frees every particle for which dead(particle) holds.
    template <typename Dead>
    void removeParticlesIf(Dead dead) {
        for (KyPfxParticle* p = m_particles.getHead(); p;) {
            KyPfxParticle* next = p->getNext();
            if (dead(*p)) {
                m_particles.unlink(p);
                freeParticle(p);
            }
            p = next;
        }
    }
    // Returns an unlinked particle to the pool.
    static void freeParticle(KyPfxParticle* particle);
    // For patterns that take their particles from the pool themselves.
    void linkParticleAtHead(KyPfxParticle* particle) { m_particles.pushHead(particle); }
    void unlinkParticle(KyPfxParticle* particle) { m_particles.unlink(particle); }
    void setAabb(const KyAabb& box) { m_aabb = box; }
    // From the live particles, through the system instance's matrix for
    // "Object" patterns.
    void computeBounds();

private:
    KyPfxSystemInstance* m_systemInstance = nullptr;
    const KyPfxPattern* m_pattern = nullptr;
    KyList<KyPfxProcessInstance> m_processes;
    KyList<KyPfxParticle> m_particles;
    KyAabb m_aabb{KyVector3(), KyVector3()};
};
