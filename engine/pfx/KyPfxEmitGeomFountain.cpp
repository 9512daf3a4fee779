/*
 * Adds rotation properties to the common fountain and builds its running instances in
 * caller-provided memory.
 */
#include "KyPfxEmitGeomFountain.h"

#include "KyPfxEmitGeomFountainInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitGeomFountain::kTypeRecord{"KyPfxEmitGeomFountain", &KyPfxEmitFountain::kTypeRecord};

// The base constructor has already run, so the common properties are added first.
KyPfxEmitGeomFountain::KyPfxEmitGeomFountain() { m_extras.addProperties(m_properties); }

size_t KyPfxEmitGeomFountain::getInstanceSize() const { return sizeof(KyPfxEmitGeomFountainInstance); }

KyPfxProcessInstance* KyPfxEmitGeomFountain::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitGeomFountainInstance();
}
