/*
 * Fills caller-owned arrays with the vertices of simple shapes and, for the solids and the arrow,
 * their indices. The round solids share one plan: rings of vertices at equal angles, joined by
 * triangles that wrap from the last vertex of a ring to its first, with fans closing the ends.
 * With positive sizes these triangles wind counter-clockwise seen from outside. No capacity is
 * passed in, so the arrays must be sized beforehand from the counts given with the declarations,
 * and 16-bit indices limit a mesh to 65536 vertices.
 */
#include "KyDrawGeometry.h"

#include "KyFastTrig.h"
#include "KyGfx.h"
#include "KyMatrix.h"

namespace {
constexpr float kDrawGeometryTwoPi = 6.2831853f;
constexpr float kDrawGeometryPi = 3.14159265f;

void putNormalVertex(KyDrawXyzNor& v, float x, float y, float z, float nx, float ny, float nz) {
    v = {x, y, z, nx, ny, nz};
}

// Bands between neighbouring rings of n vertices each, the first ring
// starting at index `first`; `rings` rings give rings − 1 bands.
int addRingBands(int first, int n, int rings, uint16_t* indices) {
    // For first = 1 and n = 4 the rings are 1 to 4 and 5 to 8; the first quad is 1, 5, 2 and 2, 5,
    // 6. A band takes 6n indices, and fewer than two rings give none.
    int k = 0;
    for (int b = 0; b + 1 < rings; ++b) {
        const int d = first + b * n, e = d + n;
        for (int l = 0; l + 1 < n; ++l) {
            indices[k++] = uint16_t(d + l);
            indices[k++] = uint16_t(e + l);
            indices[k++] = uint16_t(d + l + 1);
            indices[k++] = uint16_t(d + l + 1);
            indices[k++] = uint16_t(e + l);
            indices[k++] = uint16_t(e + l + 1);
        }
        // The closing quad joins the last vertices of both rings to their first ones, here 4, 8, 1
        // and 1, 8, 5. Without it the band would have a slit at angle 0.
        indices[k++] = uint16_t(e - 1);
        indices[k++] = uint16_t(d + 2 * n - 1);
        indices[k++] = uint16_t(d);
        indices[k++] = uint16_t(d);
        indices[k++] = uint16_t(d + 2 * n - 1);
        indices[k++] = uint16_t(e);
    }
    return k;
}

// Fan from vertex 0 to the ring 1 … n.
int addPoleFan(int n, uint16_t* indices) {
    int k = 0;
    for (int i = 0; i + 1 < n; ++i) {
        indices[k++] = 0;
        indices[k++] = uint16_t(i + 1);
        indices[k++] = uint16_t(i + 2);
    }
    // The last triangle returns to vertex 1: for n = 4 the fan is 0 1 2, 0 2 3, 0 3 4, 0 4 1.
    indices[k++] = 0;
    indices[k++] = uint16_t(n);
    indices[k++] = 1;
    return k;
}
}  // namespace

// Angle 0 is the middle of the right side and growing angles move towards larger y first. The
// rectangle at (10, 20) sized 40 × 20 gives (50, 30) at t = 0.
KyDrawXyz KyDrawGeometry::ellipsePoint(const KyRect& r, float t) {
    const KySinCos sc = fastSinCos(t);
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    return {r.x + hw + hw * sc.cos, r.y + hh + hh * sc.sin, 0.0f};
}

