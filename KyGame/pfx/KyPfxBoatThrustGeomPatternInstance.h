#pragma once
// A running thrust plume: the geometry pattern's tick, then every live
// particle's alpha = max(throttle, 0) of the linked boat (1 without one),
// whatever its processes set.
#include "KyPfxGeomPatternInstance.h"

class KyPfxBoatLink;

class KyPfxBoatThrustGeomPatternInstance final : public KyPfxGeomPatternInstance {
public:
    void tick(float dt, bool ui) override;

    // Not owned; null unlinks.
    KyPfxBoatLink* boat = nullptr;
};
