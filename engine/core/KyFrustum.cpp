/*
 * Derives the planes and corners of a view pyramid and tests oriented boxes against it. update()
 * must run after a distance or bound changes, because the other methods read the fields it
 * derives. isBoxVisible() projects both shapes onto one candidate axis after another and returns
 * false at the first gap.
 */
#include "KyFrustum.h"

#include <cmath>

void KyFrustum::update() {
    // The near distance must not be zero, since the far face is found by scaling the near face
    // with this ratio.
    ratio = farDistance / nearDistance;
    negTwoUpBoundFar = -2.0f * upBound * farDistance;
    negTwoRightBoundFar = -2.0f * rightBound * farDistance;
}

void KyFrustum::computePlanes(KyVector4 planes[kPlaneCount]) const {
    const KyVector3& o = origin;
    const KyVector3& d = direction;
    // With the default values this is (0, 1, 0, -1): a point at y = 3 gives 2 and is inside, while
    // the far plane (0, -1, 0, 2) gives -1 for it.
    planes[kNear] = KyVector4(d, -dot(d, o + d * nearDistance));
    planes[kFar] = KyVector4(-d, dot(d, o + d * farDistance));

    KyVector3 f = o + d * farDistance;
    float h = ratio * upBound;
    float w = ratio * rightBound;
    KyVector3 c0 = f - right * w - up * h;
    KyVector3 c1 = f + right * w - up * h;
    KyVector3 c2 = f + right * w + up * h;
    KyVector3 c3 = f - right * w + up * h;
    // The plane through the apex and two far corners. The argument order decides the sign of the
    // normal; swapping a and b would turn it outward.
    auto side = [&o](const KyVector3& a, const KyVector3& b) {
        KyVector3 n = cross(a - o, b - o);
        n.normalize();
        return KyVector4(n, -dot(n, o));
    };
    planes[kLeft] = side(c0, c3);
    planes[kRight] = side(c2, c1);
    planes[kTop] = side(c3, c2);
    planes[kBottom] = side(c1, c0);
}

void KyFrustum::computeCorners(KyVector3 corners[8]) const {
    KyVector3 nd = direction * nearDistance;
    KyVector3 r = right * rightBound;
    KyVector3 u = up * upBound;
    KyVector3 v[4] = {nd - r - u, nd + r - u, nd + r + u, nd - r + u};
    for (int i = 0; i < 4; ++i) {
        // Scaling about the apex reaches the far face: by default the near corner (1, 1, 1)
        // becomes (2, 2, 2).
        corners[i + 4] = origin + v[i] * ratio;
        corners[i] = origin + v[i];
    }
}

namespace {
// Near-face interval [lo, hi] of a projection widened to the whole frustum:
// the far face is the near face scaled by `ratio` about the apex.
struct Interval {
    float lo, hi;
};
// Only an end that moves outward is scaled. With ratio 4, [-1, 3] becomes [-4, 12], but [2, 3]
// becomes [2, 12] because its low end stays on the near face.
inline Interval scaled(float lo, float hi, float ratio) {
    return {lo < 0.0f ? lo * ratio : lo, hi > 0.0f ? hi * ratio : hi};
}
// The comparisons are strict, so shapes that merely touch are not separated.
inline bool separated(float p, float radius, Interval b) { return p + radius < b.lo || p - radius > b.hi; }
}  // namespace