// Lays out the +Z pole, height − 1 rings from top to bottom and the −Z pole, in that order, which
// the index arithmetic depends on. Needs height of at least 2, because the fans refer to a ring.
// The normal is the unit direction from the centre, so the position is just the normal times the
// radius.
int KyDrawGeometry::buildSphereSolid(float radius, int axis, int height, KyDrawXyzNor* v, uint16_t* indices,
                                     int& indexCount) {
    int n = 0;
    putNormalVertex(v[n++], 0, 0, radius, 0, 0, 1);
    for (int i = 1; i < height; ++i) {
        const KySinCos phi = fastSinCos(float(i) * kDrawGeometryPi / float(height));
        for (int j = 0; j < axis; ++j) {
            const KySinCos th = fastSinCos(float(j) * kDrawGeometryTwoPi / float(axis));
            const float nx = th.cos * phi.sin, ny = th.sin * phi.sin, nz = phi.cos;
            putNormalVertex(v[n++], radius * nx, radius * ny, radius * nz, nx, ny, nz);
        }
    }
    putNormalVertex(v[n++], 0, 0, -radius, 0, 0, -1);
    int k = addPoleFan(axis, indices);
    k += addRingBands(1, axis, height - 1, indices + k);
    // s is the bottom pole and c the last vertex of the lowest ring. With axis 4 and height 3 they
    // are 9 and 8, and the fan runs 9 8 7, 9 7 6, 9 6 5, then 9 5 8. Counting down the ring keeps
    // the triangles facing outwards on the underside.
    const int s = axis * (height - 1) + 1, c = axis * (height - 1);
    for (int m = 0; m + 1 < axis; ++m) {
        indices[k++] = uint16_t(s);
        indices[k++] = uint16_t(c - m);
        indices[k++] = uint16_t(c - m - 1);
    }
    indices[k++] = uint16_t(s);
    indices[k++] = uint16_t(c - axis + 1);
    indices[k++] = uint16_t(c);
    indexCount = k;
    return n;
}

// Builds only the open side wall, centred on the origin, with height measuring the straight part.
// Vertices come in pairs, even ones on the top rim and odd ones on the bottom, with normals that
// have no z part.
int KyDrawGeometry::buildCapsuleTube(float height, float radius, int sides, KyDrawXyzNor* v, uint16_t* indices,
                                     int& indexCount) {
    const float step = kDrawGeometryTwoPi / float(sides);
    float theta = 0.0f;
    for (int i = 0; i < sides; ++i, theta += step) {
        const KySinCos sc = fastSinCos(theta);
        putNormalVertex(v[2 * i], radius * sc.cos, radius * sc.sin, height * 0.5f, sc.cos, sc.sin, 0);
        putNormalVertex(v[2 * i + 1], radius * sc.cos, radius * sc.sin, -height * 0.5f, sc.cos, sc.sin, 0);
    }
    int k = 0;
    for (int j = 0; j + 1 < sides; ++j) {
        const uint16_t a = uint16_t(2 * j);
        const uint16_t quad[6] = {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2), uint16_t(a + 1),
                                  uint16_t(a + 3)};
        for (uint16_t q : quad) indices[k++] = q;
    }
    // The last pair is joined to vertices 0 and 1: with four sides this is 6, 7, 0 and 0, 7, 1.
    const uint16_t last = uint16_t(2 * sides - 2);
    const uint16_t closing[6] = {last, uint16_t(last + 1), 0, 0, uint16_t(last + 1), 1};
    for (uint16_t q : closing) indices[k++] = q;
    indexCount = k;
    return 2 * sides;
}

// Same layout as the upper half of the solid sphere, without a cap underneath. The last ring sits
// at a quarter turn from the pole, on z = 0 with the full radius, so with equal radius and sides
// it matches the rim of the capsule tube. Eight sides give 4 rings and 33 vertices.
int KyDrawGeometry::buildHemisphere(float radius, int sides, KyDrawXyzNor* v, uint16_t* indices, int& indexCount) {
    const int rings = hemisphereRings(sides);
    int n = 0;
    putNormalVertex(v[n++], 0, 0, radius, 0, 0, 1);
    for (int j = 1; j <= rings; ++j) {
        const KySinCos phi = fastSinCos(float(j) * (kDrawGeometryPi * 0.5f) / float(rings));
        for (int i = 0; i < sides; ++i) {
            const KySinCos th = fastSinCos(float(i) * kDrawGeometryTwoPi / float(sides));
            const float nx = th.cos * phi.sin, ny = th.sin * phi.sin, nz = phi.cos;
            putNormalVertex(v[n++], radius * nx, radius * ny, radius * nz, nx, ny, nz);
        }
    }
    int k = addPoleFan(sides, indices);
    k += addRingBands(1, sides, rings, indices + k);
    indexCount = k;
    return n;
}

