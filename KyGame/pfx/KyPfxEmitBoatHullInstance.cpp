/*
 * Builds a bow outline from two mirrored elliptical arcs and sprays particles from random points
 * on it. attachToBoat, which needs the process to be set, turns the shape into a table of straight
 * segments in the boat's frame. tick then gates on water, speed and camera distance, adds to a
 * spawn debt and pays it off particle by particle, moving each sampleOutline point to world space
 * with the matrix read that tick.
 */
#include "KyPfxEmitBoatHullInstance.h"

#include "KyFastTrig.h"
#include "KyPfxEmitBoatHull.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxQuadParticle.h"
#include "KyRand.h"
#include "KyViewportManager.h"
#include "KyWater.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kHullTiny = 1.1920929e-7f;
constexpr float kHullDegToRad = 3.14159265f / 180.0f;
}  // namespace

const KyPfxEmitBoatHull& KyPfxEmitBoatHullInstance::getEmitter() const {
    return *static_cast<const KyPfxEmitBoatHull*>(getProcess());
}

void KyPfxEmitBoatHullInstance::attachToBoat(BoatIF* boat, const KyPfxHullShape& shape) {
    m_boat = boat;
    // The old table is dropped first, so each early return below leaves the emitter with a boat
    // but nothing to emit from.
    m_segments.reset();
    m_segmentCount = 0;
    const KyPfxEmitBoatHull::Params& q = getEmitter().getParams();
    const int32_t n = std::min(q.numSegmentsPerSide, kMaxSegmentsPerSide);
    const float a = shape.width * 0.5f, l = shape.length;
    // Without segments or extent there is no outline to sample and the
    // normals would divide by zero.
    if (n <= 0 || !(a != 0.0f) || !(l != 0.0f) || !std::isfinite(a) || !std::isfinite(l)) return;
    const KyVector3& c = shape.center;
    auto segments = std::make_unique<KyPfxHullSegment[]>(size_t(2 * n));
    float total = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float span = q.shapeEndAngle - q.shapeStartAngle;
        // With 3 segments from 0 to 75 degrees the pieces cover 0-25, 25-50 and 50-75; neighbours
        // share an end point, so the arc has no gaps.
        const float t0 = (float(i) / float(n) * span + q.shapeStartAngle) * kHullDegToRad;
        const float t1 = (float(i + 1) / float(n) * span + q.shapeStartAngle) * kHullDegToRad;
        KyPfxHullSegment& s = segments[size_t(i)];
        s.start = KyVector3(c.x + a * fastCos(t0), c.y + l * fastSin(t0), c.z);
        s.end = KyVector3(c.x + a * fastCos(t1), c.y + l * fastSin(t1), c.z);
        // For the point (a cos t, l sin t) this gives (l cos t, a sin t), which is perpendicular
        // to the ellipse.
        s.startNormal = KyVector3((s.start.x - c.x) * l / a, (s.start.y - c.y) * a / l, 0.0f);
        s.endNormal = KyVector3((s.end.x - c.x) * l / a, (s.end.y - c.y) * a / l, 0.0f);
        const float length = distance(s.start, s.end);
        KyPfxHullSegment& m = segments[size_t(n + i)];
        m = s;
        // Mirrored across x = 0 of the boat's frame, not across the shape's centre.
        m.start.x = -m.start.x, m.end.x = -m.end.x;
        m.startNormal.x = -m.startNormal.x, m.endNormal.x = -m.endNormal.x;
        s.share = m.share = length;  // lengths until the total is known
        total += 2.0f * length;
    }
    // An outline of no length (equal angles) has no point to choose.
    if (!(total > 0.0f) || !std::isfinite(total)) return;
    for (int32_t i = 0; i < 2 * n; ++i) segments[size_t(i)].share /= total;
    m_segments = std::move(segments);
    m_segmentCount = 2 * n;
}

bool KyPfxEmitBoatHullInstance::sampleOutline(float x, KyVector3& position, KyVector3& normal) const {
    if (m_segmentCount <= 0) return false;
    for (int32_t i = 0; i < m_segmentCount; ++i) {
        const KyPfxHullSegment& s = m_segments[size_t(i)];
        // With shares 0.3, 0.2, 0.3, 0.2 and x = 0.6, two shares are taken off, leaving 0.1 of the
        // third, so t = 1/3. For x from 0 up a zero share is never entered, so the division is by
        // a positive number.
        if (x < s.share) {
            const float t = x / s.share;
            position = s.start + (s.end - s.start) * t;
            normal = (s.startNormal + (s.endNormal - s.startNormal) * t).normalized();
            return true;
        }
        x -= s.share;
    }
    // Rounding left x past the last share.
    position = m_segments[0].start;
    normal = m_segments[0].startNormal;
    return true;
}

