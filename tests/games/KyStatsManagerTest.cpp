// The player's statistics: which finishes record an event place, totals
// that add up over races (the longest jump kept, unusable values skipped),
// stunt scores and championship ranks.
#include "KyScopedComponent.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Feeds race results to the statistics manager and checks what ends up under "Stats" in the user
// data. The fixture creates the storage before the statistics, since the results are kept in the
// storage's data. Tests build their input with totals(), pass it through the record and add calls,
// and read the stored tree back through user() or getEventPlace. Results build up within a test,
// so later expectations depend on the calls before them.
class StatsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage.create();
        stats.create()->init();
    }
    // Returns a reference into the stored data and not a snapshot, so a reference kept by a test
    // refers to the storage's own tree. The look-up goes through a const reference and so uses the
    // const operator.
    const KyJsonContainer& user() {
        const KyJsonContainer& data = storage->getUserData();
        return data["Stats"];
    }

    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyStatsManager> stats;
};

// Fields not given here, such as distance, wipeouts and stunts, keep the defaults of KyRaceTotals.
KyRaceTotals totals(bool finished, bool dnf, int32_t place, float time) {
    KyRaceTotals t;
    t.finished = finished;
    t.dnf = dnf;
    t.place = place;
    t.time = time;
    return t;
}
}  // namespace

TEST_F(StatsManagerTest, OnlyANamedFinishNotCutOffRecordsThePlaceButEveryRaceAddsItsTime) {
    struct Case {
        const char* event;
        bool finished, dnf;
        bool recorded;
    };
    const Case cases[] = {
        {"E1", true, false, true},
        {"E2", true, true, false},   // cut off by the time limit
        {"E3", false, false, false}, // still racing
        {"", true, false, false},    // no event name
    };
    // Each of the four races adds 10 s, so the total runs 10, 20, 30, 40 although only E1 records
    // a place.
    float expected = 0.0f;
    for (const Case& c : cases) {
        stats->recordRaceResult(c.event, totals(c.finished, c.dnf, 3, 10.0f));
        expected += 10.0f;
        // -7 is no possible place, so it shows whether getEventPlace wrote to its output argument.
        int32_t place = -7;
        EXPECT_EQ(stats->getEventPlace(c.event, place), c.recorded) << c.event;
        EXPECT_EQ(place, c.recorded ? 3 : -7) << "left unchanged when absent";
        EXPECT_FLOAT_EQ(user()["TotalTime"].asFloat(), expected) << c.event;
    }
    // The best time goes with the place; a slower finish keeps it.
    EXPECT_FLOAT_EQ(user()["Events"]["E1"]["Time"].asFloat(), 10.0f);
    EXPECT_FALSE(user()["Events"]["E2"].hasMember("Time")) << "cut off";
    // E1 holds 10 s. 12.5 s is slower and changes nothing, 8.25 s replaces it, and 0 s does not
    // count as a faster time.
    stats->recordRaceResult("E1", totals(true, false, 2, 12.5f));
    EXPECT_FLOAT_EQ(user()["Events"]["E1"]["Time"].asFloat(), 10.0f);
    stats->recordRaceResult("E1", totals(true, false, 2, 8.25f));
    EXPECT_FLOAT_EQ(user()["Events"]["E1"]["Time"].asFloat(), 8.25f);
    stats->recordRaceResult("E1", totals(true, false, 2, 0.0f));
    EXPECT_FLOAT_EQ(user()["Events"]["E1"]["Time"].asFloat(), 8.25f) << "no time kept for 0 s";
}