// Vertex order is the top centre 0, top ring 1 to n, wall pairs n + 1 to 3n, bottom ring 3n + 1 to
// 4n and bottom centre 4n + 1. Rim points are stored twice because the caps need normals along Z
// and the wall needs radial ones.
int KyDrawGeometry::buildCylinderSolid(float height, float radius, int n, KyDrawXyzNor* v, uint16_t* indices,
                                       int& indexCount) {
    const float top = height * 0.5f, bottom = -height * 0.5f;
    int c = 0;
    putNormalVertex(v[c++], 0, 0, top, 0, 0, 1);
    for (int i = 0; i < n; ++i) {
        const KySinCos sc = fastSinCos(float(i) * kDrawGeometryTwoPi / float(n));
        putNormalVertex(v[c++], radius * sc.cos, radius * sc.sin, top, 0, 0, 1);
    }
    for (int i = 0; i < n; ++i) {
        const KySinCos sc = fastSinCos(float(i) * kDrawGeometryTwoPi / float(n));
        putNormalVertex(v[c++], radius * sc.cos, radius * sc.sin, top, sc.cos, sc.sin, 0);
        putNormalVertex(v[c++], radius * sc.cos, radius * sc.sin, bottom, sc.cos, sc.sin, 0);
    }
    for (int i = 0; i < n; ++i) {
        const KySinCos sc = fastSinCos(float(i) * kDrawGeometryTwoPi / float(n));
        putNormalVertex(v[c++], radius * sc.cos, radius * sc.sin, bottom, 0, 0, -1);
    }
    putNormalVertex(v[c++], 0, 0, bottom, 0, 0, -1);
    int k = addPoleFan(n, indices);
    for (int m = 0; m + 1 < n; ++m) {
        const int t = n + 1 + 2 * m;
        const int quad[6] = {t, t + 1, t + 2, t + 2, t + 1, t + 3};
        for (int q : quad) indices[k++] = uint16_t(q);
    }
    // Joins the last wall pair to the first: for n = 4 that is 11, 12, 5 and 5, 12, 6.
    const int closing[6] = {3 * n - 1, 3 * n, n + 1, n + 1, 3 * n, n + 2};
    for (int q : closing) indices[k++] = uint16_t(q);
    const int centre = 4 * n + 1;
    for (int m = 0; m + 1 < n; ++m) {
        indices[k++] = uint16_t(centre);
        // The bottom ring is walked from its last vertex down so that the cap faces −Z; for n = 4
        // it starts 17, 16, 15 and closes with 17, 13, 16.
        indices[k++] = uint16_t(4 * n - m);
        indices[k++] = uint16_t(4 * n - m - 1);
    }
    indices[k++] = uint16_t(centre);
    indices[k++] = uint16_t(3 * n + 1);
    indices[k++] = uint16_t(4 * n);
    indexCount = k;
    return c;
}

