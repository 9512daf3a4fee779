/*
 * Adds the quad extras to the common burst's properties and builds its running instances in
 * caller-provided memory.
 */
#include "KyPfxEmitQuadFountainBurst.h"

#include "KyPfxEmitQuadFountainBurstInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitQuadFountainBurst::kTypeRecord{"KyPfxEmitQuadFountainBurst",
                                                           &KyPfxEmitFountainBurst::kTypeRecord};

KyPfxEmitQuadFountainBurst::KyPfxEmitQuadFountainBurst() { m_extras.addProperties(m_properties); }

size_t KyPfxEmitQuadFountainBurst::getInstanceSize() const { return sizeof(KyPfxEmitQuadFountainBurstInstance); }

// The caller owns the memory; the object is built in place, so a plain delete must not be used on
// it.
KyPfxProcessInstance* KyPfxEmitQuadFountainBurst::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitQuadFountainBurstInstance();
}
