// Immediate 2D and 3D drawing against the recording device: what each
// operation queues, the draws its callback issues, the generated geometry,
// and the outline of unions of rectangles.
#include "KyBoxOutline.h"
#include "KyDrawGeometry.h"
#include "KyExpectVecNear.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyNullGfx.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Prim = KyGfxPrimitiveType;
const KyColor kImmediateDrawWhite{255, 255, 255, 255};
const KyVector3 kLight{0, 0, -1};

// Tests call operations on util, which queue entries in sort, then either compare the entry count
// or run the frame with drawFrame and read what the device recorded.
class ImmediateDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        util.create();
        ASSERT_TRUE(util->init());
    }
    // Release runs opposite to creation, so the util goes while the queue and the device still
    // exist.
    void TearDown() override {
        util.reset();
        sort.reset();
        gfx.reset();
    }
    // Draws what was queued and returns the device's draws.
    const std::vector<KyNullGfx::Draw>& drawFrame() {
        // Forgetting earlier recordings makes the result hold this frame's draws alone. The
        // returned reference is to the device's own list, so the next drawFrame clears it under a
        // caller that still holds it.
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        // submitFrame hands over what was queued and restarts the entry count. The callbacks have
        // issued their draws by the time flush returns, so the list must not be read before that.
        sort->submitFrame();
        sort->flush();
        return gfx->getDraws();
    }

    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyGfxUtil> util;
};

// The seven calls give twelve draws, since an ellipse is drawn piece by piece: four segments make
// four one-line draws and three segments make three one-triangle draws. The outline needs five
// vertices for four sides because its strip returns to the first corner.
TEST_F(ImmediateDrawTest, TwoDimensionalOperationsIssueTheirDraws) {
    util->drawLine2d(0.5f, kImmediateDrawWhite, {0, 0}, {1, 1});
    util->drawRectangleOutline2d(0.5f, kImmediateDrawWhite, {0, 0, 1, 1});
    util->drawFilledRectangle2d(0.5f, kImmediateDrawWhite, {0, 0, 1, 1});
    util->drawEllipseLines2d(0.5f, kImmediateDrawWhite, {0, 0, 1, 1}, 4);
    util->drawFilledEllipse2d(0.5f, kImmediateDrawWhite, {0, 0, 1, 1}, 3);
    // Five points do not divide into lines. Two pairs make the two lines with four vertices
    // expected below, and the fifth point is dropped.
    const KyVector2 five[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 2}};
    util->drawPrimitives2d(0.5f, Prim::LineList, kImmediateDrawWhite, five, 5);
    util->drawTexture2d(0.5f, nullptr, kImmediateDrawWhite, {0, 0, 1, 1}, {0, 0, 1, 1},
                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
    const auto& draws = drawFrame();
    // Same depth and material: the queue keeps submission order.
    struct Want {
        Prim type;
        uint32_t primitives, vertices;
    };
    const std::vector<Want> want = {{Prim::LineList, 1, 2},      {Prim::LineStrip, 4, 5},     {Prim::TriangleStrip, 2, 4},
                                    {Prim::LineList, 1, 2},      {Prim::LineList, 1, 2},      {Prim::LineList, 1, 2},
                                    {Prim::LineList, 1, 2},      {Prim::TriangleList, 1, 3},  {Prim::TriangleList, 1, 3},
                                    {Prim::TriangleList, 1, 3},  {Prim::LineList, 2, 4},      {Prim::TriangleStrip, 2, 4}};
    ASSERT_EQ(draws.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].type, want[i].type);
        EXPECT_EQ(draws[i].primitiveCount, want[i].primitives);
        EXPECT_EQ(draws[i].vertexCount, want[i].vertices);
    }
}

