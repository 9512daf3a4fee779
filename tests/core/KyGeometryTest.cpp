/*
 * Checks the box class and the geometry and spring helpers against results that can be worked out
 * by hand. The box tests cover growing from empty, enclosing a rotated box, the corner, edge and
 * triangle tables, and the bounding sphere. Several helper tests run a table of cases through one
 * function and start the output argument at a value the function should not produce, so that a
 * missing or unwanted write shows up.
 */
#include "KyAabb.h"
#include "KyExpectVecNear.h"
#include "KyMathUtil.h"
#include "KyMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kGeometryPi = 3.14159265358979f;

// The centre is (0.5, 0.5, 0.5) rather than the origin, so a rotation moves the centre as well as
// the extents.
const KyAabb kUnitBox(KyVector3(0, 0, 0), KyVector3(1, 1, 1));
}  // namespace

TEST(KyAabb, EmptyBoxTakesFirstPointAndBox) {
    KyAabb box;
    EXPECT_TRUE(box.isEmpty());
    // The first point has to replace the empty bounds. If the empty box counted as a box at the
    // origin, min would come out as (0, 0, 0).
    box.add(KyVector3(1, 2, 3));
    EXPECT_EQ(box.min, KyVector3(1, 2, 3));
    EXPECT_EQ(box.max, KyVector3(1, 2, 3));
    box.add(KyAabb(KyVector3(-1, 5, 0), KyVector3(0, 6, 1)));
    EXPECT_EQ(box.min, KyVector3(-1, 2, 0));
    EXPECT_EQ(box.max, KyVector3(1, 6, 3));

    KyAabb merged;
    merged.add(kUnitBox);
    EXPECT_EQ(merged.min, kUnitBox.min);
    EXPECT_EQ(merged.max, kUnitBox.max);
}

TEST(KyAabb, TransformedBoxEnclosesRotatedBox) {
    KyMatrix rot = KyMatrix::rotationZ(kGeometryPi / 4);
    KyAabb turned(kUnitBox, rot);
    // For a 45 degree turn the x half extent is 0.5 * cos + 0.5 * sin = 0.7071, and y is the same.
    // The z axis is not turned and keeps 0.5.
    expectVecNear(turned.getHalfExtents(), KyVector3(0.7071068f, 0.7071068f, 0.5f), 1e-6f);
    expectVecNear(turned.getCenter(), rot.transformPoint(KyVector3(0.5f, 0.5f, 0.5f)), 1e-6f);
    expectVecNear(turned.getCenter(), KyVector3(0, 0.7071068f, 0.5f), 1e-6f);

    KyMatrix moved = rot;
    // Setting the translation must leave the rotation alone: the expected centre is the turned
    // one, (0, 0.7071, 0.5), plus (10, 20, 30).
    moved.setTranslation(KyVector3(10, 20, 30));
    KyAabb shifted(kUnitBox, moved);
    expectVecNear(shifted.getCenter(), KyVector3(10, 20.7071068f, 30.5f), 1e-5f);
    // Every transformed corner lies inside.
    for (int i = 0; i < 8; ++i) {
        KyVector3 p = moved.transformPoint(kUnitBox.getCorner(i));
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(p[a], shifted.min[a] - 1e-5f);
            EXPECT_LE(p[a], shifted.max[a] + 1e-5f);
        }
    }
}