bool KyFrustum::isBoxVisible(const KyAabb& box, const KyMatrix& transform) const {
    const float n = nearDistance;
    const float rb = rightBound, ub = upBound;

    KyVector3 centre = transform.transformPoint(box.getCenter());
    KyVector3 half = box.getHalfExtents();
    float e[3], a[3], b[3], c[3];
    for (int i = 0; i < 3; ++i) {
        KyVector3 row = transform.getRow(i);
        // The scale of the transform moves into the half extent and leaves a unit axis: a half
        // extent of 3 under a row of length 2 gives e = 6.
        float len = row.length();
        KyVector3 axis = row / len;
        e[i] = half[i] * len;
        a[i] = dot(right, axis);
        b[i] = dot(up, axis);
        c[i] = dot(direction, axis);
    }
    KyVector3 delta = centre - origin;
    // From here on the axes are expressed by their components along R, U and D, so the cross
    // products below need no vector arithmetic.
    float dR = dot(delta, right), dU = dot(delta, up), dD = dot(delta, direction);

    // Box radius along the axis whose components on the box axes are m[i].
    auto rho = [&e](float m0, float m1, float m2) {
        return e[0] * std::fabs(m0) + e[1] * std::fabs(m1) + e[2] * std::fabs(m2);
    };

    // 1. Forward axis against the near and far planes.
    {
        float radius = rho(c[0], c[1], c[2]);
        if (dD + radius < n || dD - radius > farDistance) return false;
    }
    // 2-5. The four side-plane normals.
    {
        // On the axis n*R - rb*D the right side projects to 0 and the far left edge to -2*rb*far,
        // which gives the interval. The left normal is negated so that the same interval serves
        // it. The axes need no unit length, as box and frustum scale alike.
        Interval rightBounds{negTwoRightBoundFar, 0.0f};
        Interval upBounds{negTwoUpBoundFar, 0.0f};
        float p = n * dR - rb * dD;
        if (separated(p, rho(n * a[0] - rb * c[0], n * a[1] - rb * c[1], n * a[2] - rb * c[2]), rightBounds))
            return false;
        p = -(n * dR + rb * dD);
        if (separated(p, rho(n * a[0] + rb * c[0], n * a[1] + rb * c[1], n * a[2] + rb * c[2]), rightBounds))
            return false;
        p = n * dU - ub * dD;
        if (separated(p, rho(n * b[0] - ub * c[0], n * b[1] - ub * c[1], n * b[2] - ub * c[2]), upBounds))
            return false;
        p = -(n * dU + ub * dD);
        if (separated(p, rho(n * b[0] + ub * c[0], n * b[1] + ub * c[1], n * b[2] + ub * c[2]), upBounds))
            return false;
    }
    // 6. The box's own axes.
    for (int i = 0; i < 3; ++i) {
        float q = rb * std::fabs(a[i]) + ub * std::fabs(b[i]);
        // The near face is centred at n*c[i] and reaches q to either side; scaled() then adds the
        // far face.
        Interval bounds = scaled(n * c[i] - q, n * c[i] + q, ratio);
        float p = a[i] * dR + b[i] * dU + c[i] * dD;
        if (separated(p, e[i], bounds)) return false;
    }
    // 7. R x A_i.
    for (int i = 0; i < 3; ++i) {
        // This axis equals c[i]*U - b[i]*D. It has no R component, so the half width drops out of
        // q.
        float q = ub * std::fabs(c[i]);
        Interval bounds = scaled(-n * b[i] - q, -n * b[i] + q, ratio);
        float p = c[i] * dU - b[i] * dD;
        // These components have the opposite sign to those in p, which the fabs in rho cancels.
        float radius = rho(b[i] * c[0] - b[0] * c[i], b[i] * c[1] - b[1] * c[i], b[i] * c[2] - b[2] * c[i]);
        if (separated(p, radius, bounds)) return false;
    }
    // 8. U x A_i.
    for (int i = 0; i < 3; ++i) {
        float q = rb * std::fabs(c[i]);
        Interval bounds = scaled(n * a[i] - q, n * a[i] + q, ratio);
        float p = -c[i] * dR + a[i] * dD;
        float radius = rho(a[i] * c[0] - a[0] * c[i], a[i] * c[1] - a[1] * c[i], a[i] * c[2] - a[2] * c[i]);
        if (separated(p, radius, bounds)) return false;
    }
    // 9. The four side edges n*D +- rb*R +- ub*U crossed with each A_i.
    for (int i = 0; i < 3; ++i) {
        float nAmRC = n * a[i] - rb * c[i], nApRC = n * a[i] + rb * c[i];
        float nBmUC = n * b[i] - ub * c[i], nBpUC = n * b[i] + ub * c[i];
        float rBpUA = rb * b[i] + ub * a[i], rBmUA = rb * b[i] - ub * a[i];
        // The axis has components x along R, -y along U and s*z along D; t = n*s*z is the
        // projection of the near-face centre. The near and far face edges run along R and U, so
        // steps 7 and 8 already cover them.
        struct Edge {
            float x, y, z, t, s;
        };
        const Edge edges[4] = {
            {nBmUC, nAmRC, rBmUA, -n * rBmUA, -1.0f},
            {nBpUC, nAmRC, rBpUA, -n * rBpUA, -1.0f},
            {nBmUC, nApRC, rBpUA, n * rBpUA, 1.0f},
            {nBpUC, nApRC, rBmUA, n * rBmUA, 1.0f},
        };
        for (const Edge& g : edges) {
            float q = rb * std::fabs(g.x) + ub * std::fabs(g.y);
            Interval bounds = scaled(g.t - q, g.t + q, ratio);
            float p = dR * g.x - dU * g.y + g.s * dD * g.z;
            float radius = rho(a[0] * g.x - b[0] * g.y + g.s * c[0] * g.z, a[1] * g.x - b[1] * g.y + g.s * c[1] * g.z,
                               a[2] * g.x - b[2] * g.y + g.s * c[2] * g.z);
            if (separated(p, radius, bounds)) return false;
        }
    }
    // Two convex shapes without a separating axis among face normals and edge cross products must
    // overlap.
    return true;
}
