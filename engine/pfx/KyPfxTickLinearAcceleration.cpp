/*
 * Applies one constant acceleration, such as gravity or wind, to the particles of a pattern
 * instance by changing their velocity only.
 */
#include "KyPfxTickLinearAcceleration.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyPfxTickLinearAcceleration::kTypeRecord{"KyPfxTickLinearAcceleration", &KyPfxProcess::kTypeRecord};

KyPfxTickLinearAcceleration::KyPfxTickLinearAcceleration() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Accel X", m_accelX));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Accel Y", m_accelY));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Accel Z", m_accelZ));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Delay", m_startDelay));
}

void KyPfxTickLinearAcceleration::apply(const KyPfxPatternInstance& instance, float dt) const {
    // The step is the same for each particle, so it is computed once: "Accel Y" -10 with dt 0.1
    // adds -1 to the y velocity.
    const KyVector3 step = KyVector3(m_accelX, m_accelY, m_accelZ) * dt;
    forEachParticle(instance, [&](KyPfxParticle& p) {
        if (p.age > m_startDelay) p.velocity += step;
    });
}
