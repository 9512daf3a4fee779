/*
 * Limits the ocean field to a rectangle. Construction and modify derive the bounds, centre and
 * radius from the record; getSurfaceData gives evaluate a callback that turns a point's offset
 * from the centre into its fade.
 */
#include "KyWaterRectangularOceanWave.h"

#include "KyWater.h"

#include <cmath>

KyWaterRectangularOceanWave::KyWaterRectangularOceanWave(const KyWaterRectangularOceanWaveDesc& desc)
    : KyWaterBaseOceanWave(desc) {
    setPlacement(desc);
}

void KyWaterRectangularOceanWave::setPlacement(const KyWaterRectangularOceanWaveDesc& d) {
    m_desc = d;
    const float hx = d.sizeX * 0.5f, hy = d.sizeY * 0.5f;
    boundsMin = {d.position.x - hx, d.position.y - hy, d.position.z};
    boundsMax = {d.position.x + hx, d.position.y + hy, d.position.z};
    center = {d.position.x, d.position.y};
    // Half the diagonal, so the circle reaches the corners: sizes 6 and 8 give √(9 + 16) = 5.
    radius = std::sqrt(hx * hx + hy * hy);
}

void KyWaterRectangularOceanWave::modify(const KyWaterRectangularOceanWaveDesc& desc) {
    setDesc(desc);
    setPlacement(desc);
    // Comes last, so the rebind sees the new bounds.
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterRectangularOceanWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    const float sx = m_desc.sizeX, sy = m_desc.sizeY, mx = m_desc.decayRatioX, my = m_desc.decayRatioY;
    if (!(sx > 0.0f && sy > 0.0f)) return;
    evaluate(params, m_desc.position.x, m_desc.position.y, [sx, sy, mx, my](float dx, float dy) {
        Fade f;
        const float qx = std::fabs(2.0f * dx / sx), qy = std::fabs(2.0f * dy / sy);
        if (!(qx < 1.0f && qy < 1.0f)) {
            f.skip = true;
            return f;
        }
        const float fx = KyWaterWaveEval::linear(qx, mx), fy = KyWaterWaveEval::linear(qy, my);
        f.weight = fx * fy;
        // Each slope part carries only its own axis's fade.
        if (qx > mx) {
            f.slopeX = fx;
            // The fade's derivative along x. With sx = 10, mx = 0.5 and dx = 4, qx is 0.8 and this
            // is 0.2 / −0.5 = −0.4 per metre. Here mx < qx < 1, so the divisor cannot be 0.
            f.fadeX = (dx >= 0.0f ? 1.0f : -1.0f) * (2.0f / sx) / (mx - 1.0f);
        }
        if (qy > my) {
            f.slopeY = fy;
            f.fadeY = (dy >= 0.0f ? 1.0f : -1.0f) * (2.0f / sy) / (my - 1.0f);
        }
        return f;
    });
}
