/*
 * Places an ocean wave on a disc, joining the base class's spectrum settings with a centre, radius
 * and decay ratio. The base class carries the start and stop controls; the functions here say what
 * the wave is made from.
 */
#include "KyCircularOceanWaveEntity.h"

#include "KyGfxUtil.h"
#include "KyWater.h"

const KyTypeRecord KyCircularOceanWaveEntity::kTypeRecord{"KyCircularOceanWaveEntity",
                                                          &KyBaseOceanWaveEntity::kTypeRecord};

KyCircularOceanWaveEntity::KyCircularOceanWaveEntity() : KyBaseOceanWaveEntity(true, kEditPosition) {
    addFloat("Radius", m_radius);
    addPercentage("Decay Ratio %", m_decayRatio);
    setTransformCallbackToUpdate();
    updateWave();
}

KyWaterCircularOceanWaveDesc KyCircularOceanWaveEntity::makeDesc() const {
    KyWaterCircularOceanWaveDesc d;
    fillBaseDesc(d);
    d.position = worldPosition();
    d.radius = m_radius;
    d.decayRatio = m_decayRatio;
    return d;
}

KyWaterWave* KyCircularOceanWaveEntity::makeWave(KyWater& water) { return water.createCircularOceanWave(makeDesc()); }

void KyCircularOceanWaveEntity::modifyWave() { wave<KyWaterCircularOceanWave>()->modify(makeDesc()); }

void KyCircularOceanWaveEntity::updateLayoutBounds() {
    // The height of 1 is fixed and does not follow the wave's height multiplier.
    setLayoutBounds({-m_radius, -m_radius, 0.0f}, {m_radius, m_radius, 1.0f});
}

void KyCircularOceanWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyMatrix mvp = worldFrame(params);
    gfx->drawCylinderLines(kGrey, 1.0f, m_radius, 32, mvp);
    // Marks where the fade begins: 90 m with the default radius of 100 and ratio of 0.9.
    gfx->drawCylinderLines(kLightRed, 1.0f, m_radius * m_decayRatio, 32, mvp);
}
