/*
 * Adds rotation properties to the common fountain for recursive patterns and builds its running
 * instances in caller-provided memory.
 */
#include "KyPfxEmitRecursiveFountain.h"

#include "KyPfxEmitRecursiveFountainInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitRecursiveFountain::kTypeRecord{"KyPfxEmitRecursiveFountain",
                                                           &KyPfxEmitFountain::kTypeRecord};

KyPfxEmitRecursiveFountain::KyPfxEmitRecursiveFountain() { m_extras.addProperties(m_properties); }

// Keep this on the same class as constructInstance, which writes a whole instance into the memory.
size_t KyPfxEmitRecursiveFountain::getInstanceSize() const { return sizeof(KyPfxEmitRecursiveFountainInstance); }

KyPfxProcessInstance* KyPfxEmitRecursiveFountain::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitRecursiveFountainInstance();
}
