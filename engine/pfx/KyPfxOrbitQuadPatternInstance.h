#pragma once
// A running orbit-quad pattern: lays its ring when it holds no particle and
// sets every particle's position on the circle each tick (positions are set,
// not integrated; the velocity is the circle's tangent, for the renderer's
// stretch and the processes).
#include "KyPfxQuadPatternInstance.h"

class KyPfxOrbitQuadPattern;

class KyPfxOrbitQuadPatternInstance final : public KyPfxQuadPatternInstance {
public:
    void tick(float dt, bool ui) override;

private:
    // "Max Particle Count" particles at angles i 2 pi / N; a slot the pools
    // refuse stays empty until the whole ring is laid again.
    void createRing();
    const KyPfxOrbitQuadPattern& getOrbitPattern() const;
};
