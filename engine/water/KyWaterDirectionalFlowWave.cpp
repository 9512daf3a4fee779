/*
 * Adds a constant current to the velocity of physics vertices inside a turned rectangle. setDesc
 * prepares the inverse frame and the empty flag, and getSurfaceData weights the flow by the
 * vertex's local position.
 */
#include "KyWaterDirectionalFlowWave.h"

#include "KyWater.h"
#include "KyWaterWaveEval.h"

#include <cmath>

KyWaterDirectionalFlowWave::KyWaterDirectionalFlowWave(const KyWaterDirectionalFlowWaveDesc& desc) : KyWaterWave(0) {
    setDesc(desc);
}

void KyWaterDirectionalFlowWave::setDesc(const KyWaterDirectionalFlowWaveDesc& d) {
    m_desc = d;
    // Both vertical limits are the same level, since the wave raises or lowers nothing.
    m_empty = KyWaterWaveEval::setRectangleWave(*this, m_inverse, d.position, d.rotationZ, d.sizeX, d.sizeY,
                                                d.position.z, d.position.z);
}

void KyWaterDirectionalFlowWave::modify(const KyWaterDirectionalFlowWaveDesc& desc) {
    setDesc(desc);
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterDirectionalFlowWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    if (m_empty) return;
    const KyMatrix& inv = m_inverse;
    const float mLat = m_desc.lateralDecayRatio, mLon = m_desc.longitudinalDecayRatio;
    const KyVector3 flow = m_desc.flowVelocity;
    KyWaterWaveEval::runPhysics(params, [&](KyWaterPhysicsVertex& v) {
        const float lx = std::fabs(KyWaterWaveEval::localX(inv, v.position.x, v.position.y));
        const float ly = std::fabs(KyWaterWaveEval::localY(inv, v.position.x, v.position.y));
        if (std::fmax(lx, ly) >= 1.0f) return;
        // The two fades multiply, so corners weaken fastest: 0.5 on both axes leaves a quarter,
        // and a flow of 4 adds 1.
        const float w = KyWaterWaveEval::linear(lx, mLat) * KyWaterWaveEval::linear(ly, mLon);
        // Added rather than assigned, so overlapping currents sum. The rotation turns the
        // rectangle but not the flow.
        v.velocity.x += w * flow.x;
        v.velocity.y += w * flow.y;
        v.velocity.z += w * flow.z;
    });
}
