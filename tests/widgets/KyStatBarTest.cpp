// The stat and experience bars: easing toward a changed value and
// restarting from where a bar stands, one layer after another with
// "Sequential Animation", no animation time at all, the five layers of a
// capped boat, the levels a broadcast and the career profile report, the
// tier ranges of "Normalize", degenerate level counts, stacked segments
// and their fade, and the experience bar at a level's ends.
#include "KyEventManager.h"
#include "KyExpStatEntity.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyProperty.h"
#include "KyScopedComponent.h"
#include "KyStatBarEntity.h"
#include "KyStorageManager.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A bar whose layer values the test sets.
class FixedStat : public KyBaseStatEntity {
public:
    // There is one value for each layer, and each starts at 0, so a bar loaded before the test
    // sets any value stands empty.
    explicit FixedStat(int32_t layers) : KyBaseStatEntity(layers), values(size_t(layers), 0.0f) {}
    // Not bounds checked: the index has to be below the number of layers given to the constructor.
    float getLayerValue(int32_t index) const override { return values[size_t(index)]; }
    std::vector<float> values;
};

// A missing property fails the test and leaves this helper before the null pointer is used, but
// the calling test itself goes on.
void statSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Sends the tick as an event, looked up by the hash of its name, so the bar's own event handling
// is exercised as well.
void statTick(KyBaseStatEntity& bar, float dt) {
    KyParams p;
    p.addFloat(dt);
    bar.handleEvent(hashFnv32("OnUITick"), p);
}

// The order of the parameters is the contract with the bar: the boat's name, its maximum level,
// then the levels of accel, speed and handling.
void boatChange(const char* boat, int32_t maxLevel, int32_t accel, int32_t speed, int32_t handling) {
    KyParams p;
    p.addString(boat);
    for (int32_t v : {maxLevel, accel, speed, handling}) p.addInt(v);  // no boost: it reads 0
    KyEventManager::instance()->broadcast("OnBoatSelectorBoatChange", p);
}

// Speed of "Even" runs 0..10 over levels 0..10, one unit a level, against a
// whole range of 0..10; the three tiers normalise to 0..4, 4..8 and 6..10.
struct StatBarTest : ::testing::Test {
    void SetUp() override {
        ui->setAuthoringSize(1620.0f, 1080.0f);
        // The config is shared between tests, and one of them sets statLevelCap; starting from a
        // fresh one keeps that cap out of the others.
        KyGameConfig::current() = KyGameConfig();
        util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": ["Even", "NoAccel"]}, "Game": {"NumBoatStatLevels": 11, "NumDifficulties": 3,
            "MaxBoatStatValue": 10, "BoatStatRanges": [[0, 4], [4, 8], [6]]},
            "Leveling": [{"Experience": 0}, {"Experience": 100}, {"Experience": 300}]})"));
        // The cells for "NoAccel" are empty strings rather than numbers, which gives the tests a
        // boat whose column exists but holds no value.
        util->setSheet("Boats", parse(R"([["Name", "Min Stat Level", "Max Stat Level", "Min Speed", "Max Speed",
            "Min Accel", "Max Accel"], ["Even", 2, 8, 0, 10, 0, 10], ["NoAccel", 0, 5, 0, 10, "", ""]])"));
        util->setDatabase("BoatDB", parse(R"({"Even": {"Owned Career": true}})"));
    }
    // Declared from the most basic to the most dependent: later members are built after the
    // earlier ones and destroyed before them.
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
};
}  // namespace

