/*
 * Turns a tail node and a head node into a strip of ripples and answers point queries on it.
 * update replaces the head, recomputes the bounds and rebinds the wave, while tick ages both
 * nodes. getSurfaceData takes each vertex through sample, which interpolates a node at the point,
 * then through fade, and adds height, plus slopes and foam for render vertices. The slopes are
 * worked out by hand from the height formula, so a change to sample, fade or the amplitude profile
 * needs a matching change there.
 */
#include "KyWaterWakeWave.h"

#include "KyWater.h"
#include "KyWaterWaveDebugDraw.h"
#include "KyWaterWaveEval.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kEpsilon = 1.1920929e-7f;

// Exact at s = 0 and s = 1. testPointDirectionAndAge in the header repeats this form to match
// sample to the bit, so change both together.
float lerp(float a, float b, float s) { return (1.0f - s) * a + s * b; }

// The direction is interpolated like the other fields and not normalised again, so it is shorter
// than a unit vector between nodes that point different ways.
KyWaterWakeWaveParams lerpNode(const KyWaterWakeWaveParams& t, const KyWaterWakeWaveParams& h, float s) {
    KyWaterWakeWaveParams n;
    n.position = {lerp(t.position.x, h.position.x, s), lerp(t.position.y, h.position.y, s),
                  lerp(t.position.z, h.position.z, s)};
    n.direction = {lerp(t.direction.x, h.direction.x, s), lerp(t.direction.y, h.direction.y, s)};
    n.falloffTime = lerp(t.falloffTime, h.falloffTime, s);
    n.decayTime = lerp(t.decayTime, h.decayTime, s);
    n.magnitude = lerp(t.magnitude, h.magnitude, s);
    n.range = lerp(t.range, h.range, s);
    n.speed = lerp(t.speed, h.speed, s);
    n.frequency = lerp(t.frequency, h.frequency, s);
    n.age = lerp(t.age, h.age, s);
    return n;
}
}  // namespace

// Head and tail start equal, so fT and fH in sample are equal too, their product is not negative,
// and the segment adds nothing until update moves the head.
KyWaterWakeWave::KyWaterWakeWave(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first)
    : KyWaterWave(0), m_desc(desc), m_head(first), m_tail(first) {
    wakeKind = WakeKind::kFull;
    updateBounds();
}

void KyWaterWakeWave::update(const KyWaterWakeWaveParams& node) {
    m_head = node;
    // The bounds come before the rebind, because binding works from the wave's current box and
    // circle.
    updateBounds();
    if (KyWater* water = KyWater::instance()) water->rebindWave(this);
}

void KyWaterWakeWave::updateBounds() {
    // After a turn of more than a right angle the tail line faces the other
    // way, so that the region between the end lines stays behind the boat.
    if (m_head.direction.x * m_tail.direction.x + m_head.direction.y * m_tail.direction.y < 0.0f) {
        // For example, head (1, 0) and tail (-0.6, 0.8) give a dot product of -0.6, so the tail
        // becomes (0.6, -0.8). The flip stays in m_tail for later updates.
        m_tail.direction.x = -m_tail.direction.x;
        m_tail.direction.y = -m_tail.direction.y;
    }
    setBounds(*this, m_tail, m_head);
}

