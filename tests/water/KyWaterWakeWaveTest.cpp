/*
 * Drives wake segments, full and flat, directly and through the manager of a flat course. A
 * segment is built from a tail node, gets its head from update and ages through tick, so a test's
 * order of tick and update decides how old the two ends are. Sampled heights, slopes and foam are
 * compared with hand-worked front positions, with finite differences or between the two wake
 * kinds. The manager tests also depend on reference counts, since a wave the test still holds
 * outlives its falloff.
 */
#include "KyWaterFlatCourse.h"
#include "KyWaterFlatWakeWave.h"
#include "KyWaterWakeWave.h"

#include "KyWaterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Range 10 (front starts at 2), speed 5, falloff 10 with 2 s of decay.
KyWaterWakeWaveParams wakeNode(float x, float y, float dirX = 0.0f, float dirY = 1.0f) {
    KyWaterWakeWaveParams n;
    n.position = {x, y, 0.0f};
    n.direction = {dirX, dirY};
    n.falloffTime = 10.0f;
    n.decayTime = 2.0f;
    n.magnitude = 1.0f;
    n.range = 10.0f;
    n.speed = 5.0f;
    n.frequency = 3.0f;
    return n;
}

// Compares exactly with zero, so even a tiny contribution to height, slope or foam counts as a
// change.
bool untouched(const KyWaterRenderVertex& v) {
    return v.height == 0.0f && v.dHdx == 0.0f && v.dHdy == 0.0f && v.foam == 0.0f;
}

// Counts the two callbacks separately but shares one distance, so the last call wins. The distance
// starts at -1, which no square can give, so it shows when no callback came.
struct CountingCB final : KyWater::KyWakeWaveEnumCB {
    int full = 0, flat = 0;
    float lastDistanceSq = -1.0f;
    void onWakeWave(KyWaterWakeWave*, float d) override {
        ++full;
        lastDistanceSq = d;
    }
    void onFlatWakeWave(KyWaterFlatWakeWave*, float d) override {
        ++flat;
        lastDistanceSq = d;
    }
};
}  // namespace

TEST(KyWaterWakeWave, NewSegmentAndEndLinesChangeNothing) {
    KyWaterWakeWave w{KyWaterWakeWaveDesc{}, wakeNode(0, 0)};
    // Ages the node by 1 s so that a front would already be at 2 + 5 * 1 = 7 m, past every x
    // sampled below. The zeros then come from the segment having no length, not from a young
    // front.
    w.tick(1.0f);
    for (float x : {-3.0f, 0.0f, 3.0f})
        for (float y : {-1.0f, 0.0f, 1.0f}) EXPECT_TRUE(untouched(evalWaveRender(w, x, y))) << x << "," << y;

    // The head is now at y 10 with age 0 while the tail at y 0 is 1 s old. A point 3 m out needs
    // (3 - 2) / 5 = 0.2 s, an age that lies between the two.
    w.update(wakeNode(0, 10));
    KyWaterWakeWaveParams out;
    for (float y : {0.0f, 10.0f}) {  // on the tail line, on the head line
        EXPECT_TRUE(untouched(evalWaveRender(w, 3.0f, y))) << y;
        EXPECT_EQ(evalWavePhysics(w, 3.0f, y).height, 0.0f);
        EXPECT_FALSE(w.testPoint(3.0f, y, out));
    }
    EXPECT_NE(evalWaveRender(w, 3.0f, 5.0f).height, 0.0f);
    EXPECT_NE(evalWavePhysics(w, 3.0f, 5.0f).height, 0.0f);
}

