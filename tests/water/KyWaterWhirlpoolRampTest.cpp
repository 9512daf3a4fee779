/*
 * Samples whirlpool and ramp waves one vertex at a time and compares the result with values worked
 * out from their descriptors. Both vertex layouts go through one helper, which hands a single
 * vertex to getSurfaceData and returns what was written. Most waves stand alone, without a
 * manager. One ramp is created on a course with a second surface, to show which surfaces a wave
 * binds to.
 */
#include "KyWaterFlatCourse.h"
#include "KyWaterRampWave.h"
#include "KyWaterWhirlpoolWave.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Takes the vertex by value and lets getSurfaceData write into that copy, so each call starts from
// a fresh vertex.
template <typename V> V evalAt(const KyWaterWave& w, V v) {
    KyWaterSurfaceDataParams p;
    p.vertCount = 1;
    p.verts = &v;
    p.stride = sizeof v;
    // Must agree with V, because the wave gets just an address and a stride and this flag tells it
    // which layout to write.
    p.renderLayout = std::is_same_v<V, KyWaterRenderVertex> ? 1 : 0;
    w.getSurfaceData(p);
    return v;
}
KyWaterRenderVertex render(const KyWaterWave& w, float x, float y) { return evalAt(w, KyWaterRenderVertex{x, y}); }
KyWaterPhysicsVertex physics(const KyWaterWave& w, float x, float y) {
    KyWaterPhysicsVertex v;
    v.position = {x, y, 0};
    return evalAt(w, v);
}
bool finite(const KyWaterPhysicsVertex& v) {
    return std::isfinite(v.height) && std::isfinite(v.velocity.x) && std::isfinite(v.velocity.y) &&
           std::isfinite(v.velocity.z);
}
bool finite(const KyWaterRenderVertex& v) {
    return std::isfinite(v.height) && std::isfinite(v.dHdx) && std::isfinite(v.dHdy) && std::isfinite(v.foam);
}
KyWaterWhirlpoolWaveDesc whirlpool(float ro, float ri) {
    KyWaterWhirlpoolWaveDesc d;
    d.outerRadius = ro;
    d.innerRadius = ri;
    d.depth = 10.0f;
    d.angularSpeed = 3.0f;
    d.linearSpeed = 2.0f;
    d.foaminess = 0.7f;
    return d;
}
// Half the length is 10 m, so ly is y / 10. The height runs from -2 to 2 m, half of size.z either
// way.
KyWaterRampWaveDesc ramp(float t) {
    KyWaterRampWaveDesc d;
    d.size = {10.0f, 20.0f, 4.0f};
    d.transitionRatio = t;
    d.flowSpeed = 1.0f;
    return d;
}
}  // namespace

TEST(KyWaterWhirlpoolWave, FunnelFromBottomToRimWithFoamAndSwirl) {
    KyWaterWhirlpoolWave w(whirlpool(20, 5));
    EXPECT_EQ(render(w, 0, 0).height, -10.0f);
    EXPECT_FLOAT_EQ(render(w, 0, 0).foam, 0.7f);
    EXPECT_EQ(render(w, 20, 0).height, 0.0f);
    EXPECT_EQ(render(w, 0, -25).height, 0.0f);
    // Just inside the rim the funnel must already be almost level with the untouched water, so
    // that no step or foam edge shows there.
    const KyWaterRenderVertex rim = render(w, 19.9999f, 0);
    EXPECT_NEAR(rim.height, 0.0f, 1e-3f);
    EXPECT_NEAR(rim.foam, 0.0f, 1e-4f);
    // On the wall at s = 0.25: -D + D * 0.5, rising outwards.
    const KyWaterRenderVertex wall = render(w, 8.75f, 0);
    EXPECT_NEAR(wall.height, -5.0f, 1e-4f);
    EXPECT_GT(wall.dHdx, 0.0f);
    // On the Y axis the swirl lies along x and the inflow along y, so each sign can be checked by
    // itself.
    const KyWaterPhysicsVertex flow = physics(w, 0, 8.75f);
    EXPECT_LT(flow.velocity.x, 0.0f);  // anticlockwise: at +Y the swirl runs towards -X
    EXPECT_LT(flow.velocity.y, 0.0f);  // inwards
    EXPECT_LT(flow.velocity.z, 0.0f);  // and down
    EXPECT_EQ(w.radius, 20.0f);
    EXPECT_EQ(w.boundsMin.z, -10.0f);
}

