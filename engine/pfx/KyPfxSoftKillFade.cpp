/*
 * Fades out the particles of an effect that is winding down, by adding a step to each alpha on
 * every tick.
 */
#include "KyPfxSoftKillFade.h"

#include "KyBasicProperty.h"
#include "KyPfxSystemInstance.h"

const KyTypeRecord KyPfxSoftKillFade::kTypeRecord{"KyPfxSoftKillFade", &KyPfxProcess::kTypeRecord};

KyPfxSoftKillFade::KyPfxSoftKillFade() {
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Rate", m_rate));
}

void KyPfxSoftKillFade::apply(const KyPfxPatternInstance& instance, float dt) const {
    // With "Rate" -1 and dt 0.25, an alpha of 1 becomes 0.75.
    if (instance.getSystemInstance()->getState() != KyPfxSystemInstance::kStopping) return;
    const float step = dt * m_rate;
    forEachParticle(instance, [&](KyPfxParticle& p) { p.color.w += step; });
}
