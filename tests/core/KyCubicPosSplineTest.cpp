/*
 * Checks a position spline that passes through timed keys: keys are added, build() solves a second
 * derivative for each key and axis, and the evaluators then read position and velocity from them.
 * The tests compare results with curves that can be worked out by hand, covering natural ends,
 * zero end slopes, times outside the keys and very long splines. Evaluation needs a successful
 * build(), which in turn needs at least two keys.
 */
#include "KyCubicPosSpline.h"
#include "KyExpectVecNear.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(KyCubicPosSpline, NeedsTwoKeys) {
    KyCubicPosSpline s;
    EXPECT_FALSE(s.build(false, false));
    s.addKey(KyVector3(1, 2, 3), 0.0f);
    // A marker value: if the refused build() wrote to the key anyway, the 42 would be gone.
    s.keys()[0].secondDerivative[0] = 42.0f;
    EXPECT_FALSE(s.build(false, false));
    EXPECT_FALSE(s.isBuilt());
    EXPECT_EQ(s.keys()[0].secondDerivative[0], 42.0f);  // untouched
}

TEST(KyCubicPosSpline, TwoNaturalKeysAreAStraightLine) {
    KyCubicPosSpline s;
    s.addKey(KyVector3(0, 0, 0), 1.0f);
    s.addKey(KyVector3(4, -2, 6), 3.0f);
    ASSERT_TRUE(s.build(false, false));
    EXPECT_TRUE(s.isBuilt());
    for (const auto& k : s.keys())
        for (float d : k.secondDerivative) EXPECT_EQ(d, 0.0f);
    // The keys are 2 time units apart, so t = 2 lies halfway at (2, -1, 3). The slope is (4, -2,
    // 6) / 2 = (2, -1, 3) per unit, and the second argument scales the velocity by 3.
    for (float t : {1.25f, 2.0f, 2.9f}) {
        KyVector3 p, v;
        s.getPositionAndVelocity(t, 3.0f, p, v);
        expectVecNear(p, KyVector3(4, -2, 6) * ((t - 1.0f) / 2.0f), 1e-6f);
        expectVecNear(v, KyVector3(2, -1, 3) * 3.0f, 1e-5f);
        // Zero tolerance: both entry points must give the very same position, not just a close
        // one.
        expectVecNear(s.getPositionAtTime(t), p, 0);
    }
    s.clear();
    EXPECT_FALSE(s.isBuilt());
    EXPECT_EQ(s.keys().size(), 0);
}

TEST(KyCubicPosSpline, NaturalSplineSecondDerivatives) {
    // Through (0, 0), (1, 1), (2, 0) with natural ends the middle second
    // derivative is -3.
    KyCubicPosSpline s;
    // With unit spacing the middle equation is M0 + 4*M1 + M2 = 6*((0 - 1) - (1 - 0)) = -12.
    // Natural ends make M0 and M2 zero, so M1 = -3. At t = 0.5 the chord gives 0.5 and the cubic
    // term adds 0.375 * 3 / 6 = 0.1875, hence 0.6875.
    s.addKey(KyVector3(0, 0, 0), 0.0f);
    s.addKey(KyVector3(1, 1, 0), 1.0f);
    s.addKey(KyVector3(2, 0, 0), 2.0f);
    ASSERT_TRUE(s.build(false, false));
    EXPECT_NEAR(s.keys()[0].secondDerivative[1], 0.0f, 1e-6f);
    EXPECT_NEAR(s.keys()[1].secondDerivative[1], -3.0f, 1e-6f);
    EXPECT_NEAR(s.keys()[2].secondDerivative[1], 0.0f, 1e-6f);
    expectVecNear(s.getPositionAtTime(0.5f), KyVector3(0.5f, 0.6875f, 0), 1e-6f);
}

TEST(KyCubicPosSpline, ZeroEndSlopesAndKeyLookup) {
    KyCubicPosSpline s;
    for (int i = 0; i < 3; ++i) s.addKey(KyVector3(float(i), 0, 0), float(i));
    ASSERT_TRUE(s.build(true, true));
    KyVector3 p, v;
    s.evaluatePositionAndVelocity(0, 1, 0.0f, 1.0f, p, v);
    expectVecNear(v, KyVector3(0, 0, 0), 1e-6f);
    s.evaluatePositionAndVelocity(1, 2, 2.0f, 1.0f, p, v);
    expectVecNear(v, KyVector3(0, 0, 0), 1e-6f);

    struct Case {
        float t;
        KyVector3 p;
        bool still;
    };
    // Times before the first key or after the last hold the end position with exactly zero
    // velocity: t = 5 gives the key at 2.
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, true}, {0.0f, {0, 0, 0}, true}, {1.0f, {1, 0, 0}, false},
        {2.0f, {2, 0, 0}, true},  {5.0f, {2, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectVecNear(s.getPositionAtTime(c.t), c.p, 1e-6f);
        s.getPositionAndVelocity(c.t, 1.0f, p, v);
        expectVecNear(p, c.p, 1e-6f);
        if (c.still) {
            EXPECT_EQ(v, KyVector3(0, 0, 0));
        }
    }
}

TEST(KyCubicPosSpline, NaturalThresholdIs9_9e29) {
    // Returns the x second derivative at the first key for a given start slope. The end slope is
    // FLT_MAX on each axis, which selects a natural end there.
    auto startCurvature = [](float slope) {
        KyCubicPosSpline s;
        s.addKey(KyVector3(0, 0, 0), 0.0f);
        s.addKey(KyVector3(1, 1, 1), 1.0f);
        s.addKey(KyVector3(3, 0, 2), 2.0f);
        s.build(KyVector3(slope, 0, 0), KyVector3(FLT_MAX, FLT_MAX, FLT_MAX));
        return s.keys()[0].secondDerivative[0];
    };
    EXPECT_EQ(startCurvature(1e30f), 0.0f);
    EXPECT_EQ(startCurvature(FLT_MAX), 0.0f);
    // Below the threshold a slope is taken literally and bends the curve at the first key. Zero is
    // such a slope too: it means a flat start, not a natural one.
    EXPECT_NE(startCurvature(1e29f), 0.0f);
    EXPECT_NE(startCurvature(0.0f), 0.0f);
}

TEST(KyCubicPosSpline, ManyKeysBuildPastTheScratchBlock) {
    // 16 bytes per key: 16384 keys fill the 256 KB scratch block exactly;
    // longer splines must neither fail nor overrun it.
    for (int n : {16384, 16385, 40000}) {
        SCOPED_TRACE(n);
        KyCubicPosSpline s;
        s.keys().reserve(n);
        // The keys lie on a straight line, so the exact second derivatives are zero whatever the
        // length, and damaged scratch data would show up as curvature.
        for (int i = 0; i < n; ++i) s.addKey(KyVector3(float(i) * 2.0f, 1.0f, -float(i)), float(i));
        ASSERT_TRUE(s.build(false, false));
        for (int i = 0; i < n; i += 997)
            for (float d : s.keys()[i].secondDerivative) ASSERT_NEAR(d, 0.0f, 1e-2f);
        // n - 1.5 is the middle of the last segment, where x = 2 * (n - 1.5) = 2n - 3 and z = 1.5
        // - n.
        expectVecNear(s.getPositionAtTime(float(n) - 1.5f), KyVector3(float(n) * 2.0f - 3.0f, 1.0f, 1.5f - float(n)),
                      0.05f);
    }
}
