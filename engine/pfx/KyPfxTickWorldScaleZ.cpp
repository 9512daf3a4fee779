/*
 * Adds a time-proportional step to the world Z scale of an instance's quad particles, once each
 * one's age has passed the start delay.
 */
#include "KyPfxTickWorldScaleZ.h"

#include "KyBasicProperty.h"
#include "KyPfxQuadParticle.h"

const KyTypeRecord KyPfxTickWorldScaleZ::kTypeRecord{"KyPfxTickWorldScaleZ", &KyPfxProcess::kTypeRecord};

KyPfxTickWorldScaleZ::KyPfxTickWorldScaleZ() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Delay", m_startDelay));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Rate", m_rate));
}

void KyPfxTickWorldScaleZ::apply(const KyPfxPatternInstance& instance, float dt) const {
    const float step = dt * m_rate;
    forEachParticle(instance, [&](KyPfxParticle& p) {
        // The downcast is unchecked, so the pattern's particles must be KyPfxQuadParticle.
        if (p.age > m_startDelay) static_cast<KyPfxQuadParticle&>(p).worldScaleZ += step;
    });
}
