// The hull emitter: the outline table an attach builds (and replaces), the
// outlines it refuses, the emission rate by boat speed, the conditions that
// stop it, and the velocity thrown off the outline.
#include "KyGamePfxTestFixture.h"
#include "KyPfxBoatLinker.h"
#include "KyPfxEmitBoatHullInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Checks the boat hull emitter from its outline table to the particles it throws. The helper here
// wraps the given properties in a pattern with a single hull process; the fixture's attached()
// makes that effect, attaches the boat and shape, and starts it. Tests then either read the
// segment table and sample it, or change the boat double and count or inspect what a few ticks
// emit. The boat is read during ticks, so its speed, water state and transform may be set after
// the attach.
std::string hullSystem(const std::string& properties) {
    return KyPfxQuadTestFixture::quadPattern("", KyPfxQuadTestFixture::process("Hull", "KyPfxEmitBoatHull",
                                                                               properties));
}
// Longer than any run here, so that no particle dies and the live count equals the number emitted.
const char* const kLongLived = R"("Min Lifespan": 20, "Max Lifespan": 20)";
}  // namespace

class KyPfxEmitBoatHullTest : public KyGamePfxTestFixture {
protected:
    // The cast holds because hullSystem() puts exactly one process, the hull emitter, in the
    // pattern.
    KyPfxEmitBoatHullInstance& hull(const KyPfxSystemInstance& s) {
        return static_cast<KyPfxEmitBoatHullInstance&>(firstProcess(s));
    }
    // A started hull effect attached to `boat` with `shape`.
    KyPfxSystemInstance* attached(const KyPfxHullShape& shape, const std::string& properties = kLongLived) {
        // Attaches before the start, so the outline exists by the first tick. A failed make
        // returns null, which the callers must assert on before use.
        KyPfxSystemInstance* s = make(hullSystem(properties));
        if (!s) return nullptr;
        EXPECT_EQ(KyPfxBoatLinker::attachHull(s, &boat, shape), 1);
        s->start();
        return s;
    }
    // Counts live particles, not births, so the result is a rate only for a fresh instance whose
    // particles outlive the second.
    int emittedInOneSecond(KyPfxSystemInstance& s) {
        for (int i = 0; i < 10; ++i) s.tick(0.1f, false);
        return s.getParticleCount();
    }
    void release(KyPfxSystemInstance* s) {
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }

    KyTestBoatLink boat;
    // Centre, width and length. The outline is an ellipse arc with half the width as one
    // semi-axis, a = 1, and the whole length as the other, b = 3.
    KyPfxHullShape shape{KyVector3(0.0f, -1.0f, 0.2f), 2.0f, 3.0f};
};

TEST_F(KyPfxEmitBoatHullTest, TheDefaultOutlineIsSixSegmentsMirroredInTheBoatsCentrePlane) {
    KyPfxSystemInstance* s = attached(shape);
    ASSERT_NE(s, nullptr);
    const KyPfxEmitBoatHullInstance& h = hull(*s);
    ASSERT_EQ(h.getSegmentCount(), 6);
    EXPECT_NEAR(h.getSegment(0).start.x, 1.0f, 1e-5f) << "the stern corner at 0 degrees: (cx + a, cy, cz)";
    EXPECT_NEAR(h.getSegment(0).start.y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(h.getSegment(0).start.z, 0.2f);
    // The arc ends short of the centre line: at 75 degrees x is still about 0.26, and y is -1 + 3
    // x 0.966 = 1.90.
    const float bow = 75.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(h.getSegment(2).end.x, std::cos(bow), 1e-5f) << "the last point at 75 degrees";
    EXPECT_NEAR(h.getSegment(2).end.y, -1.0f + 3.0f * std::sin(bow), 1e-5f);
    float shares = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const KyPfxHullSegment& right = h.getSegment(i);
        // Segments 0 to 2 are the right side and 3 to 5 the left in the same order, so i and 3 + i
        // are mirror images with x negated.
        const KyPfxHullSegment& left = h.getSegment(3 + i);
        EXPECT_FLOAT_EQ(left.start.x, -right.start.x);
        EXPECT_FLOAT_EQ(left.end.y, right.end.y);
        EXPECT_FLOAT_EQ(left.startNormal.x, -right.startNormal.x);
        shares += right.share + left.share;
    }
    EXPECT_NEAR(shares, 1.0f, 1e-5f);
    KyVector3 p, n;
    ASSERT_TRUE(h.sampleOutline(0.0f, p, n));
    EXPECT_NEAR(n.x, 1.0f, 1e-5f) << "outward at the stern corner, unit length";
    // Shares are equal on both sides, so the right takes samples up to 0.5 and the left the rest;
    // 0.75 lies well inside the left.
    ASSERT_TRUE(h.sampleOutline(0.75f, p, n));
    EXPECT_LT(p.x, 0.0f) << "the second half is the left side";
    // A second attach replaces the table: the new shape alone counts.
    KyPfxBoatLinker::attachHull(s, &boat, KyPfxHullShape{KyVector3(), 4.0f, 1.0f});
    // Still 6 and not 12: the old segments are gone. Width 4 now puts the stern corner at x = 2.
    ASSERT_EQ(h.getSegmentCount(), 6);
    EXPECT_NEAR(h.getSegment(0).start.x, 2.0f, 1e-5f);
    EXPECT_NEAR(h.getSegment(0).start.y, 0.0f, 1e-5f);
    release(s);
}

