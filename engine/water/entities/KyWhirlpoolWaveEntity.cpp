/*
 * Turns six properties and the entity's position into a whirlpool description and keeps the wave
 * and the layout box in step with them. makeDesc is the one source of that record for both
 * creation and modification, so a field added there reaches both. The outline is a separate sketch
 * drawn from the same radii and depth.
 */
#include "KyWhirlpoolWaveEntity.h"

#include "KyFastTrig.h"
#include "KyGfxUtil.h"
#include "KyWater.h"


const KyTypeRecord KyWhirlpoolWaveEntity::kTypeRecord{"KyWhirlpoolWaveEntity", &KyEntity::kTypeRecord};

KyWhirlpoolWaveEntity::KyWhirlpoolWaveEntity() : KyWaveEntity(true, kEditPosition) {
    addFloat("Inner Radius", m_innerRadius);
    addFloat("Outer Radius", m_outerRadius);
    addFloat("Depth", m_depth);
    addFloat("Angular Speed", m_angularSpeed);
    addFloat("Linear Speed", m_linearSpeed);
    addFloat("Foaminess", m_foaminess);
    setTransformCallbackToUpdate();
    // No wave exists yet, so this only sets the layout bounds from the defaults; during
    // construction the call stops at this class's version and doesn't reach an override further
    // down.
    updateWave();
}

KyWaterWhirlpoolWaveDesc KyWhirlpoolWaveEntity::makeDesc() const {
    KyWaterWhirlpoolWaveDesc d;
    d.position = worldPosition();
    d.outerRadius = m_outerRadius;
    d.innerRadius = m_innerRadius;
    d.depth = m_depth;
    d.angularSpeed = m_angularSpeed;
    d.linearSpeed = m_linearSpeed;
    d.foaminess = m_foaminess;
    return d;
}

KyWaterWave* KyWhirlpoolWaveEntity::makeWave(KyWater& water) { return water.createWhirlpoolWave(makeDesc()); }

void KyWhirlpoolWaveEntity::modifyWave() { wave<KyWaterWhirlpoolWave>()->modify(makeDesc()); }

void KyWhirlpoolWaveEntity::updateLayoutBounds() {
    setLayoutBounds({-m_outerRadius, -m_outerRadius, -m_depth}, {m_outerRadius, m_outerRadius, 0.0f});
}

void KyWhirlpoolWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyMatrix mvp = worldFrame(params);
    // Sixteen steps of pi / 8 make the full turn, so the last segment ends where the first began.
    constexpr float kStep = 0.3926991f;  // pi / 8
    auto inner = [&](float a) { return KyVector3(fastCos(a) * m_innerRadius, fastSin(a) * m_innerRadius, -m_depth); };
    auto outer = [&](float a) { return KyVector3(fastCos(a) * m_outerRadius, fastSin(a) * m_outerRadius, 0.0f); };
    for (int k = 0; k < 16; ++k) {
        const float a0 = float(k) * kStep, a1 = a0 + kStep;
        gfx->drawLine3d(kGrey, inner(a0), outer(a0), mvp);
        gfx->drawLine3d(kGrey, inner(a0), inner(a1), mvp);
        gfx->drawLine3d(kGrey, outer(a0), outer(a1), mvp);
    }
}
