/*
 * Builds a still wake segment from two nodes that makeNodes derives from the properties and the
 * transform. makeWave feeds them to the water in order, tail then head, and stops the segment's
 * time. A transform change goes through recreateWave, which swaps the whole segment, and
 * drawSelected calls makeNodes again for its outline, so it needs no running wave.
 */
#include "KyStaticWakeWaveEntity.h"

#include "KyGfxUtil.h"
#include "KyWater.h"


const KyTypeRecord KyStaticWakeWaveEntity::kTypeRecord{"KyStaticWakeWaveEntity", &KyEntity::kTypeRecord};

KyStaticWakeWaveEntity::KyStaticWakeWaveEntity() : KyWaveEntity(true, kEditPosition | kEditRotationZ | kEditScaleXY) {
    // No property is bound to this field, so the value set here stays.
    m_desc.physicsHeightScale = 1.0f;
    addPercentage("Range Start Ratio %", m_desc.rangeStartRatio);
    addPercentage("Range End Ratio %", m_desc.rangeEndRatio);
    addFloat("Falloff Time", m_falloffTime);
    addFloat("Decay Time", m_decayTime);
    addFloat("Magnitude", m_magnitude);
    addFloat("Speed", m_speed);
    addFloat("Frequency", m_frequency);
    getTransform()->setChangeCallback([this] { recreateWave(); });
    setLayoutBounds({-1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f});
}

void KyStaticWakeWaveEntity::makeNodes(KyWaterWakeWaveParams& first, KyWaterWakeWaveParams& second) const {
    const KyMatrix& world = getTransform()->getWorldTransform();
    const KyVector3 axisY = world.getRow(1);
    const KyVector2 scale = worldScaleXY();
    // Resetting the whole record first keeps leftovers in the caller's node from reaching the
    // wave.
    first = KyWaterWakeWaveParams();
    first.position = worldPosition();
    first.direction = KyVector2(axisY.x, axisY.y);
    first.falloffTime = m_falloffTime;
    first.decayTime = m_decayTime;
    first.magnitude = m_magnitude;
    first.speed = m_speed;
    first.frequency = m_frequency;
    first.range = scale.x;
    first.age = 0.0f;
    // Copying the tail leaves the nodes different in position and age only, so range and magnitude
    // are equal at both ends.
    second = first;
    second.position = first.position + axisY * scale.y;
    second.age = m_falloffTime;
}

KyWaterWave* KyStaticWakeWaveEntity::makeWave(KyWater& water) {
    KyWaterWakeWaveParams first, second;
    makeNodes(first, second);
    KyWaterWakeWave* wave = water.createWakeWave(m_desc, first);
    // Creation takes a single node; the update supplies the head and so gives the segment its
    // length.
    wave->update(second);
    // The manager's ticks never age a segment with time factor 0.
    wave->timeFactor = 0.0f;
    return wave;
}

void KyStaticWakeWaveEntity::recreateWave() {
    if (!hasFlag(kFlagPostLoaded)) return;
    // The old segment is let go before createWave puts a new one in its place.
    destroyWave();
    createWave();
}

void KyStaticWakeWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    KyWaterWakeWaveParams first, second;
    makeNodes(first, second);
    // The outline keeps the default range ratios, whatever the entity's.
    const KyWaterWakeWaveDesc outline{0.2f, 0.8f, 1.0f};
    KyVector3 firstA, firstB, secondA, secondB;
    KyWaterWakeWave::getWakeCrossLineEnds(outline, first, second, firstA, firstB, secondA, secondB);
    const KyMatrix vp = viewProjection(params);
    gfx->drawLine3d(kYellow, first.position, second.position, vp);
    // Centre line, head cross line and both sides are drawn. The tail's cross line is left out, so
    // the open end marks the entity's own position.
    gfx->drawLine3d(kYellow, secondA, secondB, vp);
    gfx->drawLine3d(kYellow, firstA, secondA, vp);
    gfx->drawLine3d(kYellow, firstB, secondB, vp);
}
