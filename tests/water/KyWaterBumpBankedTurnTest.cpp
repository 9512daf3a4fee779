/*
 * Checks two wave shapes that stand still, a straight bump and a banked turn, against heights
 * worked out by hand. The waves are built directly from their records and sampled point by point,
 * without a manager or ticks. Heights are read through the render path, the physics path or both.
 * On and beyond the borders the result must be exactly zero, so those cases allow no tolerance.
 */
#include "KyWaterBankedTurnWave.h"
#include "KyWaterBumpWave.h"
#include "KyWaterFlatCourse.h"

#include "KyWaterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Runs the physics path for a single vertex. Each call also checks that the surface has no
// vertical speed, as these shapes do not move.
float physicsHeight(const KyWaterWave& w, float x, float y) {
    KyWaterPhysicsVertex v;
    v.position = {x, y, 0};
    KyWaterSurfaceDataParams p;
    p.vertCount = 1;
    p.verts = &v;
    p.stride = sizeof v;
    w.getSurfaceData(p);
    EXPECT_EQ(v.velocity.z, 0.0f);
    return v.height;
}
KyWaterBankedTurnWaveDesc turn(float ratio) {
    KyWaterBankedTurnWaveDesc d;
    d.innerRadius = 10.0f;
    d.outerRadius = 20.0f;
    d.height = 2.0f;
    d.angularSize = 3.1415927f / 2.0f;  // alpha = pi/4 about +Y
    d.angularDecayRatio = ratio;
    return d;
}
}  // namespace

// Half the sizes are 10 and 5, so the edges lie at x = ±10 and y = ±5. At y = 2.5, half way to the
// side, half of the 1.5 is left.
TEST(KyWaterBumpWave, CrestOnTheCentreLineNothingAtTheEdges) {
    KyWaterBumpWaveDesc d;
    d.sizeX = 20.0f;
    d.sizeY = 10.0f;
    d.maxHeight = 1.5f;
    d.lateralDecayRatio = 0.5f;
    KyWaterBumpWave w(d);
    struct Case {
        float x, y, h, tol;
    } cases[] = {{0, 0, 1.5f, 1e-6f}, {0, 5, 0, 0}, {0, -5, 0, 0}, {10, 0, 0, 0}, {-10, 0, 0, 0}, {0, 2.5f, 0.75f, 2e-4f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(evalWaveRender(w, c.x, c.y).height, c.h, c.tol) << c.x << "," << c.y;
        EXPECT_NEAR(physicsHeight(w, c.x, c.y), c.h, c.tol) << c.x << "," << c.y;
    }
    const KyWaterRenderVertex side = evalWaveRender(w, 0, 2.5f);
    EXPECT_LT(side.dHdy, 0.0f);  // falling away from the crest
}

// The band runs from radius 10 to 20 with its crest at 15; 12.5 is half way up and gives half the
// height of 2.
TEST(KyWaterBankedTurnWave, ProfileOnTheMiddleDirectionAndItsEdges) {
    KyWaterBankedTurnWave w(turn(0.5f));
    EXPECT_NEAR(evalWaveRender(w, 0, 15).height, 2.0f, 1e-5f);
    EXPECT_NEAR(evalWaveRender(w, 0, 12.5f).height, 1.0f, 2e-3f);
    for (auto [x, y] : {std::pair{0.0f, 10.0f}, std::pair{0.0f, 5.0f}, std::pair{0.0f, 20.0f}, std::pair{0.0f, 25.0f},
                        std::pair{15.0f * 0.70710677f + 0.01f, 15.0f * 0.70710677f - 0.01f}, std::pair{15.0f, 0.0f},
                        std::pair{0.0f, -15.0f}})
        EXPECT_EQ(evalWaveRender(w, x, y).height, 0.0f) << x << "," << y;
    // A hard angular edge with ratio 1: full profile just inside alpha.
    KyWaterBankedTurnWave hard(turn(1.0f));
    // 0.78 rad is just short of pi / 4 = 0.7854.
    EXPECT_NEAR(physicsHeight(hard, -15.0f * std::sin(0.78f), 15.0f * std::cos(0.78f)), 2.0f, 1e-4f);
}

TEST(KyWaterBankedTurnWave, DegenerateRecordsStayFinite) {
    KyWaterBankedTurnWaveDesc same = turn(0.5f);
    // A band of zero width, sampled right on its only radius.
    same.innerRadius = same.outerRadius;
    KyWaterBankedTurnWave equal(same);
    EXPECT_EQ(evalWaveRender(equal, 0, 20).height, 0.0f);
    KyWaterBankedTurnWave negative(turn(-0.5f));
    for (float y : {12.0f, 15.0f, 18.0f}) {
        const KyWaterRenderVertex v = evalWaveRender(negative, 0, y);
        EXPECT_TRUE(std::isfinite(v.height) && std::isfinite(v.dHdx) && std::isfinite(v.dHdy)) << y;
    }
    EXPECT_NEAR(evalWaveRender(negative, 0, 15).height, 2.0f, 1e-5f);
}
