/*
 * Evaluates an expanding ring as a closed formula of distance and age, so tick only advances a
 * clock and no state is kept per point. The constructor turns the record into reciprocals, a
 * lifetime and flat bounds. getSurfaceData runs one sampler for both vertex layouts, and each
 * layout adds its own derivatives of the same height g * a * s.
 */
#include "KyWaterPointWave.h"

#include "KyPointWaveCallbackIF.h"
#include "KyWaterWaveDebugDraw.h"
#include "KyWaterWaveEval.h"

#include <algorithm>
#include <cmath>

KyWaterPointWave::KyWaterPointWave(const KyWaterPointWaveDesc& d) : KyWaterWave(0), m_desc(d) {
    const float range = d.rangeEnd - d.rangeStart;
    m_empty = !(d.speed > 0.0f && d.falloffTime > 0.0f && d.magnitude != 0.0f && range > 0.0f);
    if (!m_empty) {
        m_invSpeed = 1.0f / d.speed;
        m_invRangeStart = d.rangeStart > 0.0f ? 1.0f / d.rangeStart : 0.0f;
        m_invRange = 1.0f / range;
        m_invFalloff = 1.0f / d.falloffTime;
        m_invMagnitude = 1.0f / d.magnitude;
        // The front needs range / speed to reach the rim, where the last oscillation starts: the
        // default record gives 19 / 10 + 5 = 6.9 s.
        m_lifetime = range * m_invSpeed + d.falloffTime;
    }
    const float r1 = std::max(d.rangeEnd, 0.0f);
    boundsMin = {d.position.x - r1, d.position.y - r1, d.position.z};
    boundsMax = {d.position.x + r1, d.position.y + r1, d.position.z};
    center = {d.position.x, d.position.y};
    radius = r1;
}

bool KyWaterPointWave::tick(float dt) {
    m_age += dt;
    if (m_age <= m_lifetime) return true;
    // The callback runs before m_expired is set, so isExpired() still reads false inside it and
    // the wave must outlive the call.
    if (!m_expired && m_callback) m_callback->onPointWaveExpired(this);
    m_expired = true;
    return refCount != 1;
}

void KyWaterPointWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    if (m_empty) return;
    const KyWaterPointWaveDesc& d = m_desc;
    const float r0 = d.rangeStart, r1 = d.rangeEnd, m = d.magnitude, tau = d.falloffTime, w = d.frequency;
    const float age = m_age;
    struct Sample {
        bool arrived, oscillating;
        float ux, uy, a, g, s, c;
    };
    auto sample = [&](float x, float y) {
        Sample q{};
        const float dx = x - d.position.x, dy = y - d.position.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        if (dist >= r1) return q;
        // Inside rangeStart e is 0, so the whole disc starts at once with full magnitude. With the
        // default record a point 10.5 from the centre has e = 9.5, arrival 0.95 s and amplitude
        // 0.5.
        const float e = std::max(dist - r0, 0.0f);
        const float arrival = e * m_invSpeed;
        if (age <= arrival) return q;
        q.arrived = true;
        q.a = (r1 - r0 - e) * m * m_invRange;
        // The radial direction shrinks to 0 at the centre, where it is undefined.
        if (dist > 0.0f) {
            const float k = dist < r0 ? m_invRangeStart : 1.0f / dist;
            q.ux = dx * k;
            q.uy = dy * k;
        }
        q.oscillating = age < arrival + tau && q.a > 0.0f;
        if (q.oscillating) {
            q.g = (arrival + tau - age) * m_invFalloff;
            const KySinCos sc = fastSinCos((age - arrival) * w);
            q.s = sc.sin;
            q.c = sc.cos;
        }
        return q;
    };
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            const Sample q = sample(v.x, v.y);
            if (!q.arrived) return;
            if (q.oscillating) {
                v.height += q.g * q.a * q.s;
                // Product rule over distance: the amplitude falls by m / range, the later arrival
                // raises g by 1 / (falloffTime * speed), and the phase lags by w / speed.
                const float radial = (-m * m_invRange) * q.g * q.s, decay = m_invFalloff * m_invSpeed * q.a * q.s;
                const float phase = w * m_invSpeed * q.g * q.a * q.c;
                v.dHdx += q.ux * (radial + decay - phase);
                v.dHdy += q.uy * (radial + decay - phase);
            }
            // Foam outlasts a point's oscillation: it is full until age falloffTime, then fades
            // over range / speed seconds and reaches 0 at m_lifetime.
            v.foam += q.a * m_invMagnitude * d.foaminess * std::min(1.0f - (age - tau) * d.speed * m_invRange, 1.0f);
        },
        [&](KyWaterPhysicsVertex& v) {
            const Sample q = sample(v.position.x, v.position.y);
            if (!q.oscillating) return;
            v.height += q.g * q.a * q.s;
            // The derivative of the same height over time: g falls by 1 / falloffTime while the
            // sine advances by w.
            v.velocity.z += -m_invFalloff * q.a * q.s + q.g * q.a * w * q.c;
        });
}

void KyWaterPointWave::debugDraw2d() const {
    KyWaterWaveDebugDraw::scaledCircle2d(m_desc.position, m_desc.rangeEnd, 32, KyWaterWaveDebugDraw::kRangeColor);
}
