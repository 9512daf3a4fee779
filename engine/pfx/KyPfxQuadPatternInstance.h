#pragma once
// A running quad pattern: moves, ages and turns its particles, runs its
// processes, removes the dead and keeps its bounds; its draw hands the live
// particles to the quad renderer.
#include "KyPfxPatternInstance.h"

class KyPfxQuadPattern;
struct KyPfxQuadParticle;

class KyPfxQuadPatternInstance : public KyPfxPatternInstance {
public:
    // Once the system instance's time is past "Start Delay": position +=
    // velocity dt, age += dt, rotation += angular velocity dt, then the
    // processes in order, then free every particle past its lifespan or with
    // a negative alpha, scale or world scale Z. The bounds always.
    void tick(float dt, bool ui) override;
    // Queues the quads for the camera of `params`; nothing without particles.
    void draw(const KyGfxDrawParams& params) override;

    const KyPfxQuadPattern* getQuadPattern() const;

protected:
    void removeDeadQuads();
    // The zero box without particles; otherwise every particle's position
    // (through the system's matrix in "Object" space) grown by its drawn
    // half size.
    void computeQuadBounds();
};