TEST(KyWaterWhirlpoolWave, DegenerateRecordsStayFinite) {
    // Equal radii leave a wall of zero width. The wave then adds nothing, even at a point inside
    // the inner radius.
    KyWaterWhirlpoolWave same(whirlpool(5, 5));
    EXPECT_EQ(render(same, 1, 0).height, 0.0f);
    EXPECT_TRUE(finite(physics(same, 5, 0)));
    // Ri so large that the 2^-23 guard vanishes: q is 0 on the inner edge.
    KyWaterWhirlpoolWave big(whirlpool(4.0e6f, 2.0e6f));
    // Floats near 2.0e6 are 0.125 apart, so adding 2^-23 there changes nothing. The other two
    // samples are the edge plus 2 and 8 such steps.
    for (float x : {2.0e6f, 2.0e6f + 0.25f, 2.0e6f + 1.0f}) {
        EXPECT_TRUE(finite(render(big, x, 0))) << x;
        EXPECT_TRUE(finite(physics(big, x, 0))) << x;
    }
}

TEST(KyWaterRampWave, HalfTransitionValuesAndCentreBinding) {
    KyWaterRampWave w(ramp(0.5f));
    EXPECT_FLOAT_EQ(w.getEaseFactor(), 1.3333334f);
    // This is the ease factor times the half height of 2, per unit of ly. At ly 0.25 it gives the
    // 0.6666667 checked next.
    EXPECT_FLOAT_EQ(w.getMiddleSlope(), 2.6666667f);
    EXPECT_NEAR(render(w, 0, 2.5f).height, 0.6666667f, 1e-6f);  // ly 0.25
    EXPECT_NEAR(render(w, 0, 10).height, 2.0f, 1e-6f);          // level high end
    EXPECT_NEAR(render(w, 0, 10).dHdy, 0.0f, 1e-6f);
    // Height and slope continuous where the end begins (ly 0.5).
    const KyWaterRenderVertex a = render(w, 0, 4.999f), b = render(w, 0, 5.001f);
    EXPECT_NEAR(a.height, b.height, 1e-3f);
    EXPECT_NEAR(a.dHdy, b.dHdy, 1e-3f);
    EXPECT_LT(physics(w, 0, 0).velocity.y, 0.0f);  // down the slope
    EXPECT_TRUE(w.bindsAtCenter());

    KyWaterFlatCourse course;
    KyWaterSurfaceDesc off = KyWaterFlatCourse::surfaceDesc();
    off.position = {0, 2000, 0};
    off.sizeXLog2 = off.sizeYLog2 = 4;
    KyWaterSurface* other = course.water->createSurface(off, nullptr);
    KyWaterRampWaveDesc d = ramp(0.5f);
    // Half of 5000 m reaches y 2500, past the other surface's position at y 2000. Binding by
    // overlap would therefore give two bindings instead of one.
    d.size = {10.0f, 5000.0f, 4.0f};  // reaches the other surface, centre only on the course
    KyWaterRampWave* bound = course.water->createRampWave(d);
    int bindings = 0;
    for (const KyWaterPoolNode* n = bound->bindings; n; n = n->next) ++bindings;
    EXPECT_EQ(bindings, 1);
    // The test's reference keeps the ramp valid until it has left the manager.
    course.water->removeWave(bound);
    bound->removeRef();
    other->removeRef();
}

TEST(KyWaterRampWave, FullTransitionIsOneSCurveAndZeroTransitionAddsNothing) {
    KyWaterRampWave w(ramp(1.0f));
    EXPECT_NEAR(render(w, 0, -10).height, -2.0f, 1e-6f);
    EXPECT_NEAR(render(w, 0, 10).height, 2.0f, 1e-6f);
    EXPECT_NEAR(render(w, 0, 0).height, 0.0f, 1e-6f);
    // The mean slope is 4 m over 20 m, or 0.2. With easing over the whole length the middle is
    // twice as steep.
    EXPECT_NEAR(render(w, 0, 0).dHdy, 4.0f / 10.0f, 1e-5f);  // size.z per unit of ly, over the half-length
    KyWaterRampWave flat(ramp(0.0f));
    // Covers a point outside the ramp's length as well as two inside it. Zero transition gives no
    // height at all, not a straight ramp.
    for (float y : {-30.0f, 0.0f, 9.0f}) {
        EXPECT_EQ(render(flat, 0, y).height, 0.0f);
        EXPECT_TRUE(finite(physics(flat, 0, y)));
    }
}
