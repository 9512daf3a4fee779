/*
 * Changes alpha at a constant rate once a particle has passed a given age.
 */
#include "KyPfxTickAlpha.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyPfxTickAlpha::kTypeRecord{"KyPfxTickAlpha", &KyPfxProcess::kTypeRecord};

KyPfxTickAlpha::KyPfxTickAlpha() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Delay", m_startDelay));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Rate", m_rate));
}

void KyPfxTickAlpha::apply(const KyPfxPatternInstance& instance, float dt) const {
    const float step = dt * m_rate;
    forEachParticle(instance, [&](KyPfxParticle& p) {
        // The test is strict: with a delay of 0, a particle of age exactly 0 is left alone.
        if (p.age > m_startDelay) p.color.w += step;
    });
}