// Tail and head are created without a tick between them, so both have the same age and the point
// at y 5 shares it. At 4.5 m, for example, the ripple is due at (4.5 - 2) / 5 = 0.5 s.
TEST(KyWaterWakeWave, RippleReachesAPointAfterItsTravelTime) {
    // Arrival (dist - 0.2 * 10) / 5; nearer than 2 m at once.
    struct Case {
        float dist, arrival;
    } cases[] = {{1.0f, 0.0f}, {2.0f, 0.0f}, {4.5f, 0.5f}, {7.0f, 1.0f}, {9.5f, 1.5f}};
    for (const Case& c : cases) {
        // Ticks add up, so each distance needs a fresh segment.
        KyWaterWakeWave w{KyWaterWakeWaveDesc{}, wakeNode(0, 0)};
        w.update(wakeNode(0, 10));
        KyWaterWakeWaveParams out;
        if (c.arrival > 0.0f) {
            // Stops 0.02 s early, which leaves the front 5 * 0.02 = 0.1 m short of the point. The
            // later tick of 0.04 s puts it as far past.
            w.tick(c.arrival - 0.02f);
            EXPECT_EQ(evalWavePhysics(w, c.dist, 5.0f).height, 0.0f) << c.dist;
            EXPECT_TRUE(untouched(evalWaveRender(w, c.dist, 5.0f))) << c.dist;
            EXPECT_FALSE(w.testPoint(c.dist, 5.0f, out)) << c.dist;
            w.tick(0.04f);
        } else {
            w.tick(0.02f);
        }
        EXPECT_NE(evalWavePhysics(w, c.dist, 5.0f).height, 0.0f) << c.dist;
        ASSERT_TRUE(w.testPoint(c.dist, 5.0f, out)) << c.dist;
        EXPECT_NEAR(out.position.y, 5.0f, 1e-5f);
        EXPECT_NEAR(out.age, std::max(c.arrival, 0.0f) + 0.02f, 1e-5f);
    }
    // Beyond the range nothing, however old.
    KyWaterWakeWave w{KyWaterWakeWaveDesc{}, wakeNode(0, 0)};
    w.update(wakeNode(0, 10));
    // At 5 s the front would be at 27 m and the age is still under the 10 s falloff, so the zero
    // at x 10 can come only from the range. The edge itself already counts as outside.
    w.tick(5.0f);
    EXPECT_EQ(evalWavePhysics(w, 10.0f, 5.0f).height, 0.0f);
}

TEST(KyWaterWakeWave, TailDirectionFlipsAfterATurnOfMoreThanARightAngleFullWakeOnly) {
    struct Case {
        float degrees;
        bool flipped;
    } cases[] = {{45.0f, false}, {89.0f, false}, {91.0f, true}, {180.0f, true}};
    for (const Case& c : cases) {
        // Turns the head anticlockwise from +Y: 45 degrees gives an angle of 135 and the direction
        // (-0.71, 0.71). The dot product with the tail is the cosine of the turn, which goes
        // negative between 89 and 91 degrees.
        const float a = (90.0f + c.degrees) * 3.1415927f / 180.0f;
        const KyWaterWakeWaveParams head = wakeNode(0, 10, std::cos(a), std::sin(a));
        KyWaterWakeWave full{KyWaterWakeWaveDesc{}, wakeNode(0, 0)};
        KyWaterFlatWakeWave flat{KyWaterWakeWaveDesc{}, wakeNode(0, 0)};
        full.update(head);
        flat.update(head);
        EXPECT_FLOAT_EQ(full.getTailNode().direction.y, c.flipped ? -1.0f : 1.0f) << c.degrees;
        EXPECT_FLOAT_EQ(flat.getTailNode().direction.y, 1.0f) << c.degrees;
    }
}

// No time has passed, yet the box already reaches the full range of 10 m to either side instead of
// the 2 m where the front starts. It therefore stays valid while the ripple spreads. The radius is
// the half diagonal, sqrt(10 * 10 + 5 * 5).
TEST(KyWaterWakeWave, BoundsHoldBothCrossLines) {
    KyWaterWakeWave w{KyWaterWakeWaveDesc{}, wakeNode(0, 0)};
    w.update(wakeNode(0, 10));
    EXPECT_FLOAT_EQ(w.boundsMin.x, -10.0f);
    EXPECT_FLOAT_EQ(w.boundsMax.x, 10.0f);
    EXPECT_FLOAT_EQ(w.boundsMin.y, 0.0f);
    EXPECT_FLOAT_EQ(w.boundsMax.y, 10.0f);
    EXPECT_FLOAT_EQ(w.center.y, 5.0f);
    EXPECT_FLOAT_EQ(w.radius, std::sqrt(125.0f));
}

