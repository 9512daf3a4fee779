/*
 * Sets the spawn-rate factor before calling the base fountain's tick, so that tick already sees
 * the current throttle and submersion.
 */
#include "KyPfxEmitBoatThrustQuadFountainInstance.h"

#include "KyPfxBoatLink.h"

#include <algorithm>

void KyPfxEmitBoatThrustQuadFountainInstance::tick(float dt, bool ui) {
    if (boat) {
        spawnRateFactor = std::max(boat->getThrottle(), 0.0f);
        if (boat->getSubmergedVolume() < 1.1920929e-7f) spawnRateFactor = 0.0f;
    }
    KyPfxEmitQuadFountainInstance::tick(dt, ui);
}
