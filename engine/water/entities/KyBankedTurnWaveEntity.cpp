/*
 * Feeds a banked-turn wave from its properties and transform, and sketches the bank's shape when
 * selected. Creation and modification share makeDesc(), so both hand over the same record for the
 * same state.
 */
#include "KyBankedTurnWaveEntity.h"

#include "KyFastTrig.h"
#include "KyGfxUtil.h"
#include "KyWater.h"


const KyTypeRecord KyBankedTurnWaveEntity::kTypeRecord{"KyBankedTurnWaveEntity", &KyEntity::kTypeRecord};

KyBankedTurnWaveEntity::KyBankedTurnWaveEntity() : KyWaveEntity(true, kEditPosition | kEditRotationZ) {
    addFloat("Inner Radius", m_innerRadius);
    addFloat("Outer Radius", m_outerRadius);
    addFloat("Height", m_height);
    addAngle("Angular Size", m_angularSize);
    addFloat("Angular Decay Ratio", m_angularDecayRatio);
    setTransformCallbackToUpdate();
    // Comes last, once the properties are registered. A virtual call made during construction
    // reaches this class's overrides, not those of a further subclass.
    updateWave();
}

KyWaterBankedTurnWaveDesc KyBankedTurnWaveEntity::makeDesc() const {
    KyWaterBankedTurnWaveDesc d;
    d.position = worldPosition();
    d.rotationZ = worldRotationZ();
    d.outerRadius = m_outerRadius;
    d.innerRadius = m_innerRadius;
    d.height = m_height;
    d.angularSize = m_angularSize;
    d.angularDecayRatio = m_angularDecayRatio;
    return d;
}

KyWaterWave* KyBankedTurnWaveEntity::makeWave(KyWater& water) { return water.createBankedTurnWave(makeDesc()); }

// Needs an existing wave, since the pointer is used unchecked.
void KyBankedTurnWaveEntity::modifyWave() { wave<KyWaterBankedTurnWave>()->modify(makeDesc()); }

void KyBankedTurnWaveEntity::updateLayoutBounds() {
    // A square around the full circle, whatever the sector's angle.
    setLayoutBounds({-m_outerRadius, -m_outerRadius, 0.0f}, {m_outerRadius, m_outerRadius, m_height});
}

void KyBankedTurnWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyMatrix mvp = worldFrame(params);
    const float a = m_angularSize, ri = m_innerRadius, ro = m_outerRadius, rc = (ri + ro) * 0.5f;
    // Angle 0 is local +Y and positive angles turn towards -X: a quarter turn gives (-r, 0).
    auto at = [](float theta, float r, float z) { return KyVector3(-fastSin(theta) * r, fastCos(theta) * r, z); };
    for (int i = 0; i <= 16; ++i) {
        const float t0 = float(i) * a / 16.0f - a * 0.5f;
        gfx->drawLine3d(kGrey, at(t0, ri, 0.0f), at(t0, rc, m_height), mvp);
        gfx->drawLine3d(kGrey, at(t0, rc, m_height), at(t0, ro, 0.0f), mvp);
        // 17 ribs bound 16 segments, so the last rib has no successor to join.
        if (i == 16) break;
        const float t1 = float(i + 1) * a / 16.0f - a * 0.5f;
        gfx->drawLine3d(kGrey, at(t0, ri, 0.0f), at(t1, ri, 0.0f), mvp);
        gfx->drawLine3d(kGrey, at(t0, rc, m_height), at(t1, rc, m_height), mvp);
        gfx->drawLine3d(kGrey, at(t0, ro, 0.0f), at(t1, ro, 0.0f), mvp);
    }
}