bool KyPfxEmitBoatHullInstance::cameraInRange(const KyVector3& at) const {
    const KyViewportManager* viewports = KyViewportManager::instance();
    if (!viewports) return false;
    const float range = getEmitter().getParams().spawnDistance;
    for (int i = 0; i < viewports->getViewportCount(); ++i)
        if ((viewports->getViewport(i).camera.getEye() - at).lengthSquared() < range * range) return true;
    return false;
}

void KyPfxEmitBoatHullInstance::tick(float dt, bool) {
    if (!m_boat || m_segmentCount <= 0 || dt <= kHullTiny || !m_boat->isInWater()) return;
    const KyPfxEmitBoatHull::Params& q = getEmitter().getParams();
    KyVector3 v;
    m_boat->getLinearVelocity(v);
    if (v.lengthSquared() < q.minSpawnBoatSpeed * q.minSpawnBoatSpeed) return;
    KyMatrix m;
    m_boat->getTransform(m);
    if (!cameraInRange(m.getTranslation())) return;
    const float s = v.length();
    float f = 0.0f;
    // Testing the top speed first avoids dividing by zero when both speeds are equal. With limits
    // 10 and 40 and a boat at 25, f is 0.5.
    if (s >= q.maxSpawnBoatSpeed) f = 1.0f;
    else if (s > q.minSpawnBoatSpeed) f = (s - q.minSpawnBoatSpeed) / (q.maxSpawnBoatSpeed - q.minSpawnBoatSpeed);
    const float rate = f * q.maxSpawnPerSecond;
    m_accumulator += rate * dt;
    // As the fountains: no pool holds more, and a float still counts them.
    m_accumulator = std::min(m_accumulator, 16384.0f);
    // Throw speed grows with the root: four times the boat speed throws twice as fast.
    const float speedRoot = std::sqrt(s);
    KyPfxPatternInstance& pattern = *getPatternInstance();
    const KyWater* water = KyWater::instance();
    KyRand& rand = KyRand::global();
    constexpr float k = 1.0f / 255.0f;
    // A remainder above zero already buys a whole particle: 1.5 spawns two and leaves -0.5, which
    // later ticks must earn back. A failed createParticle costs 1 as well, so the loop ends.
    while (m_accumulator > 0.0f) {
        if (auto* p = static_cast<KyPfxQuadParticle*>(pattern.createParticle())) {
            // Ages spread the births over the tick: at 50 per second, debts of 1.5 and 0.5 give
            // ages 0.03 and 0.01.
            p->age = rate > 0.0f ? m_accumulator / rate : 0.0f;
            p->lifespan = q.lifespan.draw();
            p->color = KyVector4(q.diffuseColor.r * k, q.diffuseColor.g * k, q.diffuseColor.b * k, q.diffuseColor.a * k);
            p->scale = q.scale.draw();
            KyVector3 at, n;
            sampleOutline(rand.rand(), at, n);
            p->position = m.transformPoint(at);
            const KyVector3 normal = m.transformDirection(n);
            float sx = 0.0f, sy = 0.0f;
            if (water) {
                KyWaterRenderVertex surface;
                water->getHeightAndSlopeAtPoint(surface, p->position);
                sx = surface.dHdx, sy = surface.dHdy;
            }
            // Without water both slopes are zero and w is (0, 0, 1).
            const KyVector3 w = KyVector3(sx, sy, 1.0f) / std::sqrt(sx * sx + sy * sy + 1.0f);
            // Taking out the part along w leaves a direction at right angles to it, so the two
            // multipliers act independently.
            const KyVector3 lateral = (normal - w * dot(w, normal)).normalized();
            p->velocity = (w * q.verticalVelocityMultiplier + lateral * q.lateralVelocityMultiplier) * speedRoot + v;
            p->rotation = q.rotation.draw();
            p->angularVelocity = q.angularVelocity.draw();
            p->directionalStretch = q.directionalStretch.draw();
        }
        m_accumulator -= 1.0f;
    }
}
