#pragma once
// Base of the pattern definitions: one population of particles of one kind
// with its own way of moving and drawing them. Its children are processes.
// Concrete classes name their instance class and particle record through the
// four virtual operations, which construct them in pool slots.
#include "KyPfxNode.h"
#include "KyPfxParticle.h"

#include <cstddef>

class KyPfxPatternInstance;

class KyPfxPattern : public KyPfxNode {
public:
    static const KyTypeRecord kTypeRecord;

    enum Space : int { kWorld = 0, kObject = 1 };

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Bytes of the instance class; it must fit the pattern-instance slot.
    virtual size_t getInstanceSize() const = 0;
    // Constructs the instance class in `memory` (a pool slot).
    virtual KyPfxPatternInstance* constructInstance(void* memory) const = 0;
    // Bytes of the particle record; it must fit the particle slot.
    virtual size_t getParticleSize() const { return sizeof(KyPfxParticle); }
    // Initialises a particle record in `memory` (a pool slot).
    virtual KyPfxParticle* constructParticle(void* memory) const;

    // "Max Particle Count": most live particles of one instance; 0 = no limit.
    int getMaxParticleCount() const { return m_maxParticleCount; }
    // "Space": "World" particles hold world positions, "Object" ones positions
    // in the system instance's space.
    Space getSpace() const { return m_space == kObject ? kObject : kWorld; }
    // "Start Delay", seconds: the instance does nothing until its system
    // instance has run longer than this.
    float getStartDelay() const { return m_startDelay; }

protected:
    KyPfxPattern();

private:
    int m_maxParticleCount = 0;
    int m_space = kWorld;
    float m_startDelay = 0.0f;
};
