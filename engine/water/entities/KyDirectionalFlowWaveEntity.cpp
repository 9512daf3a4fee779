/*
 * Describes a current over a rotated rectangle, and draws its direction and decay limits when
 * selected. The velocity passes into the record unrotated, so the drawing needs two frames: the
 * plain view projection for the flow line, and one scaled to the rectangle for the decay strip.
 */
#include "KyDirectionalFlowWaveEntity.h"

#include "KyBasicProperty.h"
#include "KyGfxUtil.h"
#include "KyWater.h"

#include <algorithm>
#include <cmath>

const KyTypeRecord KyDirectionalFlowWaveEntity::kTypeRecord{"KyDirectionalFlowWaveEntity", &KyEntity::kTypeRecord};

KyDirectionalFlowWaveEntity::KyDirectionalFlowWaveEntity()
    : KyWaveEntity(true, kEditPosition | kEditRotationZ | kEditScaleXY) {
    getProperties().add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Flow Velocity", m_flowVelocity));
    addPercentage("Longitudinal Decay Ratio %", m_longitudinalDecayRatio);
    addPercentage("Lateral Decay Ratio %", m_lateralDecayRatio);
    setTransformCallbackToUpdate();
}

KyWaterDirectionalFlowWaveDesc KyDirectionalFlowWaveEntity::makeDesc() const {
    KyWaterDirectionalFlowWaveDesc d;
    d.position = worldPosition();
    d.rotationZ = worldRotationZ();
    const KyVector2 scale = worldScaleXY();
    d.sizeX = scale.x;
    d.sizeY = scale.y;
    d.flowVelocity = m_flowVelocity;
    d.longitudinalDecayRatio = m_longitudinalDecayRatio;
    d.lateralDecayRatio = m_lateralDecayRatio;
    return d;
}

KyWaterWave* KyDirectionalFlowWaveEntity::makeWave(KyWater& water) {
    return water.createDirectionalFlowWave(makeDesc());
}

void KyDirectionalFlowWaveEntity::modifyWave() { wave<KyWaterDirectionalFlowWave>()->modify(makeDesc()); }

void KyDirectionalFlowWaveEntity::updateLayoutBounds() { setLayoutBounds({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}); }

void KyDirectionalFlowWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyVector2 scale = worldScaleXY();
    const KyVector3& v = m_flowVelocity;
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    // Skips the line for a flow slower than about 0.00035 m/s, where the division by its length
    // would be by zero or nearly so.
    if (lengthSq > 1.1920929e-7f) {
        // Half the line is a quarter of the shorter side, whatever the speed: with scale 8 by 20
        // and a flow of (0, 5, 0) the factor is 0.4 and d is (0, 2, 0), a 4 m line.
        const KyVector3 d = v * (0.25f * std::min(scale.x, scale.y) / std::sqrt(lengthSq));
        const KyVector3 p = worldPosition();
        // The dark end is upstream and the light end downstream.
        gfx->drawLine3dColored(p - d, kDarkGrey, p + d, kLightGrey, viewProjection(params));
    }
    const float lat = m_lateralDecayRatio, lon = m_longitudinalDecayRatio;
    // Corners in half sizes; the first is repeated because a line strip does not close itself.
    const KyVector3 strip[5] = {{-lat, -lon, 0.0f}, {lat, -lon, 0.0f}, {lat, lon, 0.0f}, {-lat, lon, 0.0f},
                                {-lat, -lon, 0.0f}};
    gfx->drawPrimitives3d(KyGfxPrimitiveType::LineStrip, kLightRed, strip, 5,
                          scaledFrame(params, scale.x * 0.5f, scale.y * 0.5f, 1.0f));
}
