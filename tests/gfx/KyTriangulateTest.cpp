/*
 * Checks triangulatePolygon2d for index order, accepted winding, covered area and point limit. run
 * collects the indices for a point list, and area adds up the triangles they select, so a concave
 * shape can be checked without fixing how it is cut.
 */
#include "KyTriangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
std::vector<uint16_t> run(const std::vector<KyVector2>& pts) {
    KyArray<uint16_t> out;
    triangulatePolygon2d(pts.data(), int(pts.size()), out);
    return std::vector<uint16_t>(out.begin(), out.end());
}

float area(const std::vector<KyVector2>& pts, const std::vector<uint16_t>& idx) {
    float sum = 0.0f;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const KyVector2 &a = pts[idx[i]], &b = pts[idx[i + 1]], &c = pts[idx[i + 2]];
        // The absolute value makes the sum independent of winding, so overlapping triangles would
        // push it above the polygon's area.
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}
}  // namespace

TEST(KyTriangulate, SquareOrderAndWinding) {
    const std::vector<KyVector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The triangles wind against the input: with y up the square runs counter-clockwise, and 3, 2,
    // 0 and 2, 1, 0 run clockwise.
    EXPECT_EQ(run(square), (std::vector<uint16_t>{3, 2, 0, 2, 1, 0}));
    const std::vector<KyVector2> reversed = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    EXPECT_TRUE(run(reversed).empty());
    EXPECT_TRUE(run({{0, 0}, {1, 1}, {2, 2}}).empty());  // collinear
    EXPECT_TRUE(run({{0, 0}, {1, 0}}).empty());
}

TEST(KyTriangulate, ConcavePolygonCoversItsArea) {
    // An L shape (area 3) in the accepted winding.
    const std::vector<KyVector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const auto idx = run(l);
    ASSERT_EQ(idx.size(), 3u * (l.size() - 2));
    EXPECT_NEAR(area(l, idx), 3.0f, 1e-5f);
}

TEST(KyTriangulate, LimitsAreRejected) {
    std::vector<KyVector2> many(257);
    for (int i = 0; i < 257; ++i) {
        const float a = float(i) * 6.2831853f / 257.0f;
        many[i] = {std::cos(a), std::sin(a)};
    }
    KyArray<uint16_t> out;
    // 256 points is the limit. One more fails and leaves the output empty, while 256 give 254
    // triangles.
    EXPECT_FALSE(triangulatePolygon2d(many.data(), 257, out));
    EXPECT_EQ(out.size(), 0);
    EXPECT_TRUE(triangulatePolygon2d(many.data(), 256, out));
    EXPECT_EQ(out.size(), 3 * 254);
}
