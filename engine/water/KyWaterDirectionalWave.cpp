/*
 * Evaluates a travelling sine wave inside a turned rectangle. tick advances the wave time, setDesc
 * prepares the inverse frame, and getSurfaceData combines the two into a phase. Render vertices
 * receive height and slopes, physics vertices height and vertical velocity, both from one shared
 * sample.
 */
#include "KyWaterDirectionalWave.h"

#include "KyWater.h"
#include "KyWaterWaveEval.h"

#include <cmath>

KyWaterDirectionalWave::KyWaterDirectionalWave(const KyWaterDirectionalWaveDesc& desc) : KyWaterWave(0) {
    setDesc(desc);
}

void KyWaterDirectionalWave::setDesc(const KyWaterDirectionalWaveDesc& d) {
    m_desc = d;
    // The sine swings below the rest level as well as above it, so the box extends by maxHeight
    // both ways.
    m_empty = KyWaterWaveEval::setRectangleWave(*this, m_inverse, d.position, d.rotationZ, d.sizeX, d.sizeY,
                                                d.position.z - d.maxHeight, d.position.z + d.maxHeight);
}

void KyWaterDirectionalWave::modify(const KyWaterDirectionalWaveDesc& desc) {
    // m_time is left alone here, so a reshaped wave does not restart its phase from 0.
    setDesc(desc);
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

bool KyWaterDirectionalWave::tick(float dt) {
    m_time += dt;
    return refCount != 1;
}

void KyWaterDirectionalWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    if (m_empty) return;
    constexpr float kTwoPi = 6.2831855f;
    const KyMatrix& inv = m_inverse;
    const float amp = m_desc.maxHeight, k = m_desc.waveNumber, ft = m_desc.frequency * m_time;
    const float mLat = m_desc.lateralDecayRatio, mLon = m_desc.longitudinalDecayRatio;
    // Peak factor of the vertical speed: the time derivative of amp * sin(2 pi (ly * k - ft)) is
    // this times the cosine. An amplitude of 0.5 at 2 cycles per second gives about -6.28.
    const float dzdt = -kTwoPi * m_desc.frequency * amp;

    struct Sample {
        bool inside;
        float lx, ly, s, c;
        KyWaterWaveEval::Fade lat, lon;
    };
    auto sample = [&](float x, float y) {
        Sample r{};
        r.lx = KyWaterWaveEval::localX(inv, x, y);
        r.ly = KyWaterWaveEval::localY(inv, x, y);
        r.inside = std::fmax(std::fabs(r.lx), std::fabs(r.ly)) < 1.0f;
        if (!r.inside) return r;
        // The phase is counted in whole turns before the scaling by 2 pi. With k = 2 a crest sits
        // at ly = 0.125 when ft is 0 and at 0.375 when ft is 0.5, so it moves towards +Y.
        const KySinCos sc = fastSinCosCoarse(wrapAngle(kTwoPi * (r.ly * k - ft)));
        r.s = sc.sin;
        r.c = sc.cos;
        r.lat = KyWaterWaveEval::raisedCosine(std::fabs(r.lx), mLat);
        r.lon = KyWaterWaveEval::raisedCosine(std::fabs(r.ly), mLon);
        return r;
    };
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            const Sample q = sample(v.x, v.y);
            if (!q.inside) return;
            const float h = amp * q.s * q.lat.value * q.lon.value;
            v.height += h;
            // The fades were taken on absolute coordinates; these signs restore the direction of
            // their slopes on the negative halves.
            const float sx = q.lx >= 0.0f ? 1.0f : -1.0f, sy = q.ly >= 0.0f ? 1.0f : -1.0f;
            // Slope of the unfaded sine per unit of ly, turned into world x and y on the next
            // line.
            const float hk = kTwoPi * k * amp * q.c;
            const float hx = hk * inv[0][1], hy = hk * inv[1][1];
            // The fade gradients scale the already faded height.
            const float jx = sx * inv[0][0] * q.lat.dTdq, jy = sx * inv[1][0] * q.lat.dTdq;
            const float kx = sy * inv[0][1] * q.lon.dTdq, ky = sy * inv[1][1] * q.lon.dTdq;
            v.dHdx += (jx * h + hx * q.lat.value) * q.lon.value + kx * h;
            v.dHdy += (jy * h + hy * q.lat.value) * q.lon.value + ky * h;
        },
        [&](KyWaterPhysicsVertex& v) {
            const Sample q = sample(v.position.x, v.position.y);
            if (!q.inside) return;
            const float fade = q.lat.value * q.lon.value;
            v.height += amp * q.s * fade;
            // Only the vertical velocity changes, and it carries the same fade as the height, so
            // both die out together at the edges.
            v.velocity.z += q.c * dzdt * fade;
        });
}