TEST_F(ImmediateDrawTest, CountsBelowTheMinimumAndOversizedPolygonsQueueNothing) {
    // The queue is compared before and after, so these calls must be turned away when made, not
    // later in a callback.
    const int before = sort->getSubmitEntryCount();
    util->drawEllipseLines2d(0.5f, kImmediateDrawWhite, {0, 0, 1, 1}, 0);
    util->drawFilledEllipse2d(0.5f, kImmediateDrawWhite, {0, 0, 1, 1}, -2);
    util->drawFilledPolygon2d(0.5f, kImmediateDrawWhite, nullptr, 4);
    // One point over the limit: the polygon is dropped whole, not cut down to kMaxPolygonPoints.
    std::vector<KyVector2> big(KyGfxUtil::kMaxPolygonPoints + 1, KyVector2{0, 0});
    util->drawFilledPolygon2d(0.5f, kImmediateDrawWhite, big.data(), int(big.size()));
    const KyVector2 one[1] = {{0, 0}};
    util->drawPrimitives2d(0.5f, Prim::LineStrip, kImmediateDrawWhite, one, 1);
    util->drawCylinderLines(kImmediateDrawWhite, 1, 1, 0, KyMatrix::kIdentity);
    util->drawCapsuleSolid(kImmediateDrawWhite, 1, 1, 0, KyMatrix::kIdentity, KyMatrix::kIdentity, kLight);
    util->drawArcLines3d(kImmediateDrawWhite, {}, {0, 0, 1}, {1, 0, 0}, 0, 1, 1, 0, false, KyMatrix::kIdentity);
    util->drawSphereSolid(kImmediateDrawWhite, 1, 8, 1, KyMatrix::kIdentity, KyMatrix::kIdentity, kLight);
    EXPECT_EQ(sort->getSubmitEntryCount(), before);
}

TEST_F(ImmediateDrawTest, FilledSquareInTheTriangulatedOrderDrawsTwoTriangles) {
    const KyVector2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A polygon of n points splits into n - 2 triangles, so four corners give two. The draw is
    // indexed, so four vertices suffice where a plain list would take six.
    util->drawFilledPolygon2d(0.25f, kImmediateDrawWhite, square, 4);
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, KyGfxDevice::DrawKind::DrawIndexedUP);
    EXPECT_EQ(draws[0].vertexCount, 4u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
}

TEST(ImmediateDrawGeometry, EllipseOfFourSegmentsIsADiamond) {
    const KyRect unit{0, 0, 1, 1};
    // A quarter turn. The rectangle's centre is (0.5, 0.5) with half extents of 0.5, so k = 0
    // gives (1, 0.5) and k = 1 gives (0.5, 1).
    const float step = 6.2831853f / 4;
    const KyVector2 want[4] = {{1, 0.5f}, {0.5f, 1}, {0, 0.5f}, {0.5f, 0}};
    for (int k = 0; k < 4; ++k) {
        const KyDrawXyz p = KyDrawGeometry::ellipsePoint(unit, float(k) * step);
        EXPECT_NEAR(p.x, want[k].x, 1e-5f) << k;
        EXPECT_NEAR(p.y, want[k].y, 1e-5f) << k;
    }
}

TEST_F(ImmediateDrawTest, SolidShapesHaveTheirVertexAndTriangleCounts) {
    util->drawSphereSolid(kImmediateDrawWhite, 1, 8, 8, KyMatrix::kIdentity, KyMatrix::kIdentity, kLight);
    util->drawCapsuleSolid(kImmediateDrawWhite, 2, 1, 8, KyMatrix::kIdentity, KyMatrix::kIdentity, kLight);
    util->drawCylinderSolid(kImmediateDrawWhite, 2, 1, 6, KyMatrix::kIdentity, KyMatrix::kIdentity, kLight);
    util->drawAabbSolid(kImmediateDrawWhite, KyAabb({-1, -1, -1}, {1, 1, 1}), KyMatrix::kIdentity, KyMatrix::kIdentity, kLight);
    const auto& draws = drawFrame();
    // Sphere: 7 rings of 8 and 2 poles are 58 vertices; 8 triangles at each pole and 6 bands of 16
    // are 112. The capsule gives three draws: a wall of two rings of 8, then two halves of 33
    // vertices. For the 6-sided cylinder, a wall of 12 vertices and two caps of 7 make 26, with 12
    // + 6 + 6 triangles. The box has 4 vertices for each of 6 faces.
    const std::vector<std::pair<uint32_t, uint32_t>> want = {{58, 112}, {16, 16}, {33, 56}, {33, 56}, {26, 24}, {24, 12}};
    ASSERT_EQ(draws.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].vertexCount, want[i].first);
        EXPECT_EQ(draws[i].primitiveCount, want[i].second);
        // Every index addresses a generated vertex.
        for (uint16_t index : draws[i].indexData) EXPECT_LT(index, want[i].first);
    }
}

