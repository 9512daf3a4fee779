/*
 * Samples the directional wave and the directional flow wave at chosen points and compares them
 * with values worked out by hand. Most tests build a wave straight from a record and never tick
 * it, so they see it at time zero. The last one uses the flat course, because binding to water,
 * keeping time and removal need a manager. Positions are mostly given in a square of half size 1,
 * where a coordinate is also the relative distance to the edge.
 */
#include "KyWaterDirectionalFlowWave.h"
#include "KyWaterDirectionalWave.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// 2 x 2 m square (|l| = coordinate), A 1, one wavelength per half.
KyWaterDirectionalWaveDesc unitDesc(float ratio) {
    // Callers change single fields of the result; the one ratio is used for both directions.
    KyWaterDirectionalWaveDesc d;
    d.sizeX = 2.0f;
    d.sizeY = 2.0f;
    d.maxHeight = 1.0f;
    d.frequency = 1.0f;
    d.waveNumber = 0.25f;  // crest (phase pi/2) at ly = 1: the sine rises across the square
    d.lateralDecayRatio = ratio;
    d.longitudinalDecayRatio = ratio;
    return d;
}
}  // namespace

// Up to the ratio the amplitude is full, and from there a raised cosine takes it to zero at the
// border. At |lx| = 0.75 with ratio 0.5 the fade is half done: 0.7071 * 0.5 = 0.354. Both the
// physics and the render path must agree on this.
TEST(KyWaterDirectionalWave, BorderUntouchedFullAmplitudeUpToTheRatioHardEdgeAtOne) {
    KyWaterDirectionalWave wave(unitDesc(0.5f));
    // ly = 0.5 gives phase 2pi*0.125 = pi/4.
    const float atRatio = std::sin(3.1415927f / 4.0f);
    struct Case {
        float x, y, height, tol;
    } cases[] = {
        {1.0f, 0.5f, 0.0f, 0.0f}, {-1.0f, 0.5f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}, {0.2f, -1.0f, 0.0f, 0.0f},
        {0.5f, 0.5f, atRatio, 2e-4f},  // |lx| at the lateral ratio: no fade yet
        {0.75f, 0.5f, atRatio * 0.5f, 2e-4f},  // half way down the raised cosine
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(evalWavePhysics(wave, c.x, c.y).height, c.height, c.tol) << c.x << "," << c.y;
        EXPECT_NEAR(evalWaveRender(wave, c.x, c.y).height, c.height, c.tol) << c.x << "," << c.y;
    }
    KyWaterDirectionalWave hard(unitDesc(1.0f));
    // With a ratio of 1 there is no room for a fade, so 0.99 still has the full height.
    EXPECT_NEAR(evalWavePhysics(hard, 0.99f, 0.5f).height, atRatio, 2e-4f);
}

TEST(KyWaterDirectionalWave, CentreStartsAtZeroFallingAtTwoPiFA) {
    KyWaterDirectionalWaveDesc d = unitDesc(0.5f);
    d.maxHeight = 0.5f;
    d.frequency = 0.25f;
    KyWaterDirectionalWave wave(d);
    const KyWaterPhysicsVertex v = evalWavePhysics(wave, 0.0f, 0.0f);
    EXPECT_NEAR(v.height, 0.0f, 1e-6f);
    // -2 pi * 0.25 * 0.5 = -0.785: the phase runs so that the centre sinks first.
    EXPECT_NEAR(v.velocity.z, -2.0f * 3.1415927f * 0.25f * 0.5f, 1e-4f);
    EXPECT_EQ(v.velocity.x, 0.0f);
}

// Rotation and offset are set so that slopes turned wrongly back into world space would show.
TEST(KyWaterDirectionalWave, SlopesMatchFiniteDifferencesInsideTheFlatPart) {
    KyWaterDirectionalWaveDesc d = unitDesc(0.9f);
    d.sizeX = 40.0f;
    d.sizeY = 80.0f;
    d.rotationZ = 0.6f;
    d.position = {5.0f, -3.0f, 0.0f};
    d.waveNumber = 2.0f;
    KyWaterDirectionalWave wave(d);
    const float h = 1e-2f;
    // The centre and a point about 6.4 m away. With half sizes 20 and 40 and ratio 0.9 both lie
    // inside the full amplitude, where the fade adds no slope of its own.
    for (auto [x, y] : {std::pair{5.0f, -3.0f}, std::pair{9.0f, 2.0f}}) {
        const KyWaterRenderVertex v = evalWaveRender(wave, x, y);
        const float ddx = (evalWaveRender(wave, x + h, y).height - evalWaveRender(wave, x - h, y).height) / (2 * h);
        const float ddy = (evalWaveRender(wave, x, y + h).height - evalWaveRender(wave, x, y - h).height) / (2 * h);
        EXPECT_NEAR(v.dHdx, ddx, 5e-3f);
        EXPECT_NEAR(v.dHdy, ddy, 5e-3f);
        EXPECT_EQ(v.foam, 0.0f);
    }
}