TEST(KyAabb, MeshTablesDescribeTheBox) {
    KyAabb box(KyVector3(-1, -2, -3), KyVector3(4, 5, 6));
    float corners[24];
    box.getCorners(corners);
    // Corner i starts at corners[3 * i], and the bits of i choose max over min on each axis.
    // Corner 0 is therefore min, and corner 7, at index 21, is max.
    EXPECT_EQ(KyVector3(corners[0], corners[1], corners[2]), box.min);
    EXPECT_EQ(KyVector3(corners[21], corners[22], corners[23]), box.max);
    EXPECT_EQ(KyVector3(corners[3], corners[4], corners[5]), KyVector3(4, -2, -3));    // bit 0: max x
    EXPECT_EQ(KyVector3(corners[12], corners[13], corners[14]), KyVector3(-1, -2, 6)); // bit 2: max z

    // Each of the 12 edges joins corners differing in exactly one bit, and
    // every such pair appears once.
    const uint16_t* edges = KyAabb::getEdgeIndices();
    int seen = 0;
    for (int e = 0; e < 12; ++e) {
        int diff = edges[2 * e] ^ edges[2 * e + 1];
        EXPECT_TRUE(diff == 1 || diff == 2 || diff == 4) << "edge " << e;
        // Gives each edge a bit numbered lower corner * 3 + axis, the same whichever end is listed
        // first. Edge 4-5 has diff 1 and sets bit 4 * 3 + 0 = 12. A repeated edge sets no new bit,
        // so 12 set bits mean 12 different edges.
        seen |= 1 << (std::min(edges[2 * e], edges[2 * e + 1]) * 3 + (diff == 1 ? 0 : diff == 2 ? 1 : 2));
    }
    EXPECT_EQ(__builtin_popcount(seen), 12);

    // Faces: vertices lie on the face, normals point out, triangles wind
    // counter-clockwise seen from outside.
    float verts[24 * 6];
    // Each vertex is six floats, position then normal. The faces can't share vertices because
    // their normals differ, hence 4 * 6 = 24 vertices.
    box.getFaceVertices(verts);
    const uint16_t* tris = KyAabb::getTriangleIndices();
    KyVector3 centre = box.getCenter();
    for (int t = 0; t < 12; ++t) {
        KyVector3 p[3], n;
        for (int k = 0; k < 3; ++k) {
            const float* v = &verts[tris[t * 3 + k] * 6];
            p[k] = KyVector3(v[0], v[1], v[2]);
            n = KyVector3(v[3], v[4], v[5]);
        }
        // The cross product of two sides points towards the viewer who sees the triangle
        // counter-clockwise, so a positive dot product with the outward normal proves the winding.
        KyVector3 winding = cross(p[1] - p[0], p[2] - p[0]);
        EXPECT_GT(dot(winding, n), 0.0f) << "triangle " << t;
        EXPECT_GT(dot(p[0] - centre, n), 0.0f) << "triangle " << t;
        // Vertices come in fours and triangles in pairs per face. Triangle 5 belongs to face 2 and
        // must start with an index from 8 to 11.
        EXPECT_EQ(tris[t * 3] / 4, t / 2);
    }
}

TEST(KyAabb, BoundingSphereAndSegment) {
    KyMatrix m;
    m.setTranslation(KyVector3(10, 0, 0));
    KyVector3 c;
    float r = kUnitBox.getBoundingSphere(m, c);
    EXPECT_FLOAT_EQ(r, std::sqrt(3.0f) * 0.5f);
    expectVecNear(c, KyVector3(10.5f, 0.5f, 0.5f), 1e-6f);
    EXPECT_TRUE(kUnitBox.segmentHitsBoundingSphere(m, KyVector3(10.5f, -5, 0.5f), KyVector3(10.5f, 5, 0.5f)));
    // The line x = 12 passes 1.5 from the centre at x = 10.5, beyond the radius of about 0.866.
    // The segment above goes straight through the centre.
    EXPECT_FALSE(kUnitBox.segmentHitsBoundingSphere(m, KyVector3(12, -5, 0.5f), KyVector3(12, 5, 0.5f)));
}

