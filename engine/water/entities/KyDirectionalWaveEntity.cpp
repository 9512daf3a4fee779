/*
 * Drives a travelling wave over a rectangle, from script plugs or after loading, and draws its
 * crests and decay limits when selected. makeDesc() turns period and speed into a frequency and
 * wave number, for creation and modification alike. The crest lines come from the same period and
 * half length, so their spacing agrees with the wave number.
 */
#include "KyDirectionalWaveEntity.h"

#include "KyGfxUtil.h"
#include "KyScriptComponent.h"
#include "KyWater.h"

#include <cmath>

const KyTypeRecord KyDirectionalWaveEntity::kTypeRecord{"KyDirectionalWaveEntity", &KyEntity::kTypeRecord};

KyDirectionalWaveEntity::KyDirectionalWaveEntity() : KyWaveEntity(true, kEditPosition | kEditRotationZ | kEditScaleXY) {
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    addBool("Initially Active", m_initiallyActive);
    addFloat("Max Height", m_maxHeight);
    addFloat("Speed", m_speed);
    addFloat("Period", m_period);
    addPercentage("Longitudinal Decay Ratio %", m_longitudinalDecayRatio);
    addPercentage("Lateral Decay Ratio %", m_lateralDecayRatio);
    m_script->addInputPlug("Start", KyParamDecl(), [this](const KyParams&) {
        createWave();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Stop", KyParamDecl(), [this](const KyParams&) {
        destroyWave();
        return KyRetVal::none();
    });
    setTransformCallbackToUpdate();
}

void KyDirectionalWaveEntity::onPostLoad() {
    if (m_initiallyActive) createWave();
}

KyWaterDirectionalWaveDesc KyDirectionalWaveEntity::makeDesc() const {
    KyWaterDirectionalWaveDesc d;
    d.position = worldPosition();
    d.rotationZ = worldRotationZ();
    const KyVector2 scale = worldScaleXY();
    d.sizeX = scale.x;
    d.sizeY = scale.y;
    // A period that is zero, negative or NaN leaves these three fields at the record's defaults
    // and avoids the division.
    if (m_period > 0.0f) {
        d.maxHeight = m_maxHeight;
        d.frequency = (1.0f / m_period) * m_speed;
        // Counts periods per half length: size Y 40, period 4 and speed 2 give 5 here and a
        // frequency of 0.5.
        d.waveNumber = d.sizeY * 0.5f * (1.0f / m_period);
    }
    d.longitudinalDecayRatio = m_longitudinalDecayRatio;
    d.lateralDecayRatio = m_lateralDecayRatio;
    return d;
}

KyWaterWave* KyDirectionalWaveEntity::makeWave(KyWater& water) { return water.createDirectionalWave(makeDesc()); }

void KyDirectionalWaveEntity::modifyWave() { wave<KyWaterDirectionalWave>()->modify(makeDesc()); }

void KyDirectionalWaveEntity::updateLayoutBounds() {
    setLayoutBounds({-0.5f, -0.5f, -m_maxHeight}, {0.5f, 0.5f, m_maxHeight});
}

std::vector<float> KyDirectionalWaveEntity::crestLineOffsets(float period, float halfLength) {
    std::vector<float> offsets;
    const float step = period / halfLength;
    // Catches a zero half length too, which makes the step infinite or NaN.
    if (!(step > 0.0f) || !std::isfinite(step)) return offsets;
    // Multiples rather than a running sum, so a tiny step cannot stall.
    for (int i = 0; i < kMaxCrestLines; ++i) {
        // Period 2 and half length 5 give 0, 0.4 and 0.8; 1.2 is past the edge and ends the loop.
        const float s = float(i) * step;
        if (!(s < 1.0f)) break;
        offsets.push_back(s);
    }
    return offsets;
}

void KyDirectionalWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyVector2 scale = worldScaleXY();
    const KyMatrix mvp = scaledFrame(params, scale.x * 0.5f, scale.y * 0.5f, m_maxHeight);
    for (float s : crestLineOffsets(m_period, scale.y * 0.5f)) {
        // Each offset is mirrored about the centre, so s = 0 draws the same line twice.
        gfx->drawLine3d(kGrey, {-1.0f, s, 1.0f}, {1.0f, s, 1.0f}, mvp);
        gfx->drawLine3d(kGrey, {-1.0f, -s, 1.0f}, {1.0f, -s, 1.0f}, mvp);
    }
    drawRectangle(kLightRed, m_lateralDecayRatio, m_longitudinalDecayRatio, 1.0f, mvp);
}