// Turns a frame about `axis` step by step and takes its first row times the radius as the next
// point. `axis` and `startDir` should be unit length and perpendicular, as only the second row is
// normalised here, and `segments` must not be 0 because the step divides by it.
int KyDrawGeometry::buildArc(const KyVector3& centre, const KyVector3& axis, const KyVector3& startDir,
                             float startAngle, float endAngle, float radius, int segments, bool closed,
                             KyDrawXyz* v) {
    KyMatrix frame;
    frame.setRow(0, startDir, 0.0f);
    frame.setRow(1, cross(axis, startDir).normalized(), 0.0f);
    frame.setRow(2, axis, 0.0f);
    frame.setTranslation(centre);
    frame.rotateZLocal(startAngle);
    const float step = (endAngle - startAngle) / float(segments);
    int n = 0;
    if (closed) v[n++] = {centre.x, centre.y, centre.z};
    // Running up to and including `segments` gives both ends of the arc: a quarter turn in 3
    // segments has 4 points, 30 degrees apart.
    for (int i = 0; i <= segments; ++i) {
        const KyVector3 p = frame.getRow(0) * radius + frame.getTranslation();
        v[n++] = {p.x, p.y, p.z};
        frame.rotateZLocal(step);
    }
    // Ending on the centre, where the strip also began, draws the second radius and closes the
    // sector.
    if (closed) v[n++] = {centre.x, centre.y, centre.z};
    return n;
}

void KyDrawGeometry::buildArrow(float length, float headLength, float halfWidth, KyDrawXyz v[5],
                                uint16_t indices[8]) {
    const float base = length - headLength;
    v[0] = {0, 0, 0};
    v[1] = {0, length, 0};
    v[2] = {0, base, 0};
    v[3] = {-halfWidth, base, 0};
    v[4] = {halfWidth, base, 0};
    // Pairs of a line list: the shaft 0–2, the base of the head 3–4 and its two sides 1–3 and 1–4.
    // The shaft stops at the base, at y = 7 for length 10 and head length 3.
    const uint16_t lines[8] = {0, 2, 3, 4, 1, 3, 1, 4};
    for (int i = 0; i < 8; ++i) indices[i] = lines[i];
}

// Writes both ends of each line separately, as a line list shares no vertices. With axis 4 and
// height 3 the two rings take 16 vertices and the four meridians 24, which makes the 40 that
// sphereLinesVertexCount gives.
int KyDrawGeometry::buildSphereLines(float radius, int axis, int height, KyDrawXyz* v) {
    int n = 0;
    const float azStep = kDrawGeometryTwoPi / float(axis), polStep = kDrawGeometryPi / float(height);
    auto point = [radius](float theta, float phi) {
        const KySinCos t = fastSinCos(theta), p = fastSinCos(phi);
        return KyDrawXyz{radius * t.cos * p.sin, radius * t.sin * p.sin, radius * p.cos};
    };
    for (int i = 1; i < height; ++i) {
        const float phi = float(i) * polStep;
        for (int j = 0; j < axis; ++j) {
            const float theta = float(j) * azStep;
            v[n++] = point(theta, phi);
            // The ring's last line ends at a full turn, which brings it back to the starting
            // point.
            v[n++] = point(theta + azStep, phi);
        }
    }
    for (int i = 0; i < axis; ++i) {
        const float theta = float(i) * azStep;
        for (int j = 0; j < height; ++j) {
            v[n++] = point(theta, float(j) * polStep);
            v[n++] = point(theta, float(j + 1) * polStep);
        }
    }
    return n;
}

uint32_t KyDrawGeometry::primitiveCountFor(int type, int points) {
    // Left-over points are dropped by the integer division: 7 points make 3 lines or 2 triangles
    // as lists, but 5 triangles as a strip. The minimum tests also keep small or negative counts
    // from wrapping, as 1 − 2 would become a huge unsigned number.
    switch (KyGfxPrimitiveType(type)) {
    case KyGfxPrimitiveType::PointList: return points >= 1 ? uint32_t(points) : 0;
    case KyGfxPrimitiveType::LineList: return points >= 2 ? uint32_t(points / 2) : 0;
    case KyGfxPrimitiveType::LineStrip: return points >= 2 ? uint32_t(points - 1) : 0;
    case KyGfxPrimitiveType::TriangleList: return points >= 3 ? uint32_t(points / 3) : 0;
    case KyGfxPrimitiveType::TriangleStrip: return points >= 3 ? uint32_t(points - 2) : 0;
    }
    return 0;
}
