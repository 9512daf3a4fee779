/*
 * Adds rotation properties to the common burst and builds its running instances in caller-provided
 * memory.
 */
#include "KyPfxEmitGeomFountainBurst.h"

#include "KyPfxEmitGeomFountainBurstInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitGeomFountainBurst::kTypeRecord{"KyPfxEmitGeomFountainBurst",
                                                           &KyPfxEmitFountainBurst::kTypeRecord};

KyPfxEmitGeomFountainBurst::KyPfxEmitGeomFountainBurst() { m_extras.addProperties(m_properties); }

// Has to stay in step with constructInstance: a larger instance class there would overrun memory
// sized from this.
size_t KyPfxEmitGeomFountainBurst::getInstanceSize() const { return sizeof(KyPfxEmitGeomFountainBurstInstance); }

KyPfxProcessInstance* KyPfxEmitGeomFountainBurst::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitGeomFountainBurstInstance();
}
