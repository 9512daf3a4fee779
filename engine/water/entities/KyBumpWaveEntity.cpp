/*
 * Hands the water a bump wave built from the entity's height, decay ratio and world transform, and
 * marks the lateral decay limits when selected.
 */
#include "KyBumpWaveEntity.h"

#include "KyGfxUtil.h"
#include "KyWater.h"


const KyTypeRecord KyBumpWaveEntity::kTypeRecord{"KyBumpWaveEntity", &KyEntity::kTypeRecord};

KyBumpWaveEntity::KyBumpWaveEntity() : KyWaveEntity(true, kEditPosition | kEditRotationZ | kEditScaleXY) {
    addFloat("Max Height", m_maxHeight);
    addPercentage("Lateral Decay Ratio %", m_lateralDecayRatio);
    setTransformCallbackToUpdate();
}

KyWaterBumpWaveDesc KyBumpWaveEntity::makeDesc() const {
    KyWaterBumpWaveDesc d;
    d.position = worldPosition();
    d.rotationZ = worldRotationZ();
    const KyVector2 scale = worldScaleXY();
    // Full sizes go into the record, while drawSelected() halves the same scale.
    d.sizeX = scale.x;
    d.sizeY = scale.y;
    d.maxHeight = m_maxHeight;
    d.lateralDecayRatio = m_lateralDecayRatio;
    return d;
}

KyWaterWave* KyBumpWaveEntity::makeWave(KyWater& water) { return water.createBumpWave(makeDesc()); }

void KyBumpWaveEntity::modifyWave() { wave<KyWaterBumpWave>()->modify(makeDesc()); }

void KyBumpWaveEntity::updateLayoutBounds() { setLayoutBounds({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, m_maxHeight}); }

void KyBumpWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyVector2 scale = worldScaleXY();
    const KyMatrix mvp = scaledFrame(params, scale.x * 0.5f, scale.y * 0.5f, m_maxHeight);
    const float lat = m_lateralDecayRatio;
    // The frame takes half sizes, so x = 1 is the side edge and z = 1 the crest: with scale X 8
    // and a ratio of 0.5 the lines run 2 m either side of the centre.
    gfx->drawLine3d(kLightRed, {-lat, -1.0f, 1.0f}, {-lat, 1.0f, 1.0f}, mvp);
    gfx->drawLine3d(kLightRed, {lat, -1.0f, 1.0f}, {lat, 1.0f, 1.0f}, mvp);
}