TEST(ImmediateDrawGeometry, SphereAndCapsuleIndicesStayInRange) {
    std::vector<KyDrawXyzNor> v(200);
    std::vector<uint16_t> idx(1200);
    int count = 0;
    // The vertex count is returned and the index count goes to the last argument: 112 triangles of
    // 3 are 336.
    EXPECT_EQ(KyDrawGeometry::buildSphereSolid(1, 8, 8, v.data(), idx.data(), count), 58);
    EXPECT_EQ(count, 336);
    EXPECT_NEAR(v[57].z, -1.0f, 1e-6f);
    // One pole and 4 rings of 8 are 33 vertices, with 8 + 3 * 16 = 56 triangles or 168 indices.
    // This overwrites the sphere in the same buffers.
    EXPECT_EQ(KyDrawGeometry::buildHemisphere(1, 8, v.data(), idx.data(), count), 33);
    EXPECT_EQ(count, 168);
    for (int i = 0; i < count; ++i) EXPECT_LT(idx[i], 33);
    // The last ring of the hemisphere lies on the equator.
    EXPECT_NEAR(v[32].z, 0.0f, 1e-5f);
}

TEST(ImmediateDrawGeometry, ClosedQuarterArcRunsFromTheCentreAndBack) {
    KyDrawXyz v[8];
    // Closing the arc adds the centre at both ends: four segments need 5 points on the arc, and 2
    // centres make 7. The angle runs from x toward y, so v[1] is at 0 degrees, v[3] at 45 and v[5]
    // at 90.
    const int n = KyDrawGeometry::buildArc({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 1.5707963f, 1, 4, true, v);
    ASSERT_EQ(n, 7);
    EXPECT_NEAR(v[0].x, 0, 1e-6f);
    EXPECT_NEAR(v[1].x, 1, 1e-5f);
    EXPECT_NEAR(v[1].y, 0, 1e-5f);
    EXPECT_NEAR(v[3].x, 0.70710678f, 1e-5f);
    EXPECT_NEAR(v[3].y, 0.70710678f, 1e-5f);
    EXPECT_NEAR(v[5].x, 0, 1e-5f);
    EXPECT_NEAR(v[5].y, 1, 1e-5f);
    EXPECT_NEAR(v[6].x, 0, 1e-6f);
}

TEST(ImmediateDrawGeometry, ArrowShaftStopsAtTheHeadBase) {
    KyDrawXyz v[5];
    uint16_t idx[8];
    // The shaft ends at the length less the head, 1 - 0.25 = 0.75, which a float holds exactly, so
    // the checks need no tolerance.
    KyDrawGeometry::buildArrow(1, 0.25f, 0.1f, v, idx);
    // Shaft (0,0,0)-(0,0.75,0), base (-0.1,0.75)-(0.1,0.75), sides to the tip.
    EXPECT_EQ(v[idx[0]].y, 0.0f);
    EXPECT_EQ(v[idx[1]].y, 0.75f);
    EXPECT_EQ(v[idx[2]].x, -0.1f);
    EXPECT_EQ(v[idx[3]].x, 0.1f);
    EXPECT_EQ(v[idx[4]].y, 1.0f);
    EXPECT_EQ(v[idx[6]].y, 1.0f);
}

TEST_F(ImmediateDrawTest, WireShapesAndTranslucentTriangles) {
    util->drawArrowLines(kImmediateDrawWhite, 1, 0.25f, 0.1f, KyMatrix::kIdentity);
    util->drawAabbLines(kImmediateDrawWhite, KyAabb({0, 0, 0}, {1, 1, 1}), KyMatrix::kIdentity);
    util->drawArcLines3d(kImmediateDrawWhite, {}, {0, 0, 1}, {1, 0, 0}, 0, 1.5707963f, 1, 4, true, KyMatrix::kIdentity);
    util->drawSphereLines(kImmediateDrawWhite, 1, 8, 8, KyMatrix::kIdentity);
    util->drawCylinderLines(kImmediateDrawWhite, 1, 1, 3, KyMatrix::kIdentity);
    const auto& draws = drawFrame();
    // Shared corners keep the box at 8 vertices for 12 edges, and the closed arc is 7 points
    // joined by 6 lines. The wire sphere shares none: 7 rings and 8 meridians of 8 lines each are
    // 56 + 64 = 120 lines with two vertices apiece. The cylinder of 3 segments takes three draws.
    const std::vector<std::pair<uint32_t, uint32_t>> want = {{5, 4},   {8, 12}, {7, 6},
                                                             {240, 120}, {4, 3}, {4, 3}, {4, 3}};
    ASSERT_EQ(draws.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].vertexCount, want[i].first);
        EXPECT_EQ(draws[i].primitiveCount, want[i].second);
    }

    const KyVector3 tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    util->drawTriangles3d(KyColor{255, 0, 0, 128}, tri, 3, KyMatrix::kIdentity);
    // The frame drawn above restarted the count, so the triangle is the one entry and has index 0.
    ASSERT_EQ(sort->getSubmitEntryCount(), 1);
    EXPECT_EQ((sort->getSubmitKey(0) & KyGfxSortKey::kTranslucencyMask) >> KyGfxSortKey::kTranslucencyShift,
              uint32_t(KyGfxSortTranslucencyType::ModulateAboveWater));
}

