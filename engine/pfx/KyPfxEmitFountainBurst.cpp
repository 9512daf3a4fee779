/*
 * Builds the property list common to the burst emitters: the particle count and spawn delay, then
 * the ranges that fountains use too.
 */
#include "KyPfxEmitFountainBurst.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyPfxEmitFountainBurst::kTypeRecord{"KyPfxEmitFountainBurst", &KyPfxProcess::kTypeRecord};

KyPfxEmitFountainBurst::KyPfxEmitFountainBurst() {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = m_properties;
    Params& v = m_params;
    p.add(new KyBasicProperty<int, KyProperty::kInt>("Particle Count", v.particleCount));
    p.add(new Float("Spawn Delay", v.spawnDelay));
    v.addProperties(p);
}
