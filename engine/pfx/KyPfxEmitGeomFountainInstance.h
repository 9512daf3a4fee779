#pragma once
// A running geometry fountain.
#include "KyPfxEmitFountainInstance.h"

class KyPfxPatternInstance;
struct KyPfxRotationExtras;

class KyPfxEmitGeomFountainInstance final : public KyPfxEmitFountainInstance {
public:
    void initParticle(KyPfxParticle& particle) override;

    // The rotation step every geometry emitter shares.
    static void drawRotation(KyPfxParticle& particle, const KyPfxRotationExtras& extras,
                             const KyPfxPatternInstance& pattern);
};
