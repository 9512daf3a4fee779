/*
 * Reports the instance's size and constructs it by placement new in the caller's memory, so both
 * methods must name the same class.
 */
#include "KyPfxBoatThrustGeomPattern.h"

#include "KyPfxBoatThrustGeomPatternInstance.h"

#include <new>

const KyTypeRecord KyPfxBoatThrustGeomPattern::kTypeRecord{"KyPfxBoatThrustGeomPattern", &KyPfxGeomPattern::kTypeRecord};

size_t KyPfxBoatThrustGeomPattern::getInstanceSize() const { return sizeof(KyPfxBoatThrustGeomPatternInstance); }

KyPfxPatternInstance* KyPfxBoatThrustGeomPattern::constructInstance(void* memory) const {
    return new (memory) KyPfxBoatThrustGeomPatternInstance();
}
