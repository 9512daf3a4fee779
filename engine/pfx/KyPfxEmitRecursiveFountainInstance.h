#pragma once
// A running recursive fountain.
#include "KyPfxEmitFountainInstance.h"

class KyPfxEmitRecursiveFountainInstance final : public KyPfxEmitFountainInstance {
public:
    // The rotation step of the geometry fountains.
    void initParticle(KyPfxParticle& particle) override;
};
