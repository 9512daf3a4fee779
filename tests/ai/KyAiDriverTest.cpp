// The AI driver's controls: steering towards the target, the throttle for
// the target speed and its one-tick override, the look-ahead point on the
// racing line, and the perfect start at the lights.
#include "KyAiSupport.h"
#include "KyGameConfig.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyRigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AiDriver, SteeringFollowsTheSideOfTheTarget) {
    KyAiTestBoat b;
    KyAiDriver& d = b.driver();
    const KyVector3 fwd{0, 1, 0};
    const float c = std::sqrt(1.0f - 0.01f);
    const struct {
        KyVector3 target;
        float yaw;
    } cases[] = {
        {{0, 10, 0}, 0.0f},     // straight ahead
        {{10, 0, 0}, 1.0f},     // 90 degrees right
        {{-10, 0, 0}, -1.0f},   // 90 degrees left
        {{1, 10 * c, 0}, 0.4f}, // sin 0.1 right (|d| = sqrt(1 + 99) = 10)
        {{0, -10, 0}, 0.0f},    // straight behind: no side
    };
    for (const auto& k : cases) {
        d.computeControls({0, 0, 0}, fwd, k.target, 10.0f, 10.0f, 1.0f / 30.0f);
        EXPECT_NEAR(d.getYawControl(), k.yaw, 1e-3f) << k.target.x << " " << k.target.y;
    }
    d.computeControls({0, 0, 0}, fwd, {10, 0, 0}, 10.0f, 10.0f, 0.0f);
    EXPECT_NEAR(d.getYawControl(), 0.0f, 1e-6f) << "dt 0 keeps the last controls";
}

TEST(AiDriver, ThrottleComparesTheTargetWithTheCurrentSpeed) {
    KyAiTestBoat b;
    KyAiDriver& d = b.driver();
    const struct {
        float current, target, throttle;
    } cases[] = {{40, 35, 0}, {40, 30, 0}, {40, 29, -1}, {40, 41, 1}, {-5, 10, 1}, {0, 0, 0}};
    for (const auto& k : cases) {
        d.computeControls({0, 0, 0}, {0, 1, 0}, {0, 10, 0}, k.current, k.target, 1.0f / 30.0f);
        EXPECT_FLOAT_EQ(d.getThrottleControl(), k.throttle) << k.current << " -> " << k.target;
    }
}

namespace {
// A straight course along +Y: gates every 200 m, 40 m wide, the first the
// start; the boat's AI is racing on it.
struct StraightCourse : ::testing::Test {
    StraightCourse() {
        ai.create()->init();
        for (int i = 0; i < 4; ++i)
            course.add({0, float(i) * 200, 0}, {0, 1, 0}, 40, i == 0 ? R"({"Start": true})" : "{}");
        course.chain(false);
        course.registerAll();
        course.track->buildGraph(1);
        ai->startRace();
    }
    KyScopedComponent<KyAiManager> ai;
    KyTrackCourse course;
};
}  // namespace

TEST_F(StraightCourse, OnTheRacingLineTheDriverAimsSeventyFiveMetresAhead) {
    KyAiTestBoat b({0, 100, 0});
    b.driver().restartPlan(course.track->getSector(0));
    b.driver().computeLookAhead({0, 100, 0});
    EXPECT_NEAR(b.driver().getTargetPoint().y, 175.0f, 1e-3f);
    EXPECT_NEAR(b.driver().getTargetPoint().x, 0.0f, 1e-3f);
    // Far off the line (lateral = the width) it looks 50 m ahead.
    b.driver().computeLookAhead({40, 100, 0});
    EXPECT_NEAR(b.driver().getTargetPoint().y, 150.0f, 1e-3f);
    // 30 m before the gate the point lies 45 m into the next sector.
    b.driver().computeLookAhead({0, 170, 0});
    EXPECT_NEAR(b.driver().getTargetPoint().y, 245.0f, 1e-3f);
}

TEST_F(StraightCourse, AThrottleOverrideReplacesTheThrottleForOneTick) {
    KyAiTestBoat b({0, 100, 0});
    b.driver().restartPlan(course.track->getSector(0));
    b.instance.setLimits(0.0f, 0.0f);  // the instance hands over 30 m/s
    b.driver().tick(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(b.boat.controls.throttle, 1.0f) << "standing still, target 30 m/s";
    b.driver().setThrottleOverride(0.3f);
    b.driver().tick(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(b.boat.controls.throttle, 0.3f);
    EXPECT_FLOAT_EQ(b.driver().getThrottleOverride(), KyAiDriver::kNoOverride);
    b.driver().tick(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(b.boat.controls.throttle, 1.0f);
    EXPECT_EQ(b.driver().getCurrentSector(), course.track->getSector(0));
    ai->endRace();
    EXPECT_EQ(b.driver().getCurrentSector(), nullptr) << "a sector only while racing";
}

TEST(AiDriver, APerfectStartNeedsItsChanceAndNoEliminationEvent) {
    const KyJsonContainer constants =
        parse(R"({"SkillLevels": [{"BoostStartChance": 0}, {"BoostStartChance": 100}, {"StuntLevel": 2}]})");
    struct Case {
        const char* gameType;
        int32_t skill;
        const char* event;
        bool kicked;
    } cases[] = {
        {"Race", 1, "Start", true},
        {"Elimination", 1, "Start", false},
        {"Race", 0, "Start", false},             // chance 0
        {"Race", 2, "Start", false},             // no "BoostStartChance"
        {"Race", 1, "BoostStartAllowed", false}, // only at "Start"
        {"Race", 7, "Start", false},             // no such skill level
    };
    for (const Case& c : cases) {
        KyGameConfig::current().gameType = c.gameType;
        KyAiTestBoat b({}, 30.0f, c.skill);
        b.driver().setAiConstants(constants);
        b.driver().onStartLight(c.event);
        const float kick = float(b.boat.getBody().getLinearVelocity().length());
        EXPECT_EQ(kick > 1.0f, c.kicked) << c.gameType << " skill " << c.skill << " " << c.event;
    }
    KyGameConfig::current() = KyGameConfig();
}
