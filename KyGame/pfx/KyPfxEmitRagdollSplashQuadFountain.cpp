/*
 * Adds one speed threshold to the quad fountain's parameters and constructs the splash instances.
 * The instance casts its fountain back to this class to read the threshold, so the two classes
 * must stay paired.
 */
#include "KyPfxEmitRagdollSplashQuadFountain.h"

#include "KyBasicProperty.h"
#include "KyPfxEmitRagdollSplashQuadFountainInstance.h"

#include <new>

const KyTypeRecord KyPfxEmitRagdollSplashQuadFountain::kTypeRecord{"KyPfxEmitRagdollSplashQuadFountain",
                                                                   &KyPfxEmitQuadFountain::kTypeRecord};

KyPfxEmitRagdollSplashQuadFountain::KyPfxEmitRagdollSplashQuadFountain() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Min Emit Velocity", m_minEmitVelocity));
}

size_t KyPfxEmitRagdollSplashQuadFountain::getInstanceSize() const {
    return sizeof(KyPfxEmitRagdollSplashQuadFountainInstance);
}

KyPfxProcessInstance* KyPfxEmitRagdollSplashQuadFountain::constructInstance(void* memory) const {
    return new (memory) KyPfxEmitRagdollSplashQuadFountainInstance();
}
