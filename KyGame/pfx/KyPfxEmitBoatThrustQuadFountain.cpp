/*
 * Supplies the size of a thrust fountain instance and constructs one by placement new in memory of
 * that size. No parameters are added to those of the quad fountain.
 */
#include "KyPfxEmitBoatThrustQuadFountain.h"

#include "KyPfxEmitBoatThrustQuadFountainInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitBoatThrustQuadFountain::kTypeRecord{"KyPfxEmitBoatThrustQuadFountain",
                                                                &KyPfxEmitQuadFountain::kTypeRecord};

size_t KyPfxEmitBoatThrustQuadFountain::getInstanceSize() const {
    return sizeof(KyPfxEmitBoatThrustQuadFountainInstance);
}

KyPfxProcessInstance* KyPfxEmitBoatThrustQuadFountain::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitBoatThrustQuadFountainInstance();
}