// The easing is linear over one second by default: from 0.2 to 0.6, half a second gives 0.4.
TEST_F(StatBarTest, ALayerEasesToItsTargetAndAChangeInFlightStartsFromTheValueReached) {
    FixedStat bar(1);
    bar.values[0] = 0.2f;
    bar.postLoad();
    EXPECT_FLOAT_EQ(bar.getLayer(0).current, 0.2f) << "post-load shows the value at once";
    bar.values[0] = 0.6f;
    statTick(bar, 0.5f);
    EXPECT_FLOAT_EQ(bar.getLayer(0).current, 0.4f);
    statTick(bar, 0.5f);
    EXPECT_FLOAT_EQ(bar.getLayer(0).current, 0.6f);
    statTick(bar, 3.0f);
    EXPECT_FLOAT_EQ(bar.getLayer(0).current, 0.6f) << "it stays at its target";

    bar.values[0] = 0.2f;
    statTick(bar, 0.25f);
    ASSERT_FLOAT_EQ(bar.getLayer(0).current, 0.5f);
    // The target changes while the bar is on its way from 0.6 to 0.2 and stands at 0.5. The new
    // move takes its full second from there, so half a second later it is at 0.5 + 0.5 * 0.5 =
    // 0.75.
    bar.values[0] = 1.0f;
    statTick(bar, 0.5f);
    EXPECT_FLOAT_EQ(bar.getLayer(0).from, 0.5f) << "from where the bar stood";
    EXPECT_FLOAT_EQ(bar.getLayer(0).current, 0.75f);
}

TEST_F(StatBarTest, SequentialLayersMoveOneAfterAnotherAndNoAnimationTimeSnaps) {
    FixedStat bar(2);
    statSet(bar, "Sequential Animation", "true");
    bar.postLoad();
    bar.values = {0.5f, 1.0f};
    statTick(bar, 0.5f);
    EXPECT_FLOAT_EQ(bar.getLayer(0).current, 0.25f);
    EXPECT_FLOAT_EQ(bar.getLayer(1).current, 0.0f) << "the second waits";
    statTick(bar, 0.5f);
    EXPECT_FLOAT_EQ(bar.getLayer(0).current, 0.5f);
    // What is left of a tick is not passed on to the next layer: the second layer starts moving in
    // the tick after the one in which the first arrives.
    EXPECT_FLOAT_EQ(bar.getLayer(1).current, 0.0f) << "the first arrived in this tick";
    statTick(bar, 0.5f);
    EXPECT_FLOAT_EQ(bar.getLayer(1).current, 0.5f);

    // Zero and negative times must not be divided by. Even a tick of no length puts both layers on
    // their targets.
    for (const char* time : {"0", "-1"}) {
        FixedStat snap(2);
        statSet(snap, "Animation Time", time);
        snap.postLoad();
        snap.values = {0.3f, 0.9f};
        statTick(snap, 0.0f);
        EXPECT_FLOAT_EQ(snap.getLayer(0).current, 0.3f) << time;
        EXPECT_FLOAT_EQ(snap.getLayer(1).current, 0.9f) << time;
    }
}