TEST_F(StatsManagerTest, TotalsAddUpPerBoatDriverAndStuntAndKeepTheLongestJump) {
    KyRaceTotals a = totals(true, false, 1, 60.0f);
    a.distance = 1000.0f;
    a.longestJump = 12.0f;
    a.wipeouts = 2;
    a.boat = "Sample";
    a.driver = "Default";
    a.stunts = {{"Flip", 2}, {"Spin", 0}};
    // The copy keeps the distance, wipeouts and driver of the first race, so those add up: 1000 +
    // 1000 distance, 2 + 2 wipeouts and 60 + 30 s for the shared driver. The boats differ, so
    // their times stay apart at 60 and 30.
    KyRaceTotals b = a;
    b.time = 30.0f;
    b.longestJump = 5.0f;
    b.boat = "Other";
    b.stunts = {{"Flip", 1}};
    stats->addRaceStats(a);
    stats->addRaceStats(b);
    const KyJsonContainer& s = user();
    EXPECT_FLOAT_EQ(s["TotalTime"].asFloat(), 90.0f);
    EXPECT_FLOAT_EQ(s["TotalDistance"].asFloat(), 2000.0f);
    EXPECT_FLOAT_EQ(s["LongestJump"].asFloat(), 12.0f);
    EXPECT_EQ(s["WipeoutCount"].asInt(), 4);
    EXPECT_FLOAT_EQ(s["Boats"]["Sample"]["TotalTime"].asFloat(), 60.0f);
    EXPECT_FLOAT_EQ(s["Boats"]["Other"]["TotalTime"].asFloat(), 30.0f);
    EXPECT_FLOAT_EQ(s["Drivers"]["Default"]["TotalTime"].asFloat(), 90.0f);
    EXPECT_EQ(s["Stunts"]["Flip"]["Count"].asInt(), 3);
    EXPECT_EQ(s["Stunts"]["Spin"].getType(), KyJsonContainer::kNull) << "a stunt never landed is not listed";
}

TEST_F(StatsManagerTest, UnusableNumbersAddNothingAndCountsSaturate) {
    KyRaceTotals t = totals(true, false, 1, 20.0f);
    stats->addRaceStats(t);
    // One unusable value of each kind: not a number, negative, infinite. Each is skipped, so the
    // total time stays at the 20 s of the first race. An accepted NaN would turn every later sum
    // into NaN.
    t.time = std::numeric_limits<float>::quiet_NaN();
    t.distance = -5.0f;
    t.longestJump = std::numeric_limits<float>::infinity();
    stats->addRaceStats(t);
    EXPECT_FLOAT_EQ(user()["TotalTime"].asFloat(), 20.0f);
    EXPECT_FLOAT_EQ(user()["TotalDistance"].asFloat(), 0.0f);
    EXPECT_FLOAT_EQ(user()["LongestJump"].asFloat(), 0.0f);
    // Starts one below the largest int32_t, so adding 5 would overflow. The count must stop at
    // 2147483647 instead of wrapping to a negative number.
    storage->getUserData()["Stats"]["WipeoutCount"].putValue(std::numeric_limits<int32_t>::max() - 1);
    t.wipeouts = 5;
    stats->addRaceStats(t);
    EXPECT_EQ(user()["WipeoutCount"].asInt(), std::numeric_limits<int32_t>::max());
}

TEST_F(StatsManagerTest, StuntScoresAndChampionshipRanks) {
    KyRaceTotals t = totals(true, false, 2, 60.0f);
    t.stuntScore = 3500;
    stats->recordStuntResult("Stunt", t);
    EXPECT_EQ(user()["Events"]["Stunt"]["Place"].asInt(), 2);
    EXPECT_EQ(user()["Events"]["Stunt"]["Score"].asInt(), 3500);
    int32_t place = -1;
    // Ranks count from 1, so 0 and -1 both stand for a racer without a rank.
    for (int32_t rank : {0, -1}) {
        stats->recordMultiEventResult("Champ", t, rank);
        EXPECT_FALSE(stats->getEventPlace("Champ", place)) << "no rank in the table records nothing";
    }
    // The rank is valid here; the missing finish alone keeps the result from being recorded.
    stats->recordMultiEventResult("Champ", totals(false, false, 1, 0.0f), 1);
    EXPECT_FALSE(stats->getEventPlace("Champ", place)) << "an unfinished racer records nothing";
    // The totals carry place 2 but the rank is 1. The stored place is 1, so the rank decides and
    // not the place in the totals.
    stats->recordMultiEventResult("Champ", t, 1);
    EXPECT_TRUE(stats->getEventPlace("Champ", place));
    EXPECT_EQ(place, 1);
}

// With no storage manager there is nowhere to keep a result: recording must not crash, and the
// query returns false and leaves the caller's value at 4.
TEST(StatsManagerNoStorage, EveryCallIsHarmless) {
    KyScopedComponent<KyStatsManager> stats(std::in_place);
    stats->recordRaceResult("E", totals(true, false, 1, 1.0f));
    int32_t place = 4;
    EXPECT_FALSE(stats->getEventPlace("E", place));
    EXPECT_EQ(place, 4);
}
