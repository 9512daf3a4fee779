#pragma once
// A running thrust fountain: with a boat linked, the spawn-rate factor is
// max(throttle, 0), or 0 while the hull's submerged volume is below
// 1.1920929e-7 (the boat in the air); without one it keeps its last value.
#include "KyPfxEmitQuadFountainInstance.h"

class KyPfxBoatLink;

class KyPfxEmitBoatThrustQuadFountainInstance final : public KyPfxEmitQuadFountainInstance {
public:
    void tick(float dt, bool ui) override;

    // Not owned; null unlinks.
    KyPfxBoatLink* boat = nullptr;
};
