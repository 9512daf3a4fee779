#pragma once
// A quad pattern that needs no emitter: its instance lays a ring of "Max
// Particle Count" particles and moves every one along the circle each tick.
// The ring is laid again only once all of its particles have died.
#include "KyPfxOrbitQuadParticle.h"
#include "KyPfxQuadPattern.h"
#include "KyPfxRange.h"
#include "KyVector3.h"

class KyPfxOrbitQuadPattern final : public KyPfxQuadPattern {
public:
    static const KyTypeRecord kTypeRecord;

    struct OrbitParams {
        float radius = 1.0f;                  // metres
        KyVector3 center{0.0f, 0.0f, 0.0f};
        KyVector3 rotation{0.0f, 0.0f, 0.0f};  // radians; the ring lies in its local X-Y plane
        float velocity = 0.0f;                 // radians per second along the ring
        KyPfxRange lifespan{1.0f, 1.0f};
        KyColor minColor{255, 255, 255, 255};
        KyColor maxColor{255, 255, 255, 255};
        KyPfxRange scale{1.0f, 1.0f};
        KyPfxQuadExtras extras;
    };

    KyPfxOrbitQuadPattern();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    size_t getInstanceSize() const override;
    KyPfxPatternInstance* constructInstance(void* memory) const override;
    size_t getParticleSize() const override { return sizeof(KyPfxOrbitQuadParticle); }
    KyPfxParticle* constructParticle(void* memory) const override;

    static KyPfxPattern* create() { return new KyPfxOrbitQuadPattern(); }

    const OrbitParams& getOrbitParams() const { return m_orbit; }

private:
    OrbitParams m_orbit;
};
