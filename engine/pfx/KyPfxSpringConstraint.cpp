/*
 * Acts on velocity alone, as a damped spring between each particle and one fixed target point
 * shared by the whole pattern instance.
 */
#include "KyPfxSpringConstraint.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyPfxSpringConstraint::kTypeRecord{"KyPfxSpringConstraint", &KyPfxProcess::kTypeRecord};

KyPfxSpringConstraint::KyPfxSpringConstraint() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Spring Coeff", m_springCoeff));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Damping Coeff", m_dampingCoeff));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Delay", m_startDelay));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Target X", m_targetX));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Target Y", m_targetY));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Target Z", m_targetZ));
}

void KyPfxSpringConstraint::apply(const KyPfxPatternInstance& instance, float dt) const {
    const KyVector3 target(m_targetX, m_targetY, m_targetZ);
    forEachParticle(instance, [&](KyPfxParticle& p) {
        // The damping term uses the velocity from before this step: with both coefficients 1,
        // target 10, position 4, velocity 2 and dt 0.1, the new velocity is 2 + (6 - 2) * 0.1 =
        // 2.4.
        if (p.age > m_startDelay)
            p.velocity += ((target - p.position) * m_springCoeff - p.velocity * m_dampingCoeff) * dt;
    });
}
