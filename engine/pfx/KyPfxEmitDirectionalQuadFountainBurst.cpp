/*
 * Describes the directional quad burst to the type system and builds its running instances in
 * memory the caller provides.
 */
#include "KyPfxEmitDirectionalQuadFountainBurst.h"

#include "KyPfxEmitDirectionalQuadFountainBurstInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitDirectionalQuadFountainBurst::kTypeRecord{"KyPfxEmitDirectionalQuadFountainBurst",
                                                                      &KyPfxEmitQuadFountainBurst::kTypeRecord};

size_t KyPfxEmitDirectionalQuadFountainBurst::getInstanceSize() const {
    return sizeof(KyPfxEmitDirectionalQuadFountainBurstInstance);
}

// Allocates nothing: the memory must be suitably aligned and hold at least getInstanceSize()
// bytes.
KyPfxProcessInstance* KyPfxEmitDirectionalQuadFountainBurst::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitDirectionalQuadFountainBurstInstance();
}