TEST(KyWaterWakeWave, RemovedOnlyWhenTheManagerAloneHoldsItAndBothNodesAreOld) {
    KyWaterFlatCourse course;
    const int base = course.water->getWaveCount();
    KyWaterWakeWaveParams first = wakeNode(0, 0);
    first.falloffTime = 1.0f;
    KyWaterWakeWave* held = course.water->createWakeWave(KyWaterWakeWaveDesc{}, first);
    // Runs 3 s, three times the falloff, so age alone would have ended the wave. The test's
    // reference is what keeps it.
    for (int i = 0; i < 30; ++i) course.water->tick(0.1f);
    EXPECT_EQ(course.water->getWaveCount(), base + 1);  // held: never removed

    KyWaterFlatWakeWave* w = course.water->createFlatWakeWave(KyWaterWakeWaveDesc{}, first);
    course.water->tick(0.6f);
    KyWaterWakeWaveParams head = wakeNode(0, 10);
    // wakeNode gives 10 s, so the short falloff has to be set on the head as well. Otherwise the
    // wave would still be there at the last count.
    head.falloffTime = 1.0f;
    w->update(head);  // head age 0, tail age 0.6
    // Leaves the manager's reference as the last one. From here on w must not be used, because a
    // later tick may end the wave.
    w->removeRef();
    course.water->tick(0.5f);  // tail past its falloff, head not
    EXPECT_EQ(course.water->getWaveCount(), base + 2);
    // The head reaches 0.5 + 0.6 = 1.1 s, past its falloff of 1 s. The flat wake goes and the held
    // one still counts.
    course.water->tick(0.6f);
    EXPECT_EQ(course.water->getWaveCount(), base + 1);

    // The test's own reference keeps the pointer valid after the manager has dropped the wave.
    course.water->removeWave(held);
    held->removeRef();
    EXPECT_EQ(course.water->getWaveCount(), base);
}

TEST(KyWaterWakeWave, FlatWakeAddsTheSameFoamAndNothingElse) {
    KyWaterWakeWave full{KyWaterWakeWaveDesc{}, wakeNode(0, 0)};
    KyWaterFlatWakeWave flat{KyWaterWakeWaveDesc{}, wakeNode(0, 0)};
    full.update(wakeNode(0, 10));
    flat.update(wakeNode(0, 10));
    // After 1 s the front is at 7 m, beyond the farthest sample at 6 m.
    full.tick(1.0f);
    flat.tick(1.0f);
    // Counts samples with real foam, so that the comparison cannot pass on zeros alone.
    int foamed = 0;
    for (float x : {0.5f, 1.5f, 3.0f, 4.5f, 6.0f}) {
        const KyWaterRenderVertex r = evalWaveRender(flat, x, 5.0f);
        EXPECT_EQ(r.height, 0.0f);
        EXPECT_EQ(r.dHdx, 0.0f);
        EXPECT_EQ(r.dHdy, 0.0f);
        EXPECT_FLOAT_EQ(r.foam, evalWaveRender(full, x, 5.0f).foam) << x;
        foamed += r.foam > 0.0f;
        const KyWaterPhysicsVertex p = evalWavePhysics(flat, x, 5.0f);
        EXPECT_EQ(p.height, 0.0f);
        EXPECT_EQ(p.velocity.z, 0.0f);
    }
    EXPECT_GT(foamed, 0);
}

TEST(KyWaterWakeWave, SlopesFollowTheHeight) {
    // The two nodes differ in direction, range, magnitude, speed and frequency, so the wave's
    // shape changes along the segment as well as across it.
    KyWaterWakeWaveParams tail = wakeNode(0, 0), head = wakeNode(2, 10, 0.6f, 0.8f);
    head.range = 14.0f;
    head.magnitude = 1.5f;
    head.speed = 6.0f;
    head.frequency = 2.0f;
    KyWaterWakeWave w{KyWaterWakeWaveDesc{}, tail};
    // Ticking before update makes the tail 1.5 s older than the head. After the next tick the ages
    // are 8.5 s and 7 s.
    w.tick(1.5f);
    w.update(head);
    w.tick(7.0f);  // into the fade
    const float h = 1e-2f;
    for (const auto& p : {KyVector2{3.0f, 4.0f}, KyVector2{-4.0f, 6.0f}, KyVector2{1.0f, 3.0f}, KyVector2{7.0f, 6.0f}}) {
        const KyWaterRenderVertex v = evalWaveRender(w, p.x, p.y);
        // A point the wave doesn't reach would have zero slope on both sides of the comparison and
        // prove nothing.
        ASSERT_NE(v.height, 0.0f) << p.x << "," << p.y;
        const float gx = (evalWaveRender(w, p.x + h, p.y).height - evalWaveRender(w, p.x - h, p.y).height) / (2 * h);
        const float gy = (evalWaveRender(w, p.x, p.y + h).height - evalWaveRender(w, p.x, p.y - h).height) / (2 * h);
        // The tolerance is 0.05 for gentle slopes and 5 percent above 1. A difference quotient of
        // 3, for example, allows 0.15.
        EXPECT_NEAR(v.dHdx, gx, 0.05f * std::max(1.0f, std::fabs(gx))) << p.x << "," << p.y;
        EXPECT_NEAR(v.dHdy, gy, 0.05f * std::max(1.0f, std::fabs(gy))) << p.x << "," << p.y;
    }
}

