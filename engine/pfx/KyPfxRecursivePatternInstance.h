#pragma once
// A running recursive pattern: moves, ages and turns its particles and keeps
// each one's child effect at the particle, in the system's run state; a
// particle past its lifespan dies with its child in the same tick. Draws and
// shadows are the children's. Its box is the union of the children's.
#include "KyPfxPatternInstance.h"

struct KyPfxRecursiveParticle;

class KyPfxRecursivePatternInstance : public KyPfxPatternInstance {
public:
    // Every child released, then the processes and particles.
    void destroy() override;
    // Every child released, then every particle (a hard stop).
    void killParticles() override;
    void tick(float dt, bool ui) override;
    void draw(const KyGfxDrawParams& params) override;
    void drawShadow(const KyGfxDrawShadowParams& params) override;
    // The base particle with a started child of "Child Pfx", or with none
    // when the path names no system or the pools are out.
    KyPfxParticle* createParticle() override;

private:
    void releaseChildren();
    static void releaseChild(KyPfxRecursiveParticle& particle);
    void computeChildBounds();
};