TEST_F(StatBarTest, ACappedBoatShowsItsUsableCutNextAndFullLevels) {
    KyStatBarEntity bar;
    statSet(bar, "Data Source", "\"BoatSelect\"");
    statSet(bar, "Stat", "\"Speed\"");
    statSet(bar, "Clamp", "true");
    KyGameConfig::current().statLevelCap = 2;
    // Accel, speed and handling all differ, so reading the wrong parameter would show. Speed is at
    // level 3 of at most 5.
    boatChange("Even", 5, 9, 3, 1);
    // In order: the level usable under the cap of 2, the boat's own level 3, the next level 4, its
    // maximum 5, and the full bar. One level is worth 0.1.
    const float expected[] = {0.2f, 0.3f, 0.4f, 0.5f, 1.0f};
    for (int32_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(bar.getLayerValue(i), expected[i]) << "layer " << i;
    // An index past the five layers gives 0 instead of reading out of range.
    EXPECT_FLOAT_EQ(bar.getLayerValue(5), 0.0f);

    statSet(bar, "Clamp", "false");
    EXPECT_FLOAT_EQ(bar.getLayerValue(KyStatBarEntity::kFilled), 0.3f) << "without Clamp the cap is ignored";
    // Level and maximum are both 3 now, so the next level is held at 3 rather than going on to 4.
    boatChange("Even", 3, 9, 3, 1);
    EXPECT_FLOAT_EQ(bar.getLayerValue(KyStatBarEntity::kNext), 0.3f) << "the next level stops at the maximum";

    const struct {
        const char* stat;
        const char* boat;
        float filled;
    } cases[] = {
        {"Accel", "Even", 0.9f},   // the broadcast's accel
        {"Boost", "Even", 0.0f},   // no column
        {"Accel", "NoAccel", 0.0f},  // empty cells
        {"Speed", "Nobody", 0.0f},   // no row
    };
    for (const auto& c : cases) {
        statSet(bar, "Stat", (std::string("\"") + c.stat + "\"").c_str());
        // The maximum is raised to 10 so that accel level 9 lies below it and is shown as it is.
        boatChange(c.boat, 10, 9, 3, 1);
        EXPECT_FLOAT_EQ(bar.getLayerValue(KyStatBarEntity::kFilled), c.filled) << c.stat << " " << c.boat;
    }
}

TEST_F(StatBarTest, TheCareerSourceReadsTheProfilesBoatAndNormalizeUsesTheTierRange) {
    KyScopedComponent<KyGameManager> game{std::in_place};
    // The profile has to be loaded before its boats can be found; the pointer from findBoat leads
    // into that profile, so the level set through it is what the bar reads.
    game->loadProfile();
    game->setCurrentBoat("Even");
    KyGameManager::Boat* boat = game->findBoat("Even");
    ASSERT_NE(boat, nullptr);
    boat->speed = 5;
    KyStatBarEntity bar;
    // No "Data Source" is set here, so the bar uses its default, the career profile.
    statSet(bar, "Stat", "\"Speed\"");
    const KyStatBarEntity::Boat b = bar.getSourceBoat();
    EXPECT_EQ(b.name, "Even");
    EXPECT_EQ(b.level, 5);
    EXPECT_EQ(b.maxLevel, 8) << "the sheet's Max Stat Level";
    EXPECT_FLOAT_EQ(bar.getLayerValue(KyStatBarEntity::kFilled), 0.5f);

    statSet(bar, "Normalize", "true");
    // Level L lies in tier L * 3 / 11.
    EXPECT_FLOAT_EQ(bar.getStatValue("Even", 2), 0.5f) << "tier 0: 0..4";
    EXPECT_FLOAT_EQ(bar.getStatValue("Even", 5), 0.25f) << "tier 1: 4..8";
    EXPECT_FLOAT_EQ(bar.getStatValue("Even", 3), 0.75f) << "3 * 3 / 11 is still tier 0";
}

TEST_F(StatBarTest, FewerThanTwoLevelsGiveZeroAndMissingBoundsKeepTheWholeRange) {
    KyStatBarEntity bar;
    statSet(bar, "Stat", "\"Speed\"");
    statSet(bar, "Normalize", "true");
    // Level 8 is in tier 24 / 11 = 2. Its range names only the low bound 6, so the high one stays
    // at the whole range's 10: (8 - 6) / 4 = 0.5.
    EXPECT_FLOAT_EQ(bar.getStatValue("Even", 8), 0.5f) << "tier 2 has no high bound: 6..10";
    // Level 11 gives tier 33 / 11 = 3, one past the three ranges. The stat would be 11 of 10,
    // which is cut to 1.
    EXPECT_FLOAT_EQ(bar.getStatValue("Even", 11), 1.0f) << "tier 3 is missing: 0..10, clipped";
    // The range is spread over the level count less one, so a count of 1 would divide by zero and
    // smaller ones by a negative number. All of them give 0.
    for (int levels : {1, 0, -3}) {
        util->setDatabase("ConstantDB", parse(("{\"Game\": {\"NumBoatStatLevels\": " + std::to_string(levels) +
                                               ", \"NumDifficulties\": 3, \"MaxBoatStatValue\": 10}}").c_str()));
        EXPECT_FLOAT_EQ(bar.getStatValue("Even", 4), 0.0f) << levels;
    }
}

TEST_F(StatBarTest, SegmentsStackOnlyWhereALayerReachesBeyondTheOnesBefore) {
    FixedStat bar(3);
    // In fractions of the screen this is x = 0.1, y = 0.1, width 0.5 and height 0.05, the units in
    // which the segments are returned.
    statSet(bar, "Rect", R"({"X": 162, "Y": 108, "W": 810, "H": 54})");
    bar.getLayer(0).color = KyColor{255, 0, 0, 200};
    bar.getLayer(1).color = KyColor{0, 255, 0, 255};
    bar.getLayer(2).color = KyColor{0, 0, 255, 255};
    // The second value is below the first, so that layer lies wholly under what is already
    // covered.
    bar.values = {0.5f, 0.25f, 1.0f};
    bar.postLoad();
    const std::vector<KyBaseStatEntity::Segment> s = bar.buildSegments(0.5f);
    ASSERT_EQ(s.size(), 2u) << "the lower second layer draws nothing";
    EXPECT_FLOAT_EQ(s[0].rect.x, 0.1f);
    EXPECT_FLOAT_EQ(s[0].rect.width, 0.25f);
    EXPECT_FLOAT_EQ(s[0].rect.height, 0.05f);
    EXPECT_EQ(s[0].color, (KyColor{255, 0, 0, 100})) << "alpha 200 x 0.5, rounded";
    // 0.1 + 0.5 * 0.5 = 0.35; the remaining half of the bar is again 0.5 * 0.5 = 0.25 wide.
    EXPECT_FLOAT_EQ(s[1].rect.x, 0.35f) << "the third starts at the first's end";
    EXPECT_FLOAT_EQ(s[1].rect.width, 0.25f);
    EXPECT_EQ(s[1].color.a, 128);
}

// Progress is the experience gained since the level's start over the span to the next threshold,
// cut at 1: (200 - 100) / (300 - 100) = 0.5. This test has no fixture, so no game manager exists
// and the bar falls back to fixed numbers.
TEST(ExpStatTest, ProgressIsEmptyAtALevelsStartAndFullAtItsThreshold) {
    EXPECT_FLOAT_EQ(KyExpStatEntity::progress(100.0f, 100.0f, 300.0f), 0.0f);
    EXPECT_FLOAT_EQ(KyExpStatEntity::progress(200.0f, 100.0f, 300.0f), 0.5f);
    EXPECT_FLOAT_EQ(KyExpStatEntity::progress(300.0f, 100.0f, 300.0f), 1.0f);
    EXPECT_FLOAT_EQ(KyExpStatEntity::progress(900.0f, 100.0f, 300.0f), 1.0f);
    KyExpStatEntity bar;
    EXPECT_NEAR(bar.getLayerValue(0), 9999.0f / 21111.0f, 1e-6f) << "without a game manager";
    EXPECT_FLOAT_EQ(bar.getLayerValue(1), 1.0f);
    EXPECT_EQ(bar.getSystemInstance(), nullptr);
    bar.getScript()->fire("StartPfx");  // no effect: nothing happens
}

TEST_F(StatBarTest, TheExperienceBarFollowsTheProfile) {
    KyScopedComponent<KyGameManager> game{std::in_place};
    game->loadProfile();
    KyExpStatEntity bar;
    // The level is found from the experience on each read. At exactly 100 the next level has
    // begun, so the bar is empty and not full; 299 gives 199 / 200 = 0.995. Going back from 299 to
    // 0 and 50 shows that no earlier level is kept: 50 lies in the first level, 50 / 100 = 0.5.
    const struct {
        int32_t experience;
        float value;
    } cases[] = {{100, 0.0f}, {200, 0.5f}, {299, 0.995f}, {0, 0.0f}, {50, 0.5f}};
    for (const auto& c : cases) {
        game->setExperience(c.experience);
        EXPECT_NEAR(bar.getLayerValue(0), c.value, 1e-6f) << c.experience;
    }
}
