// The AI driver's stunts: once per jump, after a start time drawn from the
// constants' window, a boat high enough and rising fast enough picks a stunt
// of its skill's stunt level, by its stunt chance unless it races without a
// local human; back on the water the decision is taken afresh.
#include "KyAiSupport.h"
#include "KyParseJson.h"
#include "KyRigidBody.h"
#include "KyStuntTable.h"

#include <gtest/gtest.h>

namespace {
const char* const kGroups = R"([
  ["Name", "BlendInTime", "BlendOutTime", "TimeFactor", "PreSafetyWindow", "PostSafetyWindow", "BoostAmount", "Score", "Cost", "Level"],
  ["Basic", 0.25, 0.25, 1, 0.25, 0.25, 0.9, 100, 0, 1],
  ["Hard", 0.25, 0.25, 1, 0.25, 0.25, 0.9, 300, 0, 3]
])";
const char* const kStunts = R"([
  ["Name", "Group", "Parent", "ComboWindow", "LeftGesture", "RightGesture", "RotX", "RotY", "RotZ", "RotRamp", "Animation", "Detach"],
  ["Spin", "Basic", "", 0, "Right", "Right", 0, 0, 360, 0.25, "", 0],
  ["Flip", "Hard", "", 0, "Up", "Up", 360, 0, 0, 0.25, "", 0]
])";

struct AiStunts : ::testing::Test {
    AiStunts() {
        table.load(parse(kGroups), parse(kStunts), [](KyStunt& s, const char*) { s.animationLength = 1.0f; });
        KyStuntTable::setCurrent(&table);
    }
    ~AiStunts() override { KyStuntTable::setCurrent(nullptr); }

    // A boat in the air at `clearance` m over the water rising at `vz` m/s,
    // ticked `ticks` times 0.05 s; its stunt window starts at 0.2 s and
    // needs 2 m and 4 m/s upwards.
    static void fly(KyAiTestBoat& b, float clearance, float vz, int ticks) {
        b.boat.getEngine().init();  // the gearbox the decision tick drives
        b.driver().setStuntWindow(0.2f, 0.2f, 2.0f, 4.0f);
        for (int i = 0; i < ticks; ++i) {
            b.boat.getHull().touchingWater = false;
            b.boat.getHull().lowestClearance = clearance;
            b.boat.getBody().setLinearVelocity(btVector3(0, 0, vz));
            b.boat.tickDecision(0.05f);
        }
    }

    KyStuntTable table;
};
}  // namespace

TEST_F(AiStunts, AHighFastJumpGetsAStuntOfTheSkillsLevelOnce) {
    const struct {
        const char* what;
        float clearance, vz;
        const char* constants;  // "AI" constants
        bool racer;
        const char* stunt;      // null: none
        bool decided;
    } cases[] = {
        {"high and rising", 3, 8, R"({"SkillLevels": [{}, {"StuntLevel": 3, "StuntChance": 100}]})", false, "Flip", true},
        {"stunt level 1 keeps to its groups", 3, 8, R"({"SkillLevels": [{}, {"StuntLevel": 1, "StuntChance": 100}]})", false, "Spin", true},
        {"stunt level 0 has none", 3, 8, R"({"SkillLevels": [{}, {"StuntLevel": 0, "StuntChance": 100}]})", false, nullptr, true},
        {"chance 0 tries none", 3, 8, R"({"SkillLevels": [{}, {"StuntLevel": 3, "StuntChance": 0}]})", false, nullptr, true},
        {"a racer without humans always tries", 3, 8, R"({"SkillLevels": [{}, {"StuntLevel": 3, "StuntChance": 0}]})", true, "Flip", true},
        {"too low", 1.5f, 8, R"({"SkillLevels": [{}, {"StuntLevel": 3, "StuntChance": 100}]})", false, nullptr, false},
        {"not rising fast enough", 3, 3, R"({"SkillLevels": [{}, {"StuntLevel": 3, "StuntChance": 100}]})", false, nullptr, false},
    };
    for (const auto& k : cases) {
        KyAiTestBoat b;
        b.driver().setAiConstants(parse(k.constants));
        b.driver().setAiInstance(&b.instance);
        b.boat.race.racer = k.racer;
        fly(b, k.clearance, k.vz, 3);  // 0.15 s in the air
        EXPECT_EQ(b.driver().getStunts().getStunt(), nullptr) << k.what << ": not before the start time";
        fly(b, k.clearance, k.vz, 2);  // 0.25 s
        const KyStunt* s = b.driver().getStunts().getStunt();
        EXPECT_EQ(s ? s->name : std::string("none"), k.stunt ? k.stunt : "none") << k.what;
        EXPECT_EQ(b.driver().isStuntDecided(), k.decided) << k.what;
    }
}

TEST_F(AiStunts, TheStartTimeIsDrawnOncePerJumpAndTheWaterResetsTheDecision) {
    KyAiTestBoat b;
    b.driver().setAiConstants(parse(R"({"SkillLevels": [{}, {"StuntLevel": 3, "StuntChance": 0}]})"));
    b.driver().setAiInstance(&b.instance);
    EXPECT_FLOAT_EQ(b.driver().getStuntStartTime(), -1.0f);
    b.boat.getEngine().init();
    b.driver().setStuntWindow(0.3f, 0.6f, 2.0f, 4.0f);
    b.boat.getHull().touchingWater = false;
    b.boat.getHull().lowestClearance = 3.0f;
    b.boat.getBody().setLinearVelocity(btVector3(0, 0, 8));
    b.boat.tickDecision(0.05f);
    const float start = b.driver().getStuntStartTime();
    EXPECT_GE(start, 0.3f);
    EXPECT_LE(start, 0.6f);
    for (int i = 0; i < 15; ++i) {
        b.boat.getHull().touchingWater = false;
        b.boat.getBody().setLinearVelocity(btVector3(0, 0, 8));
        b.boat.tickDecision(0.05f);
        EXPECT_FLOAT_EQ(b.driver().getStuntStartTime(), start) << "drawn once per jump";
    }
    EXPECT_TRUE(b.driver().isStuntDecided()) << "chance 0: decided without a stunt";
    EXPECT_EQ(b.driver().getStunts().getStunt(), nullptr);
    b.boat.getHull().touchingWater = true;
    b.boat.tickDecision(0.05f);
    EXPECT_FALSE(b.driver().isStuntDecided());
    EXPECT_FLOAT_EQ(b.driver().getStuntStartTime(), -1.0f);
}

TEST_F(AiStunts, OffARampAMetreIsHighEnoughAndNoUpwardSpeedIsAsked) {
    const struct {
        float clearance, vz;
        bool ramp;
        bool stunt;
    } cases[] = {
        {1.5f, 0.0f, true, true},    // below the boat's own 2 m, falling: a ramp jump still counts
        {1.5f, 0.0f, false, false},  // the same jump without the ramp does not
        {0.8f, 8.0f, true, false},   // under a metre even off a ramp
    };
    for (const auto& k : cases) {
        KyAiTestBoat b;
        b.driver().setAiConstants(parse(R"({"SkillLevels": [{}, {"StuntLevel": 3, "StuntChance": 100}]})"));
        b.driver().setAiInstance(&b.instance);
        b.boat.getHull().rampJump = k.ramp;
        fly(b, k.clearance, k.vz, 5);
        EXPECT_EQ(b.driver().getStunts().getStunt() != nullptr, k.stunt) << k.clearance << " " << k.ramp;
    }
}
