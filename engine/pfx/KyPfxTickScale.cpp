/*
 * Grows the scale of an instance's particles in proportion to elapsed time, once each one's age
 * has passed the start delay.
 */
#include "KyPfxTickScale.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyPfxTickScale::kTypeRecord{"KyPfxTickScale", &KyPfxProcess::kTypeRecord};

KyPfxTickScale::KyPfxTickScale() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Delay", m_startDelay));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Rate", m_rate));
}

void KyPfxTickScale::apply(const KyPfxPatternInstance& instance, float dt) const {
    // A negative rate shrinks the particles, with no lower limit.
    const float step = dt * m_rate;
    forEachParticle(instance, [&](KyPfxParticle& p) {
        if (p.age > m_startDelay) p.scale += step;
    });
}
