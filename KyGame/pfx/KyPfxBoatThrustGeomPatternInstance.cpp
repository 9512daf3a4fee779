/*
 * Writes alpha after the geometry pattern's own tick, an order that lets the throttle value win;
 * negative throttle counts as zero.
 */
#include "KyPfxBoatThrustGeomPatternInstance.h"

#include "KyPfxBoatLink.h"

#include <algorithm>

void KyPfxBoatThrustGeomPatternInstance::tick(float dt, bool ui) {
    KyPfxGeomPatternInstance::tick(dt, ui);
    const float alpha = std::max(boat ? boat->getThrottle() : 1.0f, 0.0f);
    for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) p->color.w = alpha;
}