TEST(KyWaterWakeWave, DegenerateRecordsStayFinite) {
    struct Case {
        const char* name;
        // One signature takes both records, so a case can edit either. The lambdas capture
        // nothing, which is what lets them convert to a plain function pointer.
        void (*edit)(KyWaterWakeWaveDesc&, KyWaterWakeWaveParams&);
    } cases[] = {
        {"speed 0", [](KyWaterWakeWaveDesc&, KyWaterWakeWaveParams& n) { n.speed = 0.0f; }},
        {"decay 0", [](KyWaterWakeWaveDesc&, KyWaterWakeWaveParams& n) { n.decayTime = 0.0f; }},
        {"range 0", [](KyWaterWakeWaveDesc&, KyWaterWakeWaveParams& n) { n.range = 0.0f; }},
        {"falloff 0", [](KyWaterWakeWaveDesc&, KyWaterWakeWaveParams& n) { n.falloffTime = 0.0f; }},
        {"start ratio 0", [](KyWaterWakeWaveDesc& d, KyWaterWakeWaveParams&) { d.rangeStartRatio = 0.0f; }},
        {"end ratio 1", [](KyWaterWakeWaveDesc& d, KyWaterWakeWaveParams&) { d.rangeEndRatio = 1.0f; }},
        {"start ratio 1", [](KyWaterWakeWaveDesc& d, KyWaterWakeWaveParams&) { d.rangeStartRatio = 1.0f; }},
    };
    for (const Case& c : cases) {
        KyWaterWakeWaveDesc desc;
        KyWaterWakeWaveParams tail = wakeNode(0, 0), head = wakeNode(0, 10);
        // The edit runs once for each node and so twice on desc. That does no harm because the
        // edits assign constants.
        c.edit(desc, tail);
        c.edit(desc, head);
        KyWaterWakeWave full{desc, tail};
        KyWaterFlatWakeWave flat{desc, tail};
        full.update(head);
        flat.update(head);
        // The ticks add up to ages of 0, 0.5 and 10 s, and the last one lands exactly on the
        // normal falloff time.
        for (float t : {0.0f, 0.5f, 9.5f}) {
            full.tick(t);
            flat.tick(t);
            // Samples the centre line, a point just beside it, the 2 m where a normal front
            // starts, and a point just inside the range.
            for (float x : {0.0f, 0.001f, 2.0f, 5.0f, 9.999f})
                for (float y : {2.5f, 5.0f}) {
                    const KyWaterRenderVertex r = evalWaveRender(full, x, y);
                    const KyWaterRenderVertex f = evalWaveRender(flat, x, y);
                    for (float q : {r.height, r.dHdx, r.dHdy, r.foam, f.foam, evalWavePhysics(full, x, y).height})
                        ASSERT_TRUE(std::isfinite(q)) << c.name << " at " << x << "," << y << " t " << t;
                }
        }
    }
}

