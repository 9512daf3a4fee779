/*
 * Adds a static cosine hump to vertices inside a turned rectangle. setDesc stores the inverse
 * frame that takes world positions to local coordinates running from -1 to 1 across the rectangle,
 * and getSurfaceData works in those. Slopes are found per local unit and brought back to world
 * axes with the same inverse.
 */
#include "KyWaterBumpWave.h"

#include "KyWater.h"
#include "KyWaterWaveDebugDraw.h"
#include "KyWaterWaveEval.h"

#include <cmath>

KyWaterBumpWave::KyWaterBumpWave(const KyWaterBumpWaveDesc& desc) : KyWaterWave(0) { setDesc(desc); }

void KyWaterBumpWave::setDesc(const KyWaterBumpWaveDesc& d) {
    m_desc = d;
    // The frame's Z scale is the height; the XY inverse does not depend on it.
    m_empty = KyWaterWaveEval::setRectangleWave(*this, m_inverse, d.position, d.rotationZ, d.sizeX, d.sizeY,
                                                d.position.z - d.maxHeight, d.position.z + d.maxHeight);
}

void KyWaterBumpWave::modify(const KyWaterBumpWaveDesc& desc) {
    // Bounds and inverse must be renewed before the water rebinds the wave.
    setDesc(desc);
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterBumpWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    if (m_empty) return;
    constexpr float kPi = 3.1415927f;
    const KyMatrix& inv = m_inverse;
    const float top = m_desc.maxHeight, mLat = m_desc.lateralDecayRatio;
    struct Sample {
        bool inside;
        float lx, h, s;
        KyWaterWaveEval::Fade lat;
    };
    auto sample = [&](float x, float y) {
        Sample r{};
        r.lx = KyWaterWaveEval::localX(inv, x, y);
        const float ly = KyWaterWaveEval::localY(inv, x, y);
        // The larger absolute coordinate decides, so points exactly on an edge count as outside.
        // Outside samples keep their zeroed fields.
        r.inside = std::fmax(std::fabs(r.lx), std::fabs(ly)) < 1.0f;
        if (!r.inside) return r;
        const KySinCos sc = fastSinCosCoarse(wrapAngle(kPi * ly));
        r.s = sc.sin;
        r.lat = KyWaterWaveEval::raisedCosine(std::fabs(r.lx), mLat);
        // With a top of 2, ly = 0 gives 2 and ly = 0.5 gives 1, before the lateral fade.
        r.h = top * (1.0f + sc.cos) * 0.5f * r.lat.value;
        return r;
    };
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            const Sample q = sample(v.x, v.y);
            if (!q.inside) return;
            v.height += q.h;
            // The fade was sampled on the absolute value of lx, so its slope changes sign on the
            // negative side.
            const float j = (q.lx >= 0.0f ? 1.0f : -1.0f) * q.lat.dTdq;
            // Derivative of the cosine profile by ly, with the lateral fade held fixed. Column 1
            // of the inverse then turns it into slopes along world x and y.
            const float along = kPi * (-top * 0.5f * q.s) * q.lat.value;
            v.dHdx += j * inv[0][0] * q.h + inv[0][1] * along;
            v.dHdy += j * inv[1][0] * q.h + inv[1][1] * along;
        },
        [&](KyWaterPhysicsVertex& v) {
            const Sample q = sample(v.position.x, v.position.y);
            if (q.inside) v.height += q.h;
        });
}

void KyWaterBumpWave::debugDraw2d() const {
    KyWaterWaveDebugDraw::rotatedRectangle2d(m_desc.position, m_desc.rotationZ, m_desc.sizeX, m_desc.sizeY);
}