// With both ratios at zero the fade starts at the centre and is a plain product of two linear
// ramps. At (0.5, -0.25) the weight is 0.5 * 0.75 = 0.375, so the flow is (0.375, 1.875, -0.75).
// Only velocity is added; heights and slopes stay zero.
TEST(KyWaterDirectionalFlowWave, RatiosZeroFadeLinearlyAndRenderLayoutIsLeftAlone) {
    KyWaterDirectionalFlowWaveDesc d;
    d.sizeX = 2.0f;
    d.sizeY = 2.0f;
    d.flowVelocity = {1.0f, 5.0f, -2.0f};
    KyWaterDirectionalFlowWave wave(d);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, std::pair{0.5f, -0.25f}, std::pair{-0.9f, 0.9f}}) {
        const KyWaterPhysicsVertex v = evalWavePhysics(wave, x, y);
        const float w = (1 - std::fabs(x)) * (1 - std::fabs(y));
        EXPECT_NEAR(v.velocity.x, w * 1.0f, 1e-5f);
        EXPECT_NEAR(v.velocity.y, w * 5.0f, 1e-5f);
        EXPECT_NEAR(v.velocity.z, w * -2.0f, 1e-5f);
        EXPECT_EQ(v.height, 0.0f);
        const KyWaterRenderVertex r = evalWaveRender(wave, x, y);
        EXPECT_EQ(r.height, 0.0f);
        EXPECT_EQ(r.dHdx, 0.0f);
        EXPECT_EQ(r.dHdy, 0.0f);
    }
    EXPECT_EQ(evalWavePhysics(wave, 1.0f, 0.0f).velocity.y, 0.0f);
}

// A quarter turn swaps the half sizes 1 and 2, so the box is 10 ± 2 in x and ± 1 in y. In z it is
// the position of 1 plus and minus the maximum height of 1.
TEST(KyWaterDirectionalWave, BoundsOfATurnedRectangleAndAnEmptyOneAddsNothing) {
    KyWaterDirectionalWaveDesc d = unitDesc(0.5f);
    d.sizeX = 2.0f;
    d.sizeY = 4.0f;
    d.rotationZ = 3.1415927f / 2.0f;
    d.position = {10.0f, 0.0f, 1.0f};
    KyWaterDirectionalWave wave(d);
    EXPECT_NEAR(wave.boundsMin.x, 8.0f, 1e-5f);
    EXPECT_NEAR(wave.boundsMax.x, 12.0f, 1e-5f);
    EXPECT_NEAR(wave.boundsMin.y, -1.0f, 1e-5f);
    EXPECT_NEAR(wave.boundsMax.y, 1.0f, 1e-5f);
    EXPECT_EQ(wave.boundsMin.z, 0.0f);
    EXPECT_EQ(wave.boundsMax.z, 2.0f);
    EXPECT_NEAR(wave.radius, std::sqrt(5.0f), 1e-6f);
    // A width of zero must not let a division spoil the result, even at the centre.
    d.sizeX = 0.0f;
    KyWaterDirectionalWave empty(d);
    const KyWaterPhysicsVertex v = evalWavePhysics(empty, 10.0f, 0.0f);
    EXPECT_EQ(v.height, 0.0f);
    EXPECT_TRUE(std::isfinite(v.velocity.z));
}

// Modify finds the covered water anew each time: off the course no binding is left, and back on it
// the wave is bound again. Its clock runs on through both.
TEST(KyWaterDirectionalWave, ModifyRebindsAndKeepsTimeThenEndsWhenOnlyTheManagerHoldsIt) {
    KyWaterFlatCourse course;
    KyWaterDirectionalWave* swell = course.swell;
    course.water->tick(0.5f);
    KyWaterDirectionalWaveDesc d = KyWaterFlatCourse::swellDesc();
    d.position = {2000.0f, 0.0f, 0.0f};  // off the course
    swell->modify(d);
    EXPECT_EQ(swell->bindings, nullptr);
    EXPECT_FLOAT_EQ(swell->getTime(), 0.5f);
    swell->modify(KyWaterFlatCourse::swellDesc());
    EXPECT_NE(swell->bindings, nullptr);
    // Held by the manager alone: removed at the next tick.
    course.swell = nullptr;
    // Drops the course's reference, whose pointer was cleared just before so that the course
    // cannot use it again. After the tick swell must not be read.
    swell->removeRef();
    course.water->tick(0.25f);
    EXPECT_EQ(course.water->getWaveCount(), 0);
}
