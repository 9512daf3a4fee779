#pragma once
// A running quad fountain.
#include "KyPfxEmitFountainInstance.h"

class KyPfxEmitQuadFountainInstance : public KyPfxEmitFountainInstance {
public:
    void initParticle(KyPfxParticle& particle) override;
};
