/*
 * Steps expanding point waves and the endless kind through time and reads them at single points.
 * Some waves are ticked directly, others by the water of a flat course, whose wave count shows
 * when a wave has been let go: 1 means the course's own wave is alone. Front, expiry and height
 * all follow from the time ticked so far, so the sizes of the ticks are part of the checks.
 */
#include "KyPointWaveCallbackIF.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterInfinitePointWave.h"
#include "KyWaterPointWave.h"

#include "KyWaterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Gives up the creator's reference from inside the expiry callback. held is cleared first, so a
// second call would be counted but could not release twice.
struct Releaser final : KyPointWaveCallbackIF {
    int calls = 0;
    KyWaterPointWave* held = nullptr;
    void onPointWaveExpired(KyWaterPointWave* w) override {
        ++calls;
        if (w == held) {
            held = nullptr;
            w->removeRef();
        }
    }
};
}  // namespace

TEST(KyWaterPointWave, FrontArrivesAfterItsTravelTimeInsideRangeStartAtOnce) {
    KyWaterPointWave w{KyWaterPointWaveDesc{}};
    w.tick(0.05f);
    EXPECT_NE(evalWavePhysics(w, 0.5f, 0).height, 0.0f);  // inside R0
    EXPECT_EQ(evalWavePhysics(w, 11.0f, 0).height, 0.0f);  // front due at 1.0 s
    EXPECT_EQ(evalWaveRender(w, 11.0f, 0).foam, 0.0f);
    w.tick(0.95f);                            // age 1.0: not strictly past
    EXPECT_EQ(evalWavePhysics(w, 11.0f, 0).height, 0.0f);
    w.tick(0.05f);
    EXPECT_NE(evalWavePhysics(w, 11.0f, 0).height, 0.0f);
    EXPECT_EQ(evalWavePhysics(w, 20.0f, 0).height, 0.0f);
    // The centre: finite, no slope.
    const KyWaterRenderVertex c = evalWaveRender(w, 0, 0);
    EXPECT_EQ(c.dHdx, 0.0f);
    EXPECT_EQ(c.dHdy, 0.0f);
    EXPECT_TRUE(std::isfinite(c.height));
}

TEST(KyWaterPointWave, ExpiresOnceAfterItsLifetimeAndEndsWithOrWithoutCallback) {
    KyWaterFlatCourse course;
    Releaser owner;
    KyWaterPointWave* w = course.water->createPointWave(KyWaterPointWaveDesc{});
    owner.held = w;
    w->setCallback(&owner);
    EXPECT_FLOAT_EQ(w->getLifetime(), 6.9f);
    // 68 ticks of 0.1 make 6.8 s, short of the 6.9 s lifetime; the next tick of 0.2 passes it.
    for (int i = 0; i < 68; ++i) course.water->tick(0.1f);
    EXPECT_EQ(owner.calls, 0);
    EXPECT_EQ(course.water->getWaveCount(), 2);
    course.water->tick(0.2f);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(course.water->getWaveCount(), 1);  // released in the callback: gone in the same tick

    KyWaterPointWave* orphan = course.water->createPointWave(KyWaterPointWaveDesc{});
    orphan->removeRef();
    // With no callback and the creator gone, the wave still ends by itself; 80 ticks make 8 s.
    for (int i = 0; i < 80; ++i) course.water->tick(0.1f);
    EXPECT_EQ(course.water->getWaveCount(), 1);
}

TEST(KyWaterPointWave, DegenerateRecordsAddNothingAndExpire) {
    auto make = [](auto change) {
        KyWaterPointWaveDesc d;
        change(d);
        return d;
    };
    const KyWaterPointWaveDesc cases[] = {
        make([](KyWaterPointWaveDesc& d) { d.speed = 0; }), make([](KyWaterPointWaveDesc& d) { d.falloffTime = 0; }),
        make([](KyWaterPointWaveDesc& d) { d.magnitude = 0; }),
        make([](KyWaterPointWaveDesc& d) { d.rangeEnd = d.rangeStart; })};
    for (const KyWaterPointWaveDesc& d : cases) {
        KyWaterPointWave w(d);
        w.tick(0.5f);
        const KyWaterRenderVertex v = evalWaveRender(w, 0.5f, 0.0f);
        EXPECT_EQ(v.height, 0.0f);
        EXPECT_EQ(v.foam, 0.0f);
        EXPECT_FALSE(w.tick(0.1f));
    }
}

TEST(KyWaterInfinitePointWave, CentreFollowsTheSineAndEndsWhenReleased) {
    KyWaterFlatCourse course;
    KyWaterInfinitePointWave* w = course.water->createInfinitePointWave(KyWaterInfinitePointWaveDesc{});
    course.water->tick(0.1f);
    // 0.4794255 is sin(0.5), the sine's value after 0.1 s.
    EXPECT_NEAR(evalWavePhysics(*w, 0, 0).height, 0.4794255f, 1e-6f);
    EXPECT_EQ(evalWavePhysics(*w, 20, 0).height, 0.0f);
    EXPECT_FLOAT_EQ(evalWaveRender(*w, 0, 0).foam, 1.0f);
    // This kind has no expiry to wait for; it ends at the first tick after its creator lets go.
    w->removeRef();
    course.water->tick(0.1f);
    EXPECT_EQ(course.water->getWaveCount(), 1);
}
