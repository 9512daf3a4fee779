/*
 * Adds a static banked ring sector to the heights and slopes of queried water vertices. setDesc
 * turns a description into cached values (middle direction, half angle, bounds), and
 * getSurfaceData reads only those and the stored description. One sampling lambda does the ring
 * test, the angle test, the profile and the fade for both vertex layouts, so rendering and physics
 * get the same height. The debug methods draw from the description alone.
 */
#include "KyWaterBankedTurnWave.h"

#include "KyFastTrig.h"
#include "KyGfxUtil.h"
#include "KyWater.h"
#include "KyWaterWaveDebugDraw.h"
#include "KyWaterWaveEval.h"

#include <algorithm>
#include <cmath>

KyWaterBankedTurnWave::KyWaterBankedTurnWave(const KyWaterBankedTurnWaveDesc& desc) : KyWaterWave(0) {
    setDesc(desc);
}

void KyWaterBankedTurnWave::setDesc(const KyWaterBankedTurnWaveDesc& d) {
    m_desc = d;
    // Below 0 the fade would already be under way on the middle line: a ratio of -1 would give an
    // angle of pi/2 there and halve the crest.
    m_desc.angularDecayRatio = std::max(d.angularDecayRatio, 0.0f);
    m_ax = -fastSin(d.rotationZ);
    m_ay = fastCos(d.rotationZ);
    // Half is enough because the arc cosine in getSurfaceData gives an unsigned angle from the
    // middle direction, so one comparison covers both sides.
    m_halfAngle = d.angularSize * 0.5f;
    const float ro = d.outerRadius;
    // The box and circle enclose the whole outer disc, not just the sector, so they do not depend
    // on the rotation or the angular size.
    boundsMin = {d.position.x - ro, d.position.y - ro, d.position.z};
    boundsMax = {d.position.x + ro, d.position.y + ro, d.position.z + d.height};
    center = {d.position.x, d.position.y};
    radius = ro;
}

void KyWaterBankedTurnWave::modify(const KyWaterBankedTurnWaveDesc& desc) {
    // The new bounds have to be in place before the rebind. Without a water instance the
    // description is still stored.
    setDesc(desc);
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterBankedTurnWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    const KyWaterBankedTurnWaveDesc& d = m_desc;
    const float ri = d.innerRadius, ro = d.outerRadius, alpha = m_halfAngle, m = d.angularDecayRatio;
    // Written as negated comparisons so that NaN is refused too. Past this line band and alpha are
    // positive and can be divided by.
    if (!(ri < ro) || !(alpha > 0.0f)) return;
    constexpr float kPi = 3.1415927f, kTwoPi = 6.2831855f;
    const float ri2 = ri * ri, ro2 = ro * ro, band = ro - ri;
    struct Sample {
        bool inside;
        float dx, dy, r, cosA, profile, fade, sb, sPsi;
        bool fading;
    };
    auto sample = [&](float x, float y) {
        Sample q{};
        q.dx = x - d.position.x;
        q.dy = y - d.position.y;
        const float r2 = q.dx * q.dx + q.dy * q.dy;
        // Both rims are excluded. As r2 is above ri2, which is at least 0, q.r is never 0 in the
        // divisions below.
        if (!(ri2 < r2 && r2 < ro2)) return q;
        q.r = std::sqrt(r2);
        // Rounding can push the quotient slightly past 1, where the arc cosine would return NaN.
        q.cosA = std::clamp((q.dy * m_ay + q.dx * m_ax) / q.r, -1.0f, 1.0f);
        const float a = std::acos(q.cosA);
        if (a >= alpha) return q;
        q.inside = true;
        // Maps the band onto -pi to pi. With radii 10 and 20, r = 10 gives -pi and no height, r =
        // 12.5 gives -pi/2 and half the height, and r = 15 gives 0 and the full crest.
        const KySinCos b = fastSinCosCoarse(kTwoPi * ((q.r - ri) / band) - kPi);
        q.sb = b.sin;
        q.profile = (b.cos + 1.0f) * 0.5f * d.height;
        const float u = a / alpha;
        q.fade = 1.0f;
        // A ratio of 1 or more means no angular fade, which also keeps 1 - m from being 0 in the
        // division. With m = 0.5, u = 0.75 gives an angle of pi/2 and a fade of 0.5.
        q.fading = u > m && m < 1.0f;
        if (q.fading) {
            const KySinCos p = fastSinCosCoarse(wrapAngle(kPi * (u - m) / (1.0f - m)));
            q.fade = (p.cos + 1.0f) * 0.5f;
            q.sPsi = p.sin;
        }
        return q;
    };
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            const Sample q = sample(v.x, v.y);
            if (!q.inside) return;
            const float h = q.profile * q.fade;
            v.height += h;
            float gx = 0.0f, gy = 0.0f;
            const float across = 1.0f - q.cosA * q.cosA;
            // On the middle line the arc cosine's slope is infinite; the fade
            // is flat there, so it contributes nothing.
            if (q.fading && across > 0.0f) {
                const float w = -1.0f / std::sqrt(across);
                const float k = w / alpha / (1.0f - m) * kPi * (-0.5f * q.sPsi) / (q.r * q.r);
                gx = (q.r * m_ax - (q.dx / q.r) * q.cosA) * k;
                gy = (q.r * m_ay - (q.dy / q.r) * q.cosA) * k;
            }
            // Derivative of the profile along the radius; it vanishes at the crest and towards
            // both rims. With radii 10 and 20, height 1 and no fade, r = 12.5 gives 0.1 * 2 pi *
            // 0.5, about 0.31.
            const float radial = 1.0f / band * kTwoPi * (-0.5f * q.sb) * d.height * q.fade;
            v.dHdx += gx * h + (q.dx / q.r) * radial;
            v.dHdy += gy * h + (q.dy / q.r) * radial;
        },
        [&](KyWaterPhysicsVertex& v) {
            const Sample q = sample(v.position.x, v.position.y);
            if (q.inside) v.height += q.profile * q.fade;
        });
}

