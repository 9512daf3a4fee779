/*
 * Adds the quad extras to the common fountain's properties and builds its running instances in
 * caller-provided memory.
 */
#include "KyPfxEmitQuadFountain.h"

#include "KyPfxEmitQuadFountainInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitQuadFountain::kTypeRecord{"KyPfxEmitQuadFountain", &KyPfxEmitFountain::kTypeRecord};

KyPfxEmitQuadFountain::KyPfxEmitQuadFountain() { m_extras.addProperties(m_properties); }

// Derived fountains with another instance class must override this together with
// constructInstance.
size_t KyPfxEmitQuadFountain::getInstanceSize() const { return sizeof(KyPfxEmitQuadFountainInstance); }

KyPfxProcessInstance* KyPfxEmitQuadFountain::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitQuadFountainInstance();
}
