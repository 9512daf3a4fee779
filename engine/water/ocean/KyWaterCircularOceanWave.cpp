/*
 * Gives the shared ocean evaluators a fade that confines the field to a disc.
 */
#include "KyWaterCircularOceanWave.h"

#include "KyWater.h"

#include <cmath>

KyWaterCircularOceanWave::KyWaterCircularOceanWave(const KyWaterCircularOceanWaveDesc& desc)
    : KyWaterBaseOceanWave(desc) {
    setPlacement(desc);
}

// The base holds a private copy of the wave settings, so modify has to update both.
void KyWaterCircularOceanWave::setPlacement(const KyWaterCircularOceanWaveDesc& d) {
    m_desc = d;
    boundsMin = {d.position.x - d.radius, d.position.y - d.radius, d.position.z};
    boundsMax = {d.position.x + d.radius, d.position.y + d.radius, d.position.z};
    center = {d.position.x, d.position.y};
    radius = d.radius;
}

void KyWaterCircularOceanWave::modify(const KyWaterCircularOceanWaveDesc& desc) {
    setDesc(desc);
    setPlacement(desc);
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterCircularOceanWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    const float r = m_desc.radius, m = m_desc.decayRatio;
    if (!(r > 0.0f)) return;
    evaluate(params, m_desc.position.x, m_desc.position.y, [r, m](float dx, float dy) {
        Fade f;
        const float dist = std::sqrt(dx * dx + dy * dy);
        const float t = dist / r;
        if (!(t < 1.0f)) {
            f.skip = true;
            return f;
        }
        if (t > m) {
            // For radius 100 and ratio 0.6, a point at distance 80 has t = 0.8 and weight -0.2 /
            // -0.4 = 0.5. A ratio of 1 cannot divide by zero here, as t stays below 1.
            f.weight = (t - 1.0f) / (m - 1.0f);
            f.slopeX = f.slopeY = f.weight;
            // The centre itself (a ratio below 0) has no radial direction.
            if (dist > 0.0f) {
                // The weight's own gradient, which the product rule needs for the slope of height
                // times weight.
                f.fadeX = (dx / dist) / r / (m - 1.0f);
                f.fadeY = (dy / dist) / r / (m - 1.0f);
            }
        }
        return f;
    });
}