// In the cases below points equals concave plus convex, so a leftover point on a straight side,
// which turns neither way, would show as a mismatch.
struct OutlineCase {
    const char* name;
    std::vector<KyRect> rects;
    int points, concave, convex;
};

TEST(ImmediateDrawOutline, CornersOfUnions) {
    // The L has its one inward corner at (0.3, 0.3). In the last case 0.001 of 100 pixels is a
    // tenth of a pixel, so that rectangle has no extent in pixels and leaves no outline.
    const std::vector<OutlineCase> cases = {
        {"one rectangle", {{0.1f, 0.1f, 0.2f, 0.2f}}, 4, 0, 4},
        {"L shape", {{0.1f, 0.1f, 0.2f, 0.4f}, {0.1f, 0.3f, 0.4f, 0.2f}}, 6, 1, 5},
        {"inner rectangle adds nothing", {{0.1f, 0.1f, 0.6f, 0.6f}, {0.3f, 0.3f, 0.1f, 0.1f}}, 4, 0, 4},
        {"empty pixel extent", {{0.1f, 0.1f, 0.001f, 0.2f}, {0.5f, 0.5f, 0.0f, 0.0f}}, 0, 0, 0},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        KyVector2 out[KyBoxOutline::kMaxPoints];
        const int n = KyBoxOutline::compute(c.rects.data(), int(c.rects.size()), {100, 100}, out);
        ASSERT_EQ(n, c.points);
        int concave = 0, convex = 0;
        for (int i = 0; i < n; ++i) {
            // The sign of the turn tells the corners apart: positive is concave, negative is
            // convex.
            const float t = KyBoxOutline::turn(out, n, i);
            concave += t > 0;
            convex += t < 0;
        }
        EXPECT_EQ(concave, c.concave);
        EXPECT_EQ(convex, c.convex);
    }
    KyVector2 out[KyBoxOutline::kMaxPoints];
    const KyRect one{0.1f, 0.1f, 0.2f, 0.2f};
    ASSERT_EQ(KyBoxOutline::compute(&one, 1, {100, 100}, out), 4);
    EXPECT_NEAR(out[1].x, 0.3f, 1e-6f);
    EXPECT_NEAR(out[1].y, 0.1f, 1e-6f);
    EXPECT_NEAR(out[2].y, 0.3f, 1e-6f);
}

TEST(ImmediateDrawOutline, ManyRectanglesStayWithinTheBuffers) {
    // 64 disjoint rectangles: more than the 32 taken and more segments than
    // the buffers hold once all are counted.
    std::vector<KyRect> rects;
    // A pitch of 0.12 and a size of 0.1 leave gaps of 0.02, or 20 of the 1000 pixels, so no two
    // rectangles touch.
    for (int i = 0; i < 64; ++i) rects.push_back({float(i % 8) * 0.12f, float(i / 8) * 0.12f, 0.1f, 0.1f});
    KyVector2 out[KyBoxOutline::kMaxPoints];
    const int n = KyBoxOutline::compute(rects.data(), int(rects.size()), {1000, 1000}, out);
    EXPECT_GT(n, 0);
    EXPECT_LE(n, KyBoxOutline::kMaxPoints);
}

TEST_F(ImmediateDrawTest, OutlinedBoxDrawsConvexPassOnlyAndSkipsAnInvisibleFill) {
    const KyRect one{0.1f, 0.1f, 0.2f, 0.2f};
    util->drawOutlinedBoxes(0.5f, nullptr, nullptr, kImmediateDrawWhite, KyColor{0, 0, 0, 0}, {0.02f, 0.04f}, &one, 1,
                            {100, 100});
    EXPECT_EQ(sort->getSubmitEntryCount(), 1);
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);  // pass 1 (concave) has no corners
    // The four convex corners share these evenly: 8 vertices and 4 triangles each.
    EXPECT_EQ(draws[0].vertexCount, 32u);
    EXPECT_EQ(draws[0].primitiveCount, 16u);

    // The queue starts from zero again after the frame above, and the visible fill adds the second
    // entry.
    util->drawOutlinedBoxes(0.5f, nullptr, nullptr, kImmediateDrawWhite, kImmediateDrawWhite, {0.02f, 0.04f}, &one, 1, {100, 100});
    EXPECT_EQ(sort->getSubmitEntryCount(), 2);  // border and fill
}

}  // namespace