// Each would read an empty table or divide by zero: no outline, no spray.
TEST_F(KyPfxEmitBoatHullTest, AnOutlineWithoutSegmentsWidthLengthOrSweepEmitsNothing) {
    const struct {
        const char* properties;
        KyPfxHullShape shape;
    } cases[] = {
        {R"("Num Segments Per Side": 0)", {KyVector3(), 2.0f, 3.0f}},
        {R"("Num Segments Per Side": -4)", {KyVector3(), 2.0f, 3.0f}},
        {"", {KyVector3(), 0.0f, 3.0f}},
        {"", {KyVector3(), 2.0f, 0.0f}},
        {R"("Shape Start Angle": 40, "Shape End Angle": 40)", {KyVector3(), 2.0f, 3.0f}},
    };
    // Fast enough to spray with a valid outline, so a count of 0 comes from the outline and not
    // from a boat at rest.
    boat.velocity = KyVector3(0.0f, 30.0f, 0.0f);
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = attached(c.shape, c.properties);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(hull(*s).getSegmentCount(), 0) << c.properties;
        KyVector3 p, n;
        EXPECT_FALSE(hull(*s).sampleOutline(0.5f, p, n));
        EXPECT_EQ(emittedInOneSecond(*s), 0) << c.properties;
        release(s);
    }
}

TEST_F(KyPfxEmitBoatHullTest, TheRateFollowsTheBoatsSpeedAndStopsOutOfTheWaterOrOutOfSight) {
    // The rate is 100 a second times the speed's place between the least and the full 40 m/s,
    // capped at 1. With a least speed of 5, 22.5 gives (22.5 - 5) / (40 - 5) = 0.5, so 50.
    const struct {
        const char* what;
        float speed;
        bool inWater;
        KyVector3 camera;
        int particles;
        const char* extra = "";
    } cases[] = {
        {"half of full speed", 20.0f, true, {0, -10, 0}, 50},
        {"full speed", 40.0f, true, {0, -10, 0}, 100},
        {"beyond full speed", 60.0f, true, {0, -10, 0}, 100},
        {"below the least speed", 4.0f, true, {0, -10, 0}, 0, R"(, "Min Spawn Boat Speed": 5)"},
        {"from the least speed up", 22.5f, true, {0, -10, 0}, 50, R"(, "Min Spawn Boat Speed": 5)"},
        {"in the air", 40.0f, false, {0, -10, 0}, 0},
        {"no camera within 200 m", 40.0f, true, {0, -210, 0}, 0},
    };
    for (const auto& c : cases) {
        // The extra text begins with a comma because it continues the property list of kLongLived.
        KyPfxSystemInstance* s = attached(shape, std::string(kLongLived) + c.extra);
        ASSERT_NE(s, nullptr);
        boat.velocity = KyVector3(0.0f, c.speed, 0.0f);
        boat.inWater = c.inWater;
        placeCamera(c.camera);
        EXPECT_EQ(emittedInOneSecond(*s), c.particles) << c.what;
        release(s);
    }
}

TEST_F(KyPfxEmitBoatHullTest, ParticlesLeaveTheOutlineAlongItsNormalAndUpAtTheRootOfTheSpeed) {
    KyPfxSystemInstance* s = attached(shape);
    ASSERT_NE(s, nullptr);
    KyMatrix at = KyMatrix::kIdentity;
    at.setTranslation(KyVector3(5.0f, 0.0f, 0.0f));
    boat.transform = at;
    boat.velocity = KyVector3(0.0f, 16.0f, 0.0f);
    // One tick only: the particles are read where they were born, before their upward speed of 4
    // m/s can change the height checked below.
    s->tick(0.1f, false);
    const auto live = particles(*s);
    ASSERT_FALSE(live.empty());
    for (const KyPfxQuadParticle* p : live) {
        // (w + T) x 4 + v with w = up (no water) and T the outline's normal.
        const KyVector3 thrown = (p->velocity - boat.velocity) / 4.0f;
        EXPECT_NEAR(thrown.z, 1.0f, 1e-4f);
        const KyVector3 local = p->position - at.getTranslation();
        EXPECT_FLOAT_EQ(local.z, 0.2f) << "the outline's height, not the water's";
        // The normal of an ellipse points along (x / a², y / b²); scaled by ab that is (x b / a, y
        // a / b), with a = 1, b = 3 and y measured from the centre at -1.
        const KyVector3 normal =
            KyVector3((local.x - 0.0f) * 3.0f / 1.0f, (local.y + 1.0f) * 1.0f / 3.0f, 0.0f).normalized();
        EXPECT_NEAR(thrown.x, normal.x, 1e-3f);
        EXPECT_NEAR(thrown.y, normal.y, 1e-3f);
        EXPECT_FLOAT_EQ(p->color.w, 1.0f);
    }
    release(s);
}