void KyWaterBankedTurnWave::debugDraw2d() const {
    KyWaterWaveDebugDraw::circle2d(m_desc.position, m_desc.outerRadius, 16, KyWaterWaveDebugDraw::kOutlineColor);
}

void KyWaterBankedTurnWave::debugDraw3d(const KyCamera& camera) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    // The spokes span the turn's angular size about +Y; the wave's own
    // rotation is not applied.
    const KyMatrix mvp = KyWaterWaveDebugDraw::placedViewProjection(camera, m_desc.position);
    const float ri = m_desc.innerRadius, ro = m_desc.outerRadius, mid = 0.5f * (ri + ro);
    const float size = m_desc.angularSize;
    struct Spoke {
        KyVector3 inner, crest, outer;
    };
    auto spoke = [&](int i) {
        // 0.0625 is 1/16, so the 17 spokes run from minus half the size to plus half. For a size
        // of 1.6 the step is 0.1, from -0.8 through 0 at i = 8 to 0.8.
        const float theta = float(i) * size * 0.0625f - 0.5f * size;
        const float x = -fastSin(theta), y = fastCos(theta);
        return Spoke{{ri * x, ri * y, 0.0f}, {mid * x, mid * y, m_desc.height}, {ro * x, ro * y, 0.0f}};
    };
    const KyColor& color = KyWaterWaveDebugDraw::kShapeColor;
    for (int i = 0; i <= 16; ++i) {
        const Spoke s = spoke(i);
        util->drawLine3d(color, s.inner, s.crest, mvp);
        util->drawLine3d(color, s.crest, s.outer, mvp);
        // The last spoke has no neighbour to be joined to.
        if (i == 16) break;
        const Spoke n = spoke(i + 1);
        util->drawLine3d(color, s.inner, n.inner, mvp);
        util->drawLine3d(color, s.crest, n.crest, mvp);
        util->drawLine3d(color, s.outer, n.outer, mvp);
    }
}
