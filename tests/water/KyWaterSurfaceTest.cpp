/*
 * Checks a single water surface and a water map on their own, with no manager running.
 * surfaceDesc() centres a square of side 2^log2 on a position and adds wave limits below and above
 * it. The tests compare containment, distances and sampled map values with figures worked out by
 * hand, then feed the map's blob reader broken input.
 */
#include "KyWaterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KyWaterSurface, SizeIsTwoToTheLog) {
    struct Case {
        int32_t log2;
        int32_t side;
    } cases[] = {{8, 256}, {0, 1}, {10, 1024}};
    for (const Case& c : cases) {
        KyWaterSurface s(surfaceDesc(0, 0, 0, c.log2), nullptr);
        EXPECT_EQ(s.sizeX, c.side);
        EXPECT_FLOAT_EQ(s.worldBounds.max.x - s.worldBounds.min.x, float(c.side));
    }
}

// The box spans x 92 to 108, y 42 to 58 and z 8 to 13, edges included. isInsideOrAbove drops just
// the upper limit, so z 13.01 passes there and 7.99 does not.
TEST(KyWaterSurface, InsideTestsIncludeEdgesAndWaveBand) {
    // 16 m square at (100, 50), Z 10, waves 2 down and 3 up.
    KyWaterSurface s(surfaceDesc(100, 50, 10, 4, 2, 3), nullptr);
    struct Case {
        KyVector3 p;
        bool inside, insideOrAbove;
    } cases[] = {
        {{100, 50, 10}, true, true},      {{108, 50, 13}, true, true},     {{100, 42, 8}, true, true},
        {{108.01f, 50, 10}, false, false}, {{100, 50, 13.01f}, false, true}, {{100, 50, 7.99f}, false, false},
        {{92, 58, 10}, true, true},       {{92, 58.01f, 10}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.isInside(c.p, 0), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_EQ(s.isInsideOrAbove(c.p, 0), c.insideOrAbove) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
    EXPECT_TRUE(s.isInside({108.5f, 50, 10}, 0.5f));

    // 16 x 4 m turned a quarter turn: long along world Y.
    KyWaterSurfaceDesc d = surfaceDesc(100, 50, 10, 4, 2, 3);
    d.sizeYLog2 = 2;
    d.rotationZ = float(M_PI / 2);
    KyWaterSurface turned(d, nullptr);
    EXPECT_TRUE(turned.isInside({100, 57, 10}, 0));
    EXPECT_TRUE(turned.isInside({101.9f, 50, 10}, 0));
    // Half extents are now 2 along x and 8 along y, so x 107, inside before the turn, is 5 m past
    // the edge at 102.
    EXPECT_FALSE(turned.isInside({107, 50, 10}, 0));
    EXPECT_NEAR(turned.worldBounds.max.y, 58, 1e-4f);
}

TEST(KyWaterSurface, DistancesAreZeroInsideAndSquaredOutside) {
    KyWaterSurfaceDesc d = surfaceDesc(0, 0, 0, 2, 1, 2);  // 4 m square, band [-1, 2]
    d.reflectionHeight = 5;
    d.reflectionOffset = 1;
    KyWaterSurface s(d, nullptr);
    EXPECT_FLOAT_EQ(s.distSquared({1, 1, 1}), 0);
    EXPECT_FLOAT_EQ(s.distSquared({2, -2, -1}), 0);
    EXPECT_FLOAT_EQ(s.distSquared({5, 0, 0}), 9);
    EXPECT_FLOAT_EQ(s.distSquared({5, 6, 4}), 9 + 16 + 4);
    EXPECT_FLOAT_EQ(s.distSquaredXY({5, 6, 40}), 25);
    EXPECT_FLOAT_EQ(s.reflectionDistSquared({0, 0, 5.9f}), 0);  // within the offset
    // The offset comes off after squaring: (8 - 5)^2 - 1 = 8. At 5.9 the same sum, 0.81 - 1, is
    // negative and reads as 0.
    EXPECT_FLOAT_EQ(s.reflectionDistSquared({0, 0, 8}), 9 - 1);
}

TEST(KyWaterSurface, SampleWaterMapInterpolatesAndStaysInsideTheMap) {
    KyWaterSurface bare(surfaceDesc(0, 0, 0, 4), nullptr);
    EXPECT_EQ(bare.sampleWaterMap({3, -2, 0}), 1.0f);

    const KyWaterMap full = makeWaterMap(2, 2, {255, 255, 255, 255});
    const KyWaterMap none = makeWaterMap(2, 2, {0, 0, 0, 0});
    // Columns 0, 128, 255 across a 3x2 map: the right half ramps up.
    const KyWaterMap ramp = makeWaterMap(3, 2, {0, 0, 255, 0, 0, 255});
    // On the 16 m square x 4 lies 0.75 across, 1.5 in column units, so it blends texels 0 and 255
    // evenly. Points off the square take the nearest edge value.
    struct Case {
        const KyWaterMap* map;
        KyVector3 p;
        float expected;
    } cases[] = {
        {&full, {0, 0, 0}, 1.0f},   {&full, {8, 8, 0}, 1.0f},  {&none, {1, 2, 0}, 0.0f},
        {&ramp, {-8, 0, 0}, 0.0f},  {&ramp, {4, 0, 0}, 0.5f},  {&ramp, {8, 8, 0}, 1.0f},
        {&ramp, {50, 50, 0}, 1.0f}, {&ramp, {-50, -50, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        KyWaterSurfaceDesc d = surfaceDesc(0, 0, 0, 4);
        d.waterMap = c.map;
        KyWaterSurface s(d, nullptr);
        EXPECT_NEAR(s.sampleWaterMap(c.p), c.expected, 1e-6f) << c.p.x << "," << c.p.y;
        if (c.expected == 1.0f) EXPECT_EQ(s.sampleWaterMap(c.p), 1.0f);
    }
}

TEST(KyWaterMap, BlobReaderRefusesMalformedBlobs) {
    const std::vector<uint8_t> good = KyWaterMap::writeBlob(2, 3, {1, 2, 3, 4, 5, 6});
    KyWaterMap map;
    ASSERT_TRUE(KyWaterMap::readBlob(good.data(), good.size(), map));
    EXPECT_EQ(map.getWidth(), 2);
    EXPECT_EQ(map.texel(1, 2), 6);
    EXPECT_EQ(map.texel(5, -1), 2);  // clamped into the map
    // The last case has sides whose product, 2^32, wraps to 0 in 32 bits and would then match an
    // empty payload.
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {2, 0, 0, 0},
        KyWaterMap::writeBlob(2, 3, {1, 2, 3}),
        KyWaterMap::writeBlob(0, 3, {}),
        KyWaterMap::writeBlob(1, 1, {1, 2}),
        KyWaterMap::writeBlob(0x10000, 0x10000, {}),
    };
    for (const auto& blob : bad) {
        // A refused blob must leave the output map as it was.
        KyWaterMap untouched;
        EXPECT_FALSE(KyWaterMap::readBlob(blob.data(), blob.size(), untouched));
        EXPECT_EQ(untouched.getWidth(), 0);
    }
}
