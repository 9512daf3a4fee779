/*
 * Holds the coarse sine and cosine to the standard library within small tolerances, and the
 * gradient noise to its zeros on the integer lattice, its continuity and its range.
 */
#include "KyWaterMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KyWaterMath, CoarseSinCosAtZeroQuarterAndAfterFiveTurns) {
    const KySinCos zero = fastSinCosCoarse(0.0f);
    EXPECT_EQ(zero.sin, 0.0f);
    EXPECT_EQ(zero.cos, 1.0f);
    const KySinCos quarter = fastSinCosCoarse(1.5707964f);
    EXPECT_NEAR(quarter.sin, 1.0f, 1e-4f);
    EXPECT_NEAR(quarter.cos, 0.0f, 1e-4f);
    // Ten times pi is five whole turns, so the result should match that at 0 within the error of
    // folding the angle.
    const KySinCos turns = fastSinCosCoarse(10.0f * 3.1415927f);
    EXPECT_NEAR(turns.sin, 0.0f, 1e-5f);
    EXPECT_NEAR(turns.cos, 1.0f, 1e-5f);
}

TEST(KyWaterMath, CoarseSinCosTracksTheLibraryOnBothSidesOfTheFolds) {
    // Steps of 0.37 cover a little over three turns each way and fall at a different point of each
    // turn.
    for (float x = -20.0f; x <= 20.0f; x += 0.37f) {
        const KySinCos sc = fastSinCosCoarse(x);
        EXPECT_NEAR(sc.sin, std::sin(x), 2e-4f) << x;
        EXPECT_NEAR(sc.cos, std::cos(x), 2e-4f) << x;
    }
}

TEST(KyWaterMath, NoiseIsZeroOnTheLatticeAndContinuousAcrossCells) {
    for (int a = -3; a <= 3; ++a)
        for (int b = -2; b <= 2; ++b)
            for (int c = -2; c <= 2; ++c) EXPECT_EQ(gradientNoise3d(float(a), float(b), float(c)), 0.0f);
    // Across the borders at 0 and at negative integers, in each axis.
    const float eps = 1e-4f;
    // Negative borders matter because a cell index cut toward zero rather than floored puts -0.5
    // and 0.5 in the same cell.
    for (float border : {0.0f, -1.0f, -7.0f, 3.0f}) {
        const float y = 0.37f, z = -0.61f;
        EXPECT_NEAR(gradientNoise3d(border - eps, y, z), gradientNoise3d(border + eps, y, z), 1e-3f);
        EXPECT_NEAR(gradientNoise3d(y, border - eps, z), gradientNoise3d(y, border + eps, z), 1e-3f);
        EXPECT_NEAR(gradientNoise3d(y, z, border - eps), gradientNoise3d(y, z, border + eps), 1e-3f);
    }
    float lo = 0.0f, hi = 0.0f;
    for (float a = -4.0f; a < 4.0f; a += 0.173f)
        for (float b = -4.0f; b < 4.0f; b += 0.219f) {
            const float n = gradientNoise3d(a, b, 0.5f * a - b);
            lo = std::fmin(lo, n);
            hi = std::fmax(hi, n);
        }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, -0.2f);  // not flat
    EXPECT_GT(hi, 0.2f);
}
