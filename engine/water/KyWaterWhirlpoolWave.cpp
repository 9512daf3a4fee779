/*
 * Lowers the water vertices handed to it into a funnel, and draws its outline for debugging.
 * setDesc() stores the record and derives the bounds from it, so a change to the record has to go
 * through it. Evaluation sorts a vertex by distance into outside, bottom or wall, then one functor
 * per vertex layout turns that into height, slope and foam, or into height and velocity.
 */
#include "KyWaterWhirlpoolWave.h"

#include "KyFastTrig.h"
#include "KyGfxUtil.h"
#include "KyWater.h"
#include "KyWaterWaveDebugDraw.h"
#include "KyWaterWaveEval.h"

#include <cmath>

KyWaterWhirlpoolWave::KyWaterWhirlpoolWave(const KyWaterWhirlpoolWaveDesc& desc) : KyWaterWave(0) { setDesc(desc); }

void KyWaterWhirlpoolWave::setDesc(const KyWaterWhirlpoolWaveDesc& d) {
    m_desc = d;
    const float ro = d.outerRadius;
    boundsMin = {d.position.x - ro, d.position.y - ro, d.position.z - d.depth};
    boundsMax = {d.position.x + ro, d.position.y + ro, d.position.z};
    center = {d.position.x, d.position.y};
    radius = ro;
}

void KyWaterWhirlpoolWave::modify(const KyWaterWhirlpoolWaveDesc& desc) {
    // The bounds are recomputed before the water rebinds the wave; with no water instance the
    // record still changes.
    setDesc(desc);
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterWhirlpoolWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    const KyWaterWhirlpoolWaveDesc& d = m_desc;
    const float ro = d.outerRadius, ri = d.innerRadius, depth = d.depth;
    // Written as a negation so that a NaN radius also returns here, which keeps wall positive
    // below.
    if (!(ri < ro)) return;
    const float ro2 = ro * ro, ri2 = ri * ri, wall = ro - ri;
    struct Sample {
        int where;  // 0 outside, 1 bottom, 2 wall
        float dx, dy, dist, s, q;
    };
    auto sample = [&](float x, float y) {
        // Zeroed, so the early return means outside. On the bottom dist, s and q stay 0, which is
        // why the callers return before dividing by them.
        Sample r{};
        r.dx = x - d.position.x;
        r.dy = y - d.position.y;
        const float d2 = r.dx * r.dx + r.dy * r.dy;
        if (d2 >= ro2) return r;
        if (d2 <= ri2) {
            r.where = 1;
            return r;
        }
        r.where = 2;
        r.dist = std::sqrt(d2) + 1.1920929e-7f;
        r.s = (r.dist - ri) / wall;
        r.q = std::sqrt(r.s);
        return r;
    };
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            const Sample p = sample(v.x, v.y);
            if (p.where == 0) return;
            if (p.where == 1) {
                v.height -= depth;
                v.foam += d.foaminess;
                return;
            }
            // With ri 2, ro 10, depth 4 and a vertex at distance 4, s is 0.25 and q 0.5, so the
            // level drops by 2; towards the rim q nears 1 and the drop fades to 0.
            v.height += depth * p.q - depth;
            if (p.q > 0.0f) {
                // Derivative of depth * sqrt(s) by distance; the same numbers give 0.5, which dx /
                // dist and dy / dist split over the axes.
                const float k = 0.5f / wall / p.q * depth;
                v.dHdx += p.dx / p.dist * k;
                v.dHdy += p.dy / p.dist * k;
            }
            v.foam += (1.0f - p.s) * d.foaminess;
        },
        [&](KyWaterPhysicsVertex& v) {
            const Sample p = sample(v.position.x, v.position.y);
            if (p.where == 0) return;
            if (p.where == 1) {
                v.height -= depth;
                return;
            }
            v.height += depth * p.q - depth;
            if (!(p.q > 0.0f)) return;
            const float nx = -p.dx / p.dist, ny = -p.dy / p.dist;
            // For a positive depth (nx, ny, g) points inward and down the wall; m scales it to
            // unit length, so linearSpeed is the speed along the slope before fading.
            const float g = -0.5f * depth / (wall * p.q);
            const float m = 1.0f / std::sqrt(nx * nx + ny * ny + g * g);
            const float fade = 1.0f - p.q;
            // The swirl follows a unit tangent, so angularSpeed acts as a plain speed here and is
            // not multiplied by the distance.
            v.velocity.x += (m * nx * d.linearSpeed - d.angularSpeed * p.dy / p.dist) * fade;
            v.velocity.y += (m * ny * d.linearSpeed + d.angularSpeed * p.dx / p.dist) * fade;
            v.velocity.z += m * g * d.linearSpeed * fade;
        });
}

void KyWaterWhirlpoolWave::debugDraw2d() const {
    KyWaterWaveDebugDraw::circle2d(m_desc.position, m_desc.outerRadius, 16, KyWaterWaveDebugDraw::kOutlineColor);
}

void KyWaterWhirlpoolWave::debugDraw3d(const KyCamera& camera) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const KyMatrix mvp = KyWaterWaveDebugDraw::placedViewProjection(camera, m_desc.position);
    const float ri = m_desc.innerRadius, ro = m_desc.outerRadius, depth = m_desc.depth;
    constexpr float kStep = 0.3926991f;  // pi / 8
    for (int i = 0; i < 16; ++i) {
        // The last step ends at 16 * pi / 8, a full turn, which closes both rings.
        const float a0 = float(i) * kStep, a1 = float(i + 1) * kStep;
        const float c0 = fastCos(a0), s0 = fastSin(a0), c1 = fastCos(a1), s1 = fastSin(a1);
        const KyVector3 inner0{ri * c0, ri * s0, -depth}, outer0{ro * c0, ro * s0, 0.0f};
        const KyVector3 inner1{ri * c1, ri * s1, -depth}, outer1{ro * c1, ro * s1, 0.0f};
        util->drawLine3d(KyWaterWaveDebugDraw::kShapeColor, inner0, outer0, mvp);
        util->drawLine3d(KyWaterWaveDebugDraw::kShapeColor, inner0, inner1, mvp);
        util->drawLine3d(KyWaterWaveDebugDraw::kShapeColor, outer0, outer1, mvp);
    }
}
