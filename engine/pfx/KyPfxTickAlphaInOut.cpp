/*
 * Shapes alpha over a particle's life with two independent age windows, each adding its own rate.
 */
#include "KyPfxTickAlphaInOut.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyPfxTickAlphaInOut::kTypeRecord{"KyPfxTickAlphaInOut", &KyPfxProcess::kTypeRecord};

KyPfxTickAlphaInOut::KyPfxTickAlphaInOut() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade In Duration", m_fadeInDuration));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade In Rate", m_fadeInRate));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade Out Start Time", m_fadeOutStartTime));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade Out Rate", m_fadeOutRate));
}

void KyPfxTickAlphaInOut::apply(const KyPfxPatternInstance& instance, float dt) const {
    forEachParticle(instance, [&](KyPfxParticle& p) {
        const float a = p.age;
        // With the default times, alpha rises up to and including age 1, holds until age 2 and
        // falls after it. At age exactly 2 the fade out has not begun.
        if (m_fadeInDuration - a >= 0.0f) p.color.w += dt * m_fadeInRate;
        if (m_fadeOutStartTime - a < 0.0f) p.color.w += dt * m_fadeOutRate;
    });
}
