/*
 * Builds the property list common to the continuous emitters: the spawn rate and count limit, then
 * the ranges that bursts use too.
 */
#include "KyPfxEmitFountain.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyPfxEmitFountain::kTypeRecord{"KyPfxEmitFountain", &KyPfxProcess::kTypeRecord};

KyPfxEmitFountain::KyPfxEmitFountain() {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = m_properties;
    Params& v = m_params;
    p.add(new Float("Spawn Per Second", v.spawnPerSecond));
    p.add(new KyBasicProperty<int, KyProperty::kInt>("Max Spawn Count", v.maxSpawnCount));
    v.addProperties(p);
}
