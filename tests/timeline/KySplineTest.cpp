// Position and rotation splines: where the segments run, velocity
// continuity with uneven times, the made-up ends, walking by distance, the
// hemisphere flip, and samples at equal times.
#include "KyExpectVecNear.h"
#include "KyPosSpline.h"
#include "KyRotSpline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using S = KyPosSpline::Sample;
bool finiteVec(const KyVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

TEST(KyPosSpline, FourSamplesGiveOneSegmentThroughTheInnerTwo) {
    // The outer two samples only shape the curve and are not on its path, so it runs from time 1
    // to time 2.
    const S samples[] = {{{0, 0, 0}, 0.0f}, {{1, 1, 0}, 1.0f}, {{2, 0, 0}, 2.0f}, {{3, 5, 0}, 3.0f}};
    KyPosSpline spline;
    // Three samples are too few for a segment, so the build is refused and the spline stays
    // unbuilt.
    EXPECT_FALSE(spline.build(samples, 3));
    EXPECT_FALSE(spline.isBuilt());
    ASSERT_TRUE(spline.build(samples, 4));
    ASSERT_EQ(spline.getSegmentCount(), 1);
    expectVecNear(spline.getPositionAtTime(1.0f), {1, 1, 0}, 1e-6f);
    expectVecNear(spline.getPositionAtTime(2.0f), {2, 0, 0}, 1e-5f);
    expectVecNear(spline.getPositionAtTime(0.0f), {1, 1, 0}, 1e-6f);  // clamped, never sample 0
    expectVecNear(spline.getPositionAtTime(3.0f), {2, 0, 0}, 1e-5f);
    // A failed build leaves the spline as it was.
    EXPECT_FALSE(spline.build(samples, 2));
    EXPECT_EQ(spline.getSegmentCount(), 1);
}

TEST(KyPosSpline, EvenCollinearSamplesMoveAtUnitSpeed) {
    const S samples[] = {{{0, 0, 0}, 0.0f}, {{1, 0, 0}, 1.0f}, {{2, 0, 0}, 2.0f}, {{3, 0, 0}, 3.0f}, {{4, 0, 0}, 4.0f}};
    KyPosSpline spline;
    ASSERT_TRUE(spline.build(samples, 5));
    for (float t : {1.25f, 1.5f, 2.75f}) {
        KyVector3 p, v;
        // Five samples give two segments, from 1 to 2 and from 2 to 3. The caller has to pick the
        // segment that covers the time.
        spline.evaluateSegment(t < 2.0f ? 0 : 1, t, 1.0f, p, v);
        expectVecNear(p, {t, 0, 0}, 1e-5f);
        expectVecNear(v, {1, 0, 0}, 1e-5f);
    }
    // The path runs from x 1 to x 3, since the outer samples are not part of it.
    EXPECT_NEAR(spline.getTotalLength(), 2.0f, 1e-5f);
    int32_t segment;
    float u;
    spline.findDistance(0.0f, segment, u);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(u, 0.0f);
    // A distance past the end is clamped to the end of the last segment and does not run on or
    // fail.
    spline.findDistance(99.0f, segment, u);
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(u, 1.0f);
    // Distance counts from the start of the path at x 1, so 1.5 along it is x 2.5.
    expectVecNear(spline.getPositionAtDistance(1.5f), {2.5f, 0, 0}, 1e-4f);
}

TEST(KyPosSpline, UnevenTimesKeepTheVelocityContinuous) {
    const S samples[] = {{{0, 0, 0}, 0.0f}, {{2, 1, 0}, 0.5f}, {{3, 4, 1}, 2.0f}, {{7, 2, 0}, 2.3f}, {{8, 8, 8}, 4.0f}};
    KyPosSpline spline;
    ASSERT_TRUE(spline.build(samples, 5));
    KyVector3 p0, v0, p1, v1;
    // Both segments are evaluated at time 2, where the first ends and the second begins. The
    // sample there is approached over 1.5 s and left over 0.3 s, so tangents that ignored the
    // times would make the speed jump.
    spline.evaluateSegment(0, 2.0f, 1.0f, p0, v0);
    spline.evaluateSegment(1, 2.0f, 1.0f, p1, v1);
    expectVecNear(p0, p1, 1e-5f);
    expectVecNear(v0, v1, 1e-4f);
    // The velocity at a sample is that of the straight line between its neighbours: (5, 1, 0) over
    // 1.8 s, about (2.78, 0.56, 0).
    expectVecNear(v0, (samples[3].position - samples[1].position) / (samples[3].time - samples[1].time), 1e-4f);
}

TEST(KyPosSpline, ZeroEndsStartAndStopAtRest) {
    // The empty first and last entries are room for the ends that buildWithEnds makes up, so the
    // path covers all three real samples. The array cannot be const for that reason.
    S samples[] = {{}, {{0, 0, 0}, 0.0f}, {{4, 2, 0}, 1.0f}, {{8, 0, 0}, 3.0f}, {}};
    KyPosSpline spline;
    ASSERT_TRUE(spline.buildWithEnds(samples, 5, true, true));
    KyVector3 p, v;
    spline.evaluateSegment(0, 0.0f, 1.0f, p, v);
    expectVecNear(v, {0, 0, 0}, 1e-5f);
    spline.evaluateSegment(1, 3.0f, 1.0f, p, v);
    expectVecNear(v, {0, 0, 0}, 1e-5f);
    expectVecNear(p, {8, 0, 0}, 1e-5f);
}

TEST(KyPosSpline, SamplesAtEqualTimesGiveTheLaterSampleAndNoInfinities) {
    // Three samples share the time 1, so two of the three segments have zero length.
    S samples[] = {{}, {{0, 0, 0}, 0.0f}, {{1, 0, 0}, 1.0f}, {{2, 0, 0}, 1.0f}, {{3, 0, 0}, 1.0f}, {}};
    KyPosSpline spline;
    ASSERT_TRUE(spline.buildWithEnds(samples, 6, false, false));
    // Each segment is also evaluated at times well outside its own range, where a division by its
    // zero length would show up.
    for (int32_t i = 0; i < spline.getSegmentCount(); ++i)
        for (float t = -0.5f; t <= 1.5f; t += 0.25f) {
            KyVector3 p, v;
            spline.evaluateSegment(i, t, 1.0f, p, v);
            ASSERT_TRUE(finiteVec(p) && finiteVec(v)) << i << " at " << t;
        }
    KyVector3 p, v;
    spline.evaluateSegment(1, 1.0f, 1.0f, p, v);  // zero length: the later sample, at rest
    expectVecNear(p, {2, 0, 0}, 1e-6f);
    EXPECT_EQ(v, KyVector3());
    EXPECT_TRUE(std::isfinite(spline.getTotalLength()));
    EXPECT_TRUE(finiteVec(spline.getPositionAtDistance(1.5f)));
}

TEST(KyRotSpline, FlipsNegatedSamplesAndTurnsTheShortWay) {
    const float s = std::sqrt(0.5f);
    // The second sample is the first one negated, which is the same rotation. build flips it in
    // place, so the caller's array is changed and cannot be const.
    KyRotSpline::Sample samples[] = {
        {{0, 0, 0, 1}, 0.0f}, {{0, 0, 0, -1}, 1.0f}, {{0, 0, s, s}, 2.0f}, {{0, 0, 1, 0}, 3.0f}};
    KyRotSpline spline;
    ASSERT_TRUE(spline.build(samples, 4));
    EXPECT_EQ(samples[1].rotation.w, 1.0f);  // flipped into the first sample's hemisphere
    const KyQuaternion start = spline.getRotationAtTime(1.0f);
    // Halfway through the only segment, which runs from no turn to 90 degrees about Z. On the
    // short way w stays between s, the cosine of 45 degrees, and 1. The long way would take it
    // below s.
    const KyQuaternion middle = spline.getRotationAtTime(1.5f);
    const KyQuaternion end = spline.getRotationAtTime(2.0f);
    EXPECT_NEAR(start.w, 1.0f, 1e-5f);
    EXPECT_NEAR(end.z, s, 1e-4f);
    // Between 0 and 90 degrees about Z, not round the long way.
    EXPECT_GT(middle.w, s - 1e-3f);
    EXPECT_GT(middle.z, 0.0f);
}

TEST(KyRotSpline, EqualTimesEvaluateToTheLaterRotation) {
    // The inner two samples are half a turn apart at the same time, so there is no interval to
    // interpolate over, and the later rotation has to be returned as it is.
    KyRotSpline::Sample samples[] = {{{0, 0, 0, 1}, 0.0f}, {{0, 0, 0, 1}, 1.0f}, {{0, 0, 1, 0}, 1.0f}, {{0, 0, 1, 0}, 1.0f}};
    KyRotSpline spline;
    ASSERT_TRUE(spline.build(samples, 4));
    const KyQuaternion q = spline.getRotationAtTime(1.0f);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
    EXPECT_NEAR(q.z, 1.0f, 1e-6f);
}
