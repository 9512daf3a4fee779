/*
 * Sets up the spring's type record, its three named float properties and the creation of its
 * instances.
 */
#include "KyPfxBoatSpringConstraint.h"

#include "KyBasicProperty.h"
#include "KyPfxBoatSpringConstraintInstance.h"

#include <new>

const KyTypeRecord KyPfxBoatSpringConstraint::kTypeRecord{"KyPfxBoatSpringConstraint", &KyPfxProcess::kTypeRecord};

KyPfxBoatSpringConstraint::KyPfxBoatSpringConstraint() {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    m_properties.add(new Float("Spring Coeff", springCoeff));
    m_properties.add(new Float("Damping Coeff", dampingCoeff));
    m_properties.add(new Float("Start Delay", startDelay));
}

size_t KyPfxBoatSpringConstraint::getInstanceSize() const { return sizeof(KyPfxBoatSpringConstraintInstance); }

// Builds in the caller's memory, which must hold getInstanceSize bytes; change the instance class
// in both functions together, or the object may overrun it.
KyPfxProcessInstance* KyPfxBoatSpringConstraint::constructInstance(void* memory) const {
    return new (memory) KyPfxBoatSpringConstraintInstance();
}