TEST(KyWaterWakeWave, TheDirectionAndAgeTestAnswersAsTestPointToTheBit) {
    // Straight, turned, converging and fanning segments, fronts that have
    // not yet spread and one that never moves, over a grid that crosses the
    // end lines, the centre line and the edge of the range.
    struct Case {
        const char* name;
        KyWaterWakeWaveParams tail, head;
        float startRatio;
    };
    // Sets age, range and speed over the wakeNode values. Falloff, decay, magnitude and frequency
    // stay as they are there.
    const auto node = [](float x, float y, float dirX, float dirY, float age, float range, float speed) {
        KyWaterWakeWaveParams n = wakeNode(x, y, dirX, dirY);
        n.age = age;
        n.range = range;
        n.speed = speed;
        return n;
    };
    // Gives the diagonal directions unit length, since r * r + r * r is 1.
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"straight", node(0, 0, 0, 1, 0.4f, 10, 5), node(0, 10, 0, 1, 0.1f, 10, 5), 0.2f},
        {"turned past a right angle", node(0, 0, 1, 0, 0.9f, 6, 5), node(3, 9, -r, r, 0.0f, 12, 30), 0.2f},
        {"converging", node(-4, 0, r, r, 0.3f, 8, 5), node(4, 8, -r, r, 0.2f, 8, 5), 0.0f},
        {"young fronts", node(0, 0, 0, 1, 0.05f, 10, 5), node(0, 10, 0, 1, 0.01f, 10, 5), 0.2f},
        {"still front", node(0, 0, 0, 1, 0.5f, 10, 0), node(0, 10, 0, 1, 0.5f, 10, 0), 1.0f},
        {"old and odd numbers", node(0.3f, -1.7f, 0.6f, 0.8f, 7.25f, 3.3f, 0.7f), node(-2.1f, 6.9f, -0.28f, 0.96f, 1.5f, 9.1f, 13.0f), 0.35f},
    };
    int hits = 0;
    for (const Case& c : cases) {
        KyWaterWakeWaveDesc desc;
        desc.rangeStartRatio = c.startRatio;
        KyWaterWakeWave w{desc, c.tail};
        w.update(c.head);
        // A step of 0.25 is exact in binary, so the grid lands precisely on x 0 and on y 0 and 10
        // without drift. It has 113 * 65 = 7345 points per case.
        for (float x = -14.0f; x <= 14.0f; x += 0.25f)
            for (float y = -3.0f; y <= 13.0f; y += 0.25f) {
                KyWaterWakeWaveParams exact;
                const bool hit = w.testPoint(x, y, exact);
                // Starts from values that no unit direction and no age here can have, so a hit
                // that leaves an output unwritten fails the comparison.
                KyVector2 direction{-9.0f, -9.0f};
                float age = -9.0f;
                ASSERT_EQ(w.testPointDirectionAndAge(x, y, direction, age), hit) << c.name << " at " << x << "," << y;
                if (!hit) continue;
                ++hits;
                ASSERT_EQ(direction.x, exact.direction.x) << c.name << " at " << x << "," << y;
                ASSERT_EQ(direction.y, exact.direction.y) << c.name << " at " << x << "," << y;
                ASSERT_EQ(age, exact.age) << c.name << " at " << x << "," << y;
            }
    }
    // Two functions that always answered no would agree everywhere. The lower limit makes sure
    // that the values were compared as well.
    EXPECT_GT(hits, 2000);
}

TEST(KyWaterWakeWave, EnumWakeWavesReportsWakesAroundThePointUnlessWavesAreDisabled) {
    KyWaterFlatCourse course;
    KyWaterWakeWave* full = course.water->createWakeWave(KyWaterWakeWaveDesc{}, wakeNode(0, 0));
    KyWaterFlatWakeWave* flat = course.water->createFlatWakeWave(KyWaterWakeWaveDesc{}, wakeNode(0, 0));
    full->update(wakeNode(0, 10));
    flat->update(wakeNode(0, 10));
    CountingCB near, far, off;
    course.water->enumWakeWaves({1.0f, 5.0f, 0.0f}, near);
    EXPECT_EQ(near.full, 1);  // the swell is not a wake
    EXPECT_EQ(near.flat, 1);
    EXPECT_FLOAT_EQ(near.lastDistanceSq, 1.0f);
    // At x 30 the point is 20 m outside the wakes' range of 10 m.
    course.water->enumWakeWaves({30.0f, 5.0f, 0.0f}, far);
    EXPECT_EQ(far.full + far.flat, 0);
    // Repeats the query at the point that has just found both wakes, so the flag is the only
    // difference.
    course.water->disableWaves = true;
    course.water->enumWakeWaves({1.0f, 5.0f, 0.0f}, off);
    EXPECT_EQ(off.full + off.flat, 0);
    for (KyWaterWave* w : {static_cast<KyWaterWave*>(full), static_cast<KyWaterWave*>(flat)}) {
        course.water->removeWave(w);
        w->removeRef();
    }
}

TEST(KyWaterWakeWave, CrossLinesGrowWithTheFrontUpToTheFirstRange) {
    KyWaterWakeWaveParams a = wakeNode(0, 0), b = wakeNode(0, 10);
    a.age = 0.2f;   // 2 + min(1, 8)
    b.age = 10.0f;  // 2 + min(50, 8)
    KyVector3 a0, a1, b0, b1;
    // Works from the two node records without a wave. With travel along +Y the cross lines run
    // along x, and the first end of each pair is on the negative side.
    KyWaterWakeWave::getWakeCrossLineEnds(KyWaterWakeWaveDesc{}, a, b, a0, a1, b0, b1);
    EXPECT_FLOAT_EQ(a0.x, -3.0f);
    EXPECT_FLOAT_EQ(a1.x, 3.0f);
    EXPECT_FLOAT_EQ(b0.x, -10.0f);
    EXPECT_FLOAT_EQ(b1.x, 10.0f);
    EXPECT_FLOAT_EQ(b0.y, 10.0f);
}
