/*
 * Converts between Euler angles and rotation matrices, answers distance and crossing queries, and
 * advances damped motion by one step. Nothing is kept between calls: the motion functions carry
 * their state in the caller's velocity and position. Several tests are phrased so that a NaN from
 * a zero-length input ends in a fallback or a false result, so rewriting a comparison the other
 * way round changes behaviour.
 */
#include "KyMathUtil.h"

#include "KyQuaternion.h"

#include <cmath>

namespace {
constexpr float kTinySquared = 1.1754944e-38f;  // 2^-126

// False for values below the threshold and for NaN.
bool atLeast(float v, float threshold) { return v >= threshold; }
}  // namespace

float criticallyDampedStep(float current, float target, float& velocity, float smoothTime, float dt) {
    float omega = 2.0f / smoothTime;
    float k = omega * dt;
    // Polynomial approximation of exp(-k) that keeps falling towards 0 as k grows, so a long step
    // settles instead of diverging. With dt = 0, f is 1 and temp is 0, which leaves value and
    // velocity unchanged.
    float f = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * f;
    return target + (change + temp) * f;
}

namespace KyMathUtil {

KyVector3 matrixToEulerAngles(const KyMatrix& m) {
    float s = -m.m[0][2];
    // Rounding can push the element slightly past 1, where asin would return NaN.
    if (s > 1.0f) s = 1.0f;
    if (s < -1.0f) s = -1.0f;
    return {std::atan2(m.m[1][2], m.m[2][2]), std::asin(s), std::atan2(m.m[0][1], m.m[0][0])};
}

KyMatrix eulerAnglesToMatrix(const KyVector3& angles) {
    KyMatrix m;
    m.setEulerAngles(angles);
    return m;
}

KyVector3 lerpEulerAngles(const KyVector3& a, const KyVector3& b, float t) {
    // Blending the angles one by one would swing through 0 between 3.1 and -3.1 radians, although
    // those rotations are almost equal.
    KyQuaternion qa = KyQuaternion::fromRotationMatrix(eulerAnglesToMatrix(a));
    KyQuaternion qb = KyQuaternion::fromRotationMatrix(eulerAnglesToMatrix(b));
    return matrixToEulerAngles(KyQuaternion::slerp(qa, qb, t).toRotationMatrix());
}

KyMatrix buildOrientationMatrix(const KyVector3& forward, const KyVector3& upHint) {
    KyVector3 f = forward, x, z;
    bool ok = atLeast(f.lengthSquared(), kTinySquared);
    if (ok) {
        // Forward keeps its direction and the hint only settles the roll; z is then rebuilt from x
        // and f so that the rows are orthogonal. Forward (0,1,0) with hint (0,0,1) gives x =
        // (1,0,0). A hint parallel to forward gives a zero x and ends in the fallback.
        x = cross(f, upHint);
        ok = atLeast(x.lengthSquared(), kTinySquared);
    }
    if (ok) {
        z = cross(x, f);
        ok = atLeast(z.lengthSquared(), kTinySquared);
    }
    if (!ok) {
        x = KyVector3(1, 0, 0);
        f = KyVector3(0, 1, 0);
        z = KyVector3(0, 0, 1);
    }
    KyMatrix m;
    m.setRow(0, x / x.length(), 0.0f);
    m.setRow(1, f / f.length(), 0.0f);
    m.setRow(2, z / z.length(), 0.0f);
    return m;
}

KyMatrix buildOrientationMatrixFromUp(const KyVector3& forwardHint, const KyVector3& up) {
    KyVector3 u = up;
    // Up is the row kept here; y becomes the forward hint with its part along up removed.
    KyVector3 x = cross(forwardHint, u);
    KyVector3 y = cross(u, x);
    if (!atLeast(y.lengthSquared(), kTinySquared) || !atLeast(x.lengthSquared(), kTinySquared) ||
        !atLeast(u.lengthSquared(), kTinySquared)) {
        x = KyVector3(1, 0, 0);
        y = KyVector3(0, 1, 0);
        u = KyVector3(0, 0, 1);
    }
    KyMatrix m;
    m.setRow(0, x / x.length(), 0.0f);
    m.setRow(1, y / y.length(), 0.0f);
    m.setRow(2, u / u.length(), 0.0f);
    return m;
}

float distPointSegment(const KyVector3& p, const KyVector3& a, const KyVector3& b, float* tOut) {
    KyVector3 d = b - a;
    // Projects p onto the line as a fraction of its length: a = (0,0,0), b = (10,0,0), p = (4,3,0)
    // gives 40 / 100 = 0.4 and a distance of 3.
    float t = dot(d, p - a) / d.lengthSquared();
    t = t < 1.0f ? t : 1.0f;  // NaN (zero-length segment) becomes 1
    t = t > 0.0f ? t : 0.0f;
    if (tOut) *tOut = t;
    return (a + d * t - p).length();
}

KyVector3 closestPointOnSegment(const KyVector3& p, const KyVector3& a, const KyVector3& b) {
    float t;
    distPointSegment(p, a, b, &t);
    return a + (b - a) * t;
}

float distPointBox(const KyVector3& p, const KyAabb& box, const KyMatrix& transform, KyVector3& closest) {
    KyVector3 c = transform.transformPoint(box.getCenter());
    KyVector3 e = box.getHalfExtents();
    KyVector3 diff = p - c;
    float excess = 0.0f;
    closest = c;
    for (int i = 0; i < 3; ++i) {
        KyVector3 axis = transform.getRow(i);
        // What the clamp cuts off on each axis adds to the squared distance: 5 against a half
        // extent of 2 keeps 2 and leaves 3. The extents are not scaled by the transform, hence the
        // need for unit rows.
        float proj = dot(diff, axis);
        float clamped = proj;
        if (clamped > e[i]) clamped = e[i];
        if (clamped < -e[i]) clamped = -e[i];
        float over = proj - clamped;
        excess += over * over;
        closest += axis * clamped;
    }
    return std::sqrt(excess);
}

bool intersectSegmentPlane(const KyVector3& p0, const KyVector3& p1, const KyVector3& c, const KyVector3& n,
                           float width, bool& sideFlag) {
    float e = dot(n, p0 - c);
    float d = dot(n, p1 - c);
    if (e * d > 0.0f) return false;
    sideFlag = d < 0.0f;
    float ad = std::fabs(d);
    // The hit lies |d| / (|e| + |d|) of the way from p1 to p0: d = -1 and e = 3 give 1/4. With
    // both points on the plane this is 0/0, and the NaN makes the final comparison false.
    KyVector3 hit = p1 + (p0 - p1) * (ad / (std::fabs(e) + ad));
    float dx = hit.x - c.x, dy = hit.y - c.y;
    return std::sqrt(dx * dx + dy * dy) < width * 0.5f;
}

bool intersectLines2d(const KyVector3& p0, const KyVector3& p1, const KyVector3& q0, const KyVector3& q1,
                      KyVector3& point) {
    KyVector3 d = p1 - p0, e = q1 - q0;
    float det = d.x * e.y - e.x * d.y;
    if (std::fabs(det) < kTinySquared) return false;
    // Solves p0 + d*s = q0 + e*u in X and Y. The Z of the result comes from the first segment
    // alone.
    float s = ((p0.y - q0.y) * e.x - (p0.x - q0.x) * e.y) / det;
    float u = ((p0.y - q0.y) * d.x - (p0.x - q0.x) * d.y) / det;
    if (!(s >= 0.0f && s <= 1.0f && u >= 0.0f && u <= 1.0f)) return false;
    point = p0 + d * s;
    return true;
}

bool intersectLinePlane(const KyVector3& planePoint, const KyVector3& planeNormal, const KyVector3& a,
                        const KyVector3& b, KyVector3& point) {
    float m = dot(planeNormal, b - a);
    if (std::fabs(m) <= kTinySquared) return false;
    float t = dot(planeNormal, planePoint - a) / m;
    point = a + (b - a) * t;
    return t >= 0.0f && t <= 1.0f;
}

bool intersectSegmentTriangle(const KyVector3& v0, const KyVector3& v1, const KyVector3& v2, const KyVector3& p,
                              const KyVector3& q, KyVector3& point) {
    KyVector3 e1 = v2 - v0, e2 = v1 - v0;
    KyVector3 n = cross(e2, e1);
    KyVector3 mid = (p + q) * 0.5f;
    float len = (q - p).length();
    KyVector3 dir = (q - p) / len;

    // A zero-length segment makes dir and dn NaN, which fails both comparisons and returns false.
    float dn = dot(dir, n);
    float sign;
    if (dn > kFloatEpsilon) {
        sign = 1.0f;
    } else if (dn < -kFloatEpsilon) {
        sign = -1.0f;
        dn = -dn;
    } else {
        return false;
    }
    KyVector3 s = mid - v0;
    // b1 and b2 are the weights of v1 and v2 multiplied by dn, so they are compared with dn and
    // the division waits until a hit is certain. The sign makes both triangle facings pass the
    // same tests.
    float b1 = sign * dot(dir, cross(s, e1));
    if (!(b1 >= 0.0f)) return false;
    float b2 = sign * dot(dir, cross(e2, s));
    if (!(b2 >= 0.0f) || !(b1 + b2 <= dn)) return false;
    float r = -sign * dot(s, n);
    float half = len * dn * 0.5f;
    if (!(r >= -half && r <= half)) return false;
    point = mid + dir * (r / dn);
    return true;
}

void dampedSpringStep(float& position, float& velocity, float target, float dt, float omega, float zeta) {
    if (!(omega >= 1e-4f)) return;
    if (zeta < 0.0f) zeta = 0.0f;
    float y = position - target;
    float v = velocity;
    // Near zeta = 1 both b here and alpha below approach 0 and are divided by, so a narrow band
    // around 1 uses the critical formula instead.
    if (zeta > 1.0001f) {
        float a = -omega * zeta;
        float b = omega * std::sqrt(zeta * zeta - 1.0f);
        float z1 = a - b, z2 = a + b;
        float e1 = std::exp(z1 * dt), e2 = std::exp(z2 * dt);
        float c1 = (v - y * z2) / (-2.0f * b);
        float c2 = y - c1;
        position = target + c1 * e1 + c2 * e2;
        velocity = c1 * z1 * e1 + c2 * z2 * e2;
    } else if (zeta > 0.9999f) {
        float e = std::exp(-omega * dt);
        // Solution (y + c1*t) * exp(-omega*t): omega = 2, y = 1, v = 0, dt = 0.5 gives c1 = 2 and
        // an offset of 2 * 0.368 = 0.736.
        float c1 = v + omega * y;
        float c2 = (c1 * dt + y) * e;
        position = target + c2;
        velocity = c1 * e - c2 * omega;
    } else {
        float w = omega * zeta;
        float alpha = omega * std::sqrt(1.0f - zeta * zeta);
        float e = std::exp(-w * dt);
        float co = fastCos(alpha * dt), si = fastSin(alpha * dt);
        float c2 = (v + w * y) / alpha;
        position = target + e * (y * co + c2 * si);
        velocity = -e * ((c2 * w + alpha * y) * si + (w * y - c2 * alpha) * co);
    }
}

}  // namespace KyMathUtil
