/*
 * Translates the entity's position, world scale and decay ratios into a rectangular ocean wave.
 * makeDesc reads the transform afresh at each call and serves both makeWave and modifyWave, so a
 * modify carries the current place and size along with the base properties.
 */
#include "KyRectangularOceanWaveEntity.h"

#include "KyWater.h"

const KyTypeRecord KyRectangularOceanWaveEntity::kTypeRecord{"KyRectangularOceanWaveEntity",
                                                             &KyBaseOceanWaveEntity::kTypeRecord};

KyRectangularOceanWaveEntity::KyRectangularOceanWaveEntity()
    : KyBaseOceanWaveEntity(true, kEditPosition | kEditScaleXY) {
    addPercentage("Decay Ratio X %", m_decayRatioX);
    addPercentage("Decay Ratio Y %", m_decayRatioY);
    setTransformCallbackToUpdate();
}

KyWaterRectangularOceanWaveDesc KyRectangularOceanWaveEntity::makeDesc() const {
    KyWaterRectangularOceanWaveDesc d;
    fillBaseDesc(d);
    d.position = worldPosition();
    const KyVector2 scale = worldScaleXY();
    // Full edge lengths, not half extents: a scale X of 40 covers 20 on either side of the centre.
    d.sizeX = scale.x;
    d.sizeY = scale.y;
    d.decayRatioX = m_decayRatioX;
    d.decayRatioY = m_decayRatioY;
    return d;
}

KyWaterWave* KyRectangularOceanWaveEntity::makeWave(KyWater& water) {
    return water.createRectangularOceanWave(makeDesc());
}

void KyRectangularOceanWaveEntity::modifyWave() { wave<KyWaterRectangularOceanWave>()->modify(makeDesc()); }

void KyRectangularOceanWaveEntity::updateLayoutBounds() { setLayoutBounds({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}); }

void KyRectangularOceanWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    const KyVector2 scale = worldScaleXY();
    // The frame is scaled by half the size because the ratios are fractions of the half extents:
    // scale 40 and ratio 0.9 put the start of the fade at 18 from the centre.
    drawRectangle(kLightRed, m_decayRatioX, m_decayRatioY, 1.0f, scaledFrame(params, scale.x * 0.5f, scale.y * 0.5f, 1.0f));
}
