/*
 * Describes the directional quad fountain to the type system and builds its running instances in
 * memory the caller provides.
 */
#include "KyPfxEmitDirectionalQuadFountain.h"

#include "KyPfxEmitDirectionalQuadFountainInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitDirectionalQuadFountain::kTypeRecord{"KyPfxEmitDirectionalQuadFountain",
                                                                 &KyPfxEmitQuadFountain::kTypeRecord};

// Must name the class constructInstance builds, since placement new checks no bounds.
size_t KyPfxEmitDirectionalQuadFountain::getInstanceSize() const {
    return sizeof(KyPfxEmitDirectionalQuadFountainInstance);
}

KyPfxProcessInstance* KyPfxEmitDirectionalQuadFountain::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitDirectionalQuadFountainInstance();
}
