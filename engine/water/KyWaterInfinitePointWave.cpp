/*
 * Evaluates rings spreading endlessly from a point. setDesc precomputes reciprocals and an empty
 * flag, tick advances the clock, and getSurfaceData delays the oscillation by the travel time from
 * rangeStart. Both vertex layouts share the sample, but foam goes to render vertices and vertical
 * velocity to physics vertices.
 */
#include "KyWaterInfinitePointWave.h"

#include "KyWater.h"
#include "KyWaterWaveDebugDraw.h"
#include "KyWaterWaveEval.h"

#include <algorithm>
#include <cmath>

KyWaterInfinitePointWave::KyWaterInfinitePointWave(const KyWaterInfinitePointWaveDesc& desc) : KyWaterWave(0) {
    setDesc(desc);
}

void KyWaterInfinitePointWave::setDesc(const KyWaterInfinitePointWaveDesc& d) {
    m_desc = d;
    const float range = d.rangeEnd - d.rangeStart;
    // The negated test also catches NaN and a negative speed or range. The reciprocals below then
    // become 0 instead of dividing by 0.
    m_empty = !(d.speed > 0.0f && d.magnitude != 0.0f && range > 0.0f);
    m_invSpeed = m_empty ? 0.0f : 1.0f / d.speed;
    // Used only where the distance is below rangeStart, which cannot happen when rangeStart is 0
    // or less, so 0 is a harmless filler.
    m_invRangeStart = d.rangeStart > 0.0f ? 1.0f / d.rangeStart : 0.0f;
    m_invRange = m_empty ? 0.0f : 1.0f / range;
    m_invMagnitude = m_empty ? 0.0f : 1.0f / d.magnitude;
    // Keeps a negative rangeEnd from turning the box inside out.
    const float r1 = std::max(d.rangeEnd, 0.0f);
    boundsMin = {d.position.x - r1, d.position.y - r1, d.position.z};
    boundsMax = {d.position.x + r1, d.position.y + r1, d.position.z};
    center = {d.position.x, d.position.y};
    radius = r1;
}

void KyWaterInfinitePointWave::modify(const KyWaterInfinitePointWaveDesc& desc) {
    setDesc(desc);
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

bool KyWaterInfinitePointWave::tick(float dt) {
    // The clock does not advance on a tick that returns false.
    if (refCount == 1) return false;
    m_time += dt;
    return true;
}

void KyWaterInfinitePointWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    if (m_empty) return;
    const KyWaterInfinitePointWaveDesc& d = m_desc;
    const float r0 = d.rangeStart, r1 = d.rangeEnd, w = d.frequency;
    struct Sample {
        bool inside;
        float ux, uy, a, s, c;
    };
    auto sample = [&](float x, float y) {
        Sample q{};
        const float dx = x - d.position.x, dy = y - d.position.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        if (dist >= r1) return q;
        q.inside = true;
        // Inside rangeStart this stays 0, so the inner disc moves as one, with full amplitude and
        // a single phase.
        const float e = std::max(dist - r0, 0.0f);
        // With the default ranges of 1 and 20 and magnitude 1, a distance of 10.5 gives e = 9.5
        // and an amplitude of 9.5 / 19 = 0.5.
        q.a = (r1 - r0 - e) * d.magnitude * m_invRange;
        if (dist > 0.0f) {
            // Inside rangeStart the vector's length grows from 0 at the centre to 1 at the rim,
            // where it meets the unit direction used outside without a jump. At the centre itself
            // it stays zero.
            const float k = dist < r0 ? m_invRangeStart : 1.0f / dist;
            q.ux = dx * k;
            q.uy = dy * k;
        }
        // At the default speed of 10 and frequency of 5, a point 5 past rangeStart lags by 0.5 s,
        // or 2.5 radians.
        const KySinCos sc = fastSinCos((m_time - e * m_invSpeed) * w);
        q.s = sc.sin;
        q.c = sc.cos;
        return q;
    };
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            const Sample q = sample(v.x, v.y);
            if (!q.inside) return;
            if (q.a > 0.0f) {
                v.height += q.a * q.s;
                const float k = -(w * m_invSpeed) * q.a * q.c;
                v.dHdx += q.ux * k;
                v.dHdy += q.uy * k;
            }
            // Dividing the magnitude out leaves the bare falloff, 1 up to rangeStart and 0 at
            // rangeEnd, so foam depends on neither wave height nor time.
            v.foam += q.a * m_invMagnitude * d.foaminess;
        },
        [&](KyWaterPhysicsVertex& v) {
            const Sample q = sample(v.position.x, v.position.y);
            if (!q.inside || !(q.a > 0.0f)) return;
            v.height += q.a * q.s;
            v.velocity.z += q.a * q.c * w;
        });
}

void KyWaterInfinitePointWave::debugDraw2d() const {
    KyWaterWaveDebugDraw::scaledCircle2d(m_desc.position, m_desc.rangeEnd, 32, KyWaterWaveDebugDraw::kRangeColor);
}
