/*
 * Slows particles by scaling their velocity with one factor per tick, shared by the whole pattern
 * instance.
 */
#include "KyPfxTickDampenVelocity.h"

#include "KyBasicProperty.h"

#include <cmath>

const KyTypeRecord KyPfxTickDampenVelocity::kTypeRecord{"KyPfxTickDampenVelocity", &KyPfxProcess::kTypeRecord};

KyPfxTickDampenVelocity::KyPfxTickDampenVelocity() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Amount", m_amount));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Delay", m_startDelay));
}

void KyPfxTickDampenVelocity::apply(const KyPfxPatternInstance& instance, float dt) const {
    // With dt 0.1, an amount of 4 keeps 0.6 of the velocity, and 20 is capped at 1 and keeps 0.
    const float keep = 1.0f - std::fmin(dt * m_amount, 1.0f);
    forEachParticle(instance, [&](KyPfxParticle& p) {
        if (p.age > m_startDelay) p.velocity *= keep;
    });
}