void KyWaterWakeWave::setBounds(KyWaterWave& w, const KyWaterWakeWaveParams& tail, const KyWaterWakeWaveParams& head) {
    float minX = KyWaterWave::kMax, minY = KyWaterWave::kMax, maxX = -KyWaterWave::kMax, maxY = -KyWaterWave::kMax;
    for (const KyWaterWakeWaveParams* n : {&tail, &head})
        for (float side : {-1.0f, 1.0f}) {
            // The corners lie range to either side of each node, at right angles to its direction.
            // A tail at (0, 0) and a head at (4, 0), both with direction (1, 0) and range 3, give
            // x 0 to 4 and y -3 to 3, so centre (2, 0) and radius sqrt(4 + 9), about 3.6.
            const float x = n->position.x + side * n->range * n->direction.y;
            const float y = n->position.y - side * n->range * n->direction.x;
            minX = std::fmin(minX, x);
            maxX = std::fmax(maxX, x);
            minY = std::fmin(minY, y);
            maxY = std::fmax(maxY, y);
        }
    w.boundsMin = {minX, minY, std::fmin(tail.position.z, head.position.z)};
    w.boundsMax = {maxX, maxY, std::fmax(tail.position.z, head.position.z)};
    w.center = {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
    const float hx = (maxX - minX) * 0.5f, hy = (maxY - minY) * 0.5f;
    w.radius = std::sqrt(hx * hx + hy * hy);
}

// A count of 1 means the emitter has let go. Both nodes must be strictly past their own falloff
// times, so an old tail does not end a segment whose head is still fading.
bool KyWaterWakeWave::ageTick(KyWaterWakeWaveParams& tail, KyWaterWakeWaveParams& head, float dt, int32_t refCount) {
    tail.age += dt;
    head.age += dt;
    return !(refCount == 1 && tail.age > tail.falloffTime && head.age > head.falloffTime);
}

bool KyWaterWakeWave::tick(float dt) { return ageTick(m_tail, m_head, dt, refCount); }

bool KyWaterWakeWave::sample(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& tail,
                             const KyWaterWakeWaveParams& head, float x, float y, KyWaterWakeSample& out) {
    out.fT = (x - tail.position.x) * tail.direction.x + (y - tail.position.y) * tail.direction.y;
    out.fH = (x - head.position.x) * head.direction.x + (y - head.position.y) * head.direction.y;
    // Opposite signs put the point strictly between the end lines. Points on a line, and NaN, fail
    // here, and the divisor below cannot be zero.
    if (!(out.fT * out.fH < 0.0f)) return false;
    // Share of the way from tail to head: fT = 3 and fH = -1 give 3 / 4 = 0.75.
    const float s = out.fT / (out.fT - out.fH);
    out.node = lerpNode(tail, head, s);
    const KyWaterWakeWaveParams& n = out.node;
    out.dx = x - n.position.x;
    out.dy = y - n.position.y;
    const float d2 = out.dx * out.dx + out.dy * out.dy;
    if (!(d2 < n.range * n.range)) return false;
    out.dist = std::sqrt(d2);
    // The front starts at rangeStartRatio of the range, not at the centre line. With range 10,
    // ratio 0.2, distance 5, speed 2 and age 4, front is 3 and tau is 4 - 1.5 = 2.5.
    out.front = std::max(out.dist - desc.rangeStartRatio * n.range, 0.0f);
    // A front that does not move reaches only the points it starts from.
    if (n.speed > 0.0f) out.tau = n.age - out.front / n.speed;
    else if (out.front == 0.0f) out.tau = n.age;
    else return false;
    return out.tau > 0.0f;
}

// Falls linearly to 0 over the last decayTime seconds: falloff 10, decay 4 and age 8 give 0.5, and
// up to age 6 the result is 1. k is left unset when the answer is false.
bool KyWaterWakeWave::fade(const KyWaterWakeWaveParams& n, float& k) {
    if (!(n.age < n.falloffTime)) return false;
    // No decay time: full strength up to the falloff time.
    k = n.decayTime > 0.0f ? std::min((n.falloffTime - n.age) / n.decayTime, 1.0f) : 1.0f;
    return true;
}

float KyWaterWakeWave::foam(const KyWaterWakeWaveDesc& desc, const KyWaterWakeSample& s, float k) {
    const KyWaterWakeWaveParams& n = s.node;
    // Distances here run from the centre line, unlike front in sample. Speed 2, age 5 and ratio
    // 0.2 give hi = 10 and lo = 2, so foam at distance 6 is half of k. With hi = 0 the second
    // branch catches the point before the division.
    const float hi = n.speed * n.age, lo = desc.rangeStartRatio * hi;
    float phi;
    if (s.dist < lo) phi = 0.0f;
    else if (s.dist >= hi) phi = 1.0f;
    else phi = (s.dist - lo) / (hi - lo);  // hi > lo here
    return (1.0f - phi) * k;
}

bool KyWaterWakeWave::testPoint(float x, float y, KyWaterWakeWaveParams& out) const {
    KyWaterWakeSample s;
    const bool hit = sample(m_desc, m_tail, m_head, x, y, s);
    // Copied on a miss too; if the end-line test failed, the node is still as default-constructed.
    out = s.node;
    return hit;
}

void KyWaterWakeWave::getWakeCrossLineEnds(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first,
                                           const KyWaterWakeWaveParams& second, KyVector3& firstA,
                                           KyVector3& firstB, KyVector3& secondA, KyVector3& secondB) {
    const auto ends = [&](const KyWaterWakeWaveParams& n, KyVector3& a, KyVector3& b) {
        const float inner = desc.rangeStartRatio * n.range;
        // The half width grows with the front until it reaches first's range, which caps both
        // nodes, so the argument order matters. Range 10, ratio 0.2, speed 2 and age 3 give 2 + 6
        // = 8.
        const float half = inner + std::min(n.age * n.speed, first.range - inner);
        const float ox = -n.direction.y * half, oy = n.direction.x * half;
        a = {n.position.x + ox, n.position.y + oy, n.position.z};
        b = {n.position.x - ox, n.position.y - oy, n.position.z};
    };
    ends(first, firstA, firstB);
    ends(second, secondA, secondB);
}

void KyWaterWakeWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    const KyWaterWakeWaveDesc& d = m_desc;
    const float rs = d.rangeStartRatio, re = d.rangeEndRatio;
    // Amplitude profile across the wake and its derivative with respect to rho.
    const auto profile = [&](float rho, float& dProfile) {
        // With ratios 0.2 and 0.8, rho 0.1 and rho 0.9 both give 0.5, and between the ratios the
        // profile is 1. If the two ramps overlap they multiply, hence the product rule in the
        // second branch.
        dProfile = 0.0f;
        float p = 1.0f;
        if (rho < rs) {
            p = rho / rs;  // reached only with rs > 0
            dProfile = 1.0f / rs;
        }
        if (rho > re) {
            p *= (1.0f - rho) / (1.0f - re);  // rho < 1, so re < 1
            dProfile = dProfile * (1.0f - rho) / (1.0f - re) - (rho < rs ? rho / rs : 1.0f) / (1.0f - re);
        }
        return p;
    };
    KyWaterWaveEval::run(
        params,
        [&](KyWaterRenderVertex& v) {
            KyWaterWakeSample s;
            float k;
            // sample must run first, as fade reads the node it fills in.
            if (!sample(d, m_tail, m_head, v.x, v.y, s) || !fade(s.node, k)) return;
            const KyWaterWakeWaveParams& n = s.node;
            const float rho = s.dist / n.range;
            float dProfile;
            const float prof = profile(rho, dProfile);
            // The slopes need the amplitude both without the fade (a) and with it (m).
            const float a = n.magnitude * prof, m = a * k;
            const KySinCos sc = fastSinCosCoarse(wrapAngle(n.frequency * s.tau));
            v.height += m * sc.sin;
            v.foam += foam(d, s, k);
            // The gradient of the height above, through the interpolated node.
            const float den = s.fT - s.fH;
            // Keeps the division by the distance finite on the centre line, where dx and dy are 0.
            const float w = std::max(s.dist, kEpsilon);
            // With no decay time any value above 1 will do: it skips the fade term below, since k
            // is constant.
            const float ratio = n.decayTime > 0.0f ? (n.falloffTime - n.age) / n.decayTime : 2.0f;
            float* slopes[2] = {&v.dHdx, &v.dHdy};
            for (int axis = 0; axis < 2; ++axis) {
                const float hd = axis == 0 ? m_head.direction.x : m_head.direction.y;
                const float td = axis == 0 ? m_tail.direction.x : m_tail.direction.y;
                // Quotient rule on s = fT / (fT - fH). With both directions (1, 0), fT = 3 and fH
                // = -1 this is 4 / 16 = 0.25 per unit, one over the segment's length.
                const float dS = (s.fT * hd - s.fH * td) / (den * den);
                // Each interpolated field changes with the point only through s.
                const auto dq = [&](float tq, float hq) { return (hq - tq) * dS; };
                const float dPx = dq(m_tail.position.x, m_head.position.x);
                const float dPy = dq(m_tail.position.y, m_head.position.y);
                const float dPa = axis == 0 ? dPx : dPy, dPb = axis == 0 ? dPy : dPx;
                const float da = axis == 0 ? s.dx : s.dy, db = axis == 0 ? s.dy : s.dx;
                // The interpolated position moves along with the point, so its own motion is taken
                // off on both axes; a is the axis being differentiated, b the other.
                const float dD2 = 2.0f * da * (1.0f - dPa) - 2.0f * db * dPb;
                const float dDist = dD2 / (2.0f * w);
                const float dRange = dq(m_tail.range, m_head.range);
                const float dRho = (dDist * n.range - w * dRange) / (n.range * n.range);
                const float dAge = dq(m_tail.age, m_head.age);
                const float dSpeed = dq(m_tail.speed, m_head.speed);
                float dTau = dAge;
                if (n.speed > 0.0f) {
                    // Inside the start distance front is clamped to 0, and so is its slope.
                    const float g = s.dist - rs * n.range >= 0.0f ? dDist - rs * dRange : 0.0f;
                    dTau -= (g * n.speed - s.front * dSpeed) / (n.speed * n.speed);
                }
                float dK = 0.0f;
                // Above 1 the fade is clamped and flat, so dK stays 0.
                if (ratio <= 1.0f) {
                    const float dFall = dq(m_tail.falloffTime, m_head.falloffTime);
                    const float dDecay = dq(m_tail.decayTime, m_head.decayTime);
                    dK = ((dFall - dAge) * n.decayTime - (n.falloffTime - n.age) * dDecay) /
                         (n.decayTime * n.decayTime);
                }
                // Height is a * k * sin(phase); dA, dK and dPhase are its three product-rule
                // parts.
                const float dA = dq(m_tail.magnitude, m_head.magnitude) * prof + n.magnitude * dProfile * dRho;
                const float dPhase = dq(m_tail.frequency, m_head.frequency) * s.tau + n.frequency * dTau;
                *slopes[axis] += sc.sin * (dA * k + a * dK) + sc.cos * m * dPhase;
            }
        },
        [&](KyWaterPhysicsVertex& v) {
            KyWaterWakeSample s;
            float k;
            if (!sample(d, m_tail, m_head, v.position.x, v.position.y, s) || !fade(s.node, k)) return;
            float dProfile;
            // Only the height is wanted here, so the profile's derivative is discarded.
            const float m = s.node.magnitude * profile(s.dist / s.node.range, dProfile) * k;
            const KySinCos sc = fastSinCosCoarse(wrapAngle(s.node.frequency * s.tau));
            v.height += m * sc.sin * d.physicsHeightScale;
        });
}

void KyWaterWakeWave::debugDraw2d() const { KyWaterWaveDebugDraw::wake2d(m_desc, m_head, m_tail, refCount >= 2); }

void KyWaterWakeWave::debugDraw3d(const KyCamera& camera) const {
    KyWaterWaveDebugDraw::wake3d(m_desc, m_head, m_tail, refCount >= 2, camera);
}