TEST(KyMathUtil, DistPointSegment) {
    struct Case {
        KyVector3 p, a, b;
        float dist, t;
    };
    // In the first row t = dot(p - a, b - a) / |b - a|^2 = 2 / 4 = 0.5. In the third, p is (3, 0,
    // 4) away from b, which gives 5.
    const Case cases[] = {
        {{1, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1.0f, 0.5f},    // inside
        {{-3, 4, 0}, {0, 0, 0}, {2, 0, 0}, 5.0f, 0.0f},   // before a
        {{5, 0, 4}, {0, 0, 0}, {2, 0, 0}, 5.0f, 1.0f},    // past b
        {{3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5.0f, 1.0f},    // a = b: 0/0 ends at b
    };
    for (const Case& c : cases) {
        // -1 lies outside the 0 to 1 range of t, so a call that leaves t unwritten fails the
        // check.
        float t = -1;
        EXPECT_FLOAT_EQ(KyMathUtil::distPointSegment(c.p, c.a, c.b, &t), c.dist);
        EXPECT_EQ(t, c.t);
        // With a tolerance of 0, the closest point has to agree exactly with the t expected from
        // distPointSegment.
        expectVecNear(KyMathUtil::closestPointOnSegment(c.p, c.a, c.b), c.a + (c.b - c.a) * c.t, 0);
    }
}

TEST(KyMathUtil, DistPointBox) {
    // The quarter turn maps (x, y) to (-y, x) and the translation adds 5 to x, so the box covers x
    // 4 to 5, y 0 to 1 and z 0 to 1.
    KyMatrix m = KyMatrix::rotationZ(kGeometryPi / 2);
    m.setTranslation(KyVector3(5, 0, 0));
    // Box centre (0.5, 0.5, 0.5) lands on (4.5, 0.5, 0.5).
    KyVector3 closest;
    EXPECT_NEAR(KyMathUtil::distPointBox(KyVector3(4.5f, 0.5f, 3.5f), kUnitBox, m, closest), 2.5f, 1e-6f);
    expectVecNear(closest, KyVector3(4.5f, 0.5f, 1.0f), 1e-6f);
    // A point inside the box has distance 0 and is its own closest point.
    EXPECT_NEAR(KyMathUtil::distPointBox(KyVector3(4.6f, 0.4f, 0.5f), kUnitBox, m, closest), 0.0f, 1e-6f);
    expectVecNear(closest, KyVector3(4.6f, 0.4f, 0.5f), 1e-6f);
    // The nearest spot is the vertical edge at (5, 1), 3 away in x and 3 in y: sqrt(9 + 9).
    EXPECT_NEAR(KyMathUtil::distPointBox(KyVector3(8, 4, 0.5f), kUnitBox, m, closest), std::sqrt(18.0f), 1e-5f);
    expectVecNear(closest, KyVector3(5, 1, 0.5f), 1e-6f);
}

TEST(KyMathUtil, GateCrossing) {
    const KyVector3 c(0, 0, 0), n(0, 1, 0);
    // side is true in the rows where p1 ends behind the plane; ending exactly on it gives false. A
    // width of 4 reaches 2 to either side of c, so x = 1.5 hits and x = 2.5 misses. The fifth row
    // crosses at z = 9 and still hits, so height does not count against the width.
    struct Case {
        KyVector3 p0, p1;
        bool hit, written, side;
    };
    const Case cases[] = {
        {{1, 2, 0}, {1, -2, 0}, true, true, true},     // forward through the gate
        {{1, -2, 0}, {1, 2, 0}, true, true, false},    // backward through the gate
        {{3, 2, 0}, {3, -2, 0}, false, true, true},    // beside the gate (width 4)
        {{1, 2, 0}, {1, 1, 0}, false, false, false},   // both in front: nothing written
        {{1, 2, 0}, {1.5f, 0, 9}, true, true, false},  // p1 on the plane: crossing at p1
        {{1, 2, 0}, {2.5f, 0, 0}, false, true, false}, // p1 on the plane, too far out
    };
    for (const Case& k : cases) {
        // Starting from the opposite of the expected side makes a written row prove its write,
        // while an unwritten row must keep this value.
        bool side = !k.side;
        bool sentinel = side;
        EXPECT_EQ(KyMathUtil::intersectSegmentPlane(k.p0, k.p1, c, n, 4.0f, side), k.hit);
        EXPECT_EQ(side, k.written ? k.side : sentinel);
    }
}

TEST(KyMathUtil, Lines2d) {
    KyVector3 p;
    // The segments cross at (1, 1) in x and y. Their heights differ, and the expected z of 1 is
    // that of the first segment.
    EXPECT_TRUE(KyMathUtil::intersectLines2d(KyVector3(0, 0, 1), KyVector3(2, 2, 1), KyVector3(0, 2, 0),
                                             KyVector3(2, 0, 0), p));
    expectVecNear(p, KyVector3(1, 1, 1), 1e-6f);
    // Collinear and parallel segments have det 0.
    EXPECT_FALSE(KyMathUtil::intersectLines2d(KyVector3(0, 0, 0), KyVector3(2, 0, 0), KyVector3(1, 0, 0),
                                              KyVector3(3, 0, 0), p));
    EXPECT_FALSE(KyMathUtil::intersectLines2d(KyVector3(0, 0, 0), KyVector3(2, 0, 0), KyVector3(0, 1, 0),
                                              KyVector3(2, 1, 0), p));
    // The lines cross but outside the second segment.
    EXPECT_FALSE(KyMathUtil::intersectLines2d(KyVector3(0, 0, 0), KyVector3(2, 2, 0), KyVector3(0, 2, 0),
                                              KyVector3(0.5f, 1.5f, 0), p));
}

TEST(KyMathUtil, LinePlaneWritesPointEvenWhenOutside) {
    KyVector3 p(9, 9, 9);
    EXPECT_TRUE(KyMathUtil::intersectLinePlane(KyVector3(0, 0, 1), KyVector3(0, 0, 1), KyVector3(1, 1, 0),
                                               KyVector3(1, 1, 4), p));
    expectVecNear(p, KyVector3(1, 1, 1), 1e-6f);
    // The plane z = 10 is met at t = 2.5, past the end of the segment. The call returns false but
    // still moves p, so a caller must not take a changed p for a hit.
    EXPECT_FALSE(KyMathUtil::intersectLinePlane(KyVector3(0, 0, 10), KyVector3(0, 0, 1), KyVector3(1, 1, 0),
                                                KyVector3(1, 1, 4), p));
    expectVecNear(p, KyVector3(1, 1, 10), 1e-6f);
    p = KyVector3(9, 9, 9);
    // This segment runs parallel to the plane, so there is no point to write and p keeps its
    // value.
    EXPECT_FALSE(KyMathUtil::intersectLinePlane(KyVector3(0, 0, 1), KyVector3(0, 0, 1), KyVector3(0, 0, 0),
                                                KyVector3(1, 0, 0), p));
    EXPECT_EQ(p, KyVector3(9, 9, 9));
}

TEST(KyMathUtil, SegmentTriangle) {
    const KyVector3 v0(0, 0, 0), v1(4, 0, 0), v2(0, 4, 0);
    struct Case {
        KyVector3 p, q;
        bool hit;
    };
    // Both directions count as hits, so the facing of the triangle does not matter. (3, 3) is
    // outside because 3 + 3 exceeds 4, the sum of x and y along the hypotenuse.
    const Case cases[] = {
        {{1, 1, 2}, {1, 1, -2}, true},     // from above
        {{1, 1, -2}, {1, 1, 2}, true},     // from below
        {{1, 1, 2}, {1, 1, 0.5f}, false},  // stops short
        {{3, 3, 2}, {3, 3, -2}, false},    // outside the hypotenuse
        {{-1, 1, 2}, {-1, 1, -2}, false},  // outside an edge
        {{0.5f, 0.5f, 0}, {2, 1, 0}, false}, // lies in the plane
    };
    for (const Case& c : cases) {
        KyVector3 p(9, 9, 9);
        EXPECT_EQ(KyMathUtil::intersectSegmentTriangle(v0, v1, v2, c.p, c.q, p), c.hit);
        if (c.hit) expectVecNear(p, KyVector3(1, 1, 0), 1e-6f);
    }
}

TEST(KyMathUtil, CriticallyDampedStep) {
    float v = 0.75f;
    // A time step of zero returns the current value and leaves the velocity as it was.
    EXPECT_EQ(criticallyDampedStep(3.0f, 1.0f, v, 0.5f, 0.0f), 3.0f);
    EXPECT_EQ(v, 0.75f);

    v = 0.0f;
    float x = 0.0f;
    // v carries the velocity from one step to the next. The 200 steps cover about 3.3 seconds, and
    // no step may go back or pass the target.
    for (int i = 0; i < 200; ++i) {
        float next = criticallyDampedStep(x, 10.0f, v, 0.5f, 1.0f / 60);
        EXPECT_GE(next, x);
        EXPECT_LE(next, 10.0f);
        x = next;
    }
    EXPECT_NEAR(x, 10.0f, 0.01f);
}

TEST(KyMathUtil, DampedSpringRegimes) {
    // omega below 1e-4 or NaN: nothing changes.
    for (float omega : {0.0f, 5e-5f, NAN}) {
        float x = 2, v = 3;
        KyMathUtil::dampedSpringStep(x, v, 0.0f, 0.1f, omega, 1.0f);
        EXPECT_EQ(x, 2.0f);
        EXPECT_EQ(v, 3.0f);
    }
    // Every regime: dt = 0 keeps the state, and one step equals two half
    // steps (the step is the exact solution, not an integrator).
    for (float zeta : {0.0f, 0.3f, 1.0f, 2.5f, -1.0f}) {
        SCOPED_TRACE(zeta);
        float x = 2, v = -1;
        KyMathUtil::dampedSpringStep(x, v, 0.5f, 0.0f, 4.0f, zeta);
        EXPECT_NEAR(x, 2.0f, 1e-6f);
        EXPECT_NEAR(v, -1.0f, 1e-5f);

        float xa = 2, va = -1, xb = 2, vb = -1;
        KyMathUtil::dampedSpringStep(xa, va, 0.5f, 0.2f, 4.0f, zeta);
        KyMathUtil::dampedSpringStep(xb, vb, 0.5f, 0.1f, 4.0f, zeta);
        KyMathUtil::dampedSpringStep(xb, vb, 0.5f, 0.1f, 4.0f, zeta);
        EXPECT_NEAR(xa, xb, 1e-5f);
        EXPECT_NEAR(va, vb, 1e-4f);
    }
    // Undamped: a quarter period from rest at y = 1 reaches the target.
    float x = 1, v = 0;
    // With omega 1 and no damping the motion is x = cos(t), v = -sin(t), which at t = pi / 2 gives
    // 0 and -1.
    KyMathUtil::dampedSpringStep(x, v, 0.0f, kGeometryPi / 2, 1.0f, 0.0f);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(v, -1.0f, 1e-6f);
    // Critical from rest: approaches without overshoot.
    x = 5, v = 0;
    // 100 steps of 1/30 at omega 6 make omega * t = 20, by which time the remaining distance is
    // far below the tolerance.
    for (int i = 0; i < 100; ++i) {
        float before = x;
        KyMathUtil::dampedSpringStep(x, v, 1.0f, 1.0f / 30, 6.0f, 1.0f);
        EXPECT_LE(x, before);
        EXPECT_GE(x, 1.0f);
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
}
