// The statistics table: the rows and their order, the value formats (time
// played, distances, counts), texts used as they stand, the progress without
// anything to earn, and the scrolling by pad and drag within the rows.
#include "KyFrameManagers.h"
#include "KyGameStatsEntity.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyStringDB.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
using StatsRow = KyGameStatsEntity::Row;

// Tests the statistics table in two halves: buildRows, which turns the saved statistics and a
// Sources struct into rows of label and value, and the scrolling of a table that is handed its
// rows directly. With no strings loaded the labels stay ids, which is how statsValueOf finds a row
// by name. The scrolling test keeps one table throughout, so each step starts from the offset the
// step before it left and their order matters.
void statsSet(KyEntity& e, const char* name, const std::string& json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json.c_str()), false);
}

// The labels are the string ids themselves (no strings loaded: "@Stat_...").
std::string statsValueOf(const std::vector<StatsRow>& rows, const char* name) {
    const std::string label = std::string("@Stat_") + name;
    // The first match counts. A row that is not there yields a text that no test expects, so it
    // fails visibly instead of passing as an empty value.
    for (const StatsRow& r : rows)
        if (r.label == label) return r.value;
    return "<missing>";
}

struct StatsTest : ::testing::Test {
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyStringDB> strings{std::in_place};
};
}  // namespace

TEST_F(StatsTest, ValuesAreFormattedByKind) {
    const struct {
        const char* stats;
        const char* row;
        const char* value;
    } cases[] = {
        {R"({"TotalTime": 3599.9})", "TimePlayed", "59:59"},
        {R"({"TotalTime": 3600})", "TimePlayed", "1:00:00"},
        {R"({"TotalTime": 65.5})", "TimePlayed", "1:05"},
        {R"({"TotalTime": -4})", "TimePlayed", "0:00"},
        {R"({"TotalDistance": 99999})", "DistanceDriven", "99,999 m"},
        {R"({"TotalDistance": 100000})", "DistanceDriven", "100 km"},
        {R"({"LongestJump": 12.5})", "LongestJump", "13 m"},
        {R"({"WipeoutCount": 1234567})", "WipeoutCount", "1,234,567"},
        {R"({"CareerWins": "many"})", "CareerWins", "0"},
        {R"({})", "MultiPlayerWinStreak", "0"},
        {R"({"MP_LongestWinStreak": 12})", "MultiPlayerWinStreak", "12"},
    };
    // Times drop the fraction, so 3599.9 is still 59:59, and a negative time reads 0:00. A jump is
    // rounded instead, 12.5 to 13 m. Distances change from metres to kilometres at 100,000. A text
    // or a missing entry where a number belongs reads 0.
    for (const auto& c : cases) {
        std::vector<StatsRow> rows;
        KyGameStatsEntity::buildRows(parse(c.stats), KyGameStatsEntity::Sources(), rows);
        EXPECT_EQ(statsValueOf(rows, c.row), c.value) << c.stats;
    }
}

TEST_F(StatsTest, RowsRunInGroupsWithTheOnlineRecordBeforeTheEasterEggs) {
    KyGameStatsEntity::Sources s;
    // The percentage is cut, not rounded: 0.256 reads 25%.
    s.gameProgress = 0.256f;
    s.starsEarned = 4;
    s.starsPossible = 9;
    s.favouriteBoat = "100% Boat";
    // Each track adds a row at the end, in this order, whether or not its egg was found.
    s.tracks = {"Harbour", "Canal", "Delta"};
    std::vector<StatsRow> rows;
    KyGameStatsEntity::buildRows(parse(R"({"EasterEggs": {"Harbour": true}})"), s, rows);
    std::vector<std::string> labels;
    // Cuts off the six characters of "@Stat_". Separators have an empty label, on which substr(6)
    // would throw, so they are caught first and shown as "-".
    for (const StatsRow& r : rows) labels.push_back(r.label.empty() ? "-" : r.label.substr(6));
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "GameProgress", "CareerGamesPlayed", "CareerWins", "CareerPodiums", "CareerStars", "-",
                          "FavoriteBoat", "FavoriteDriver", "-", "BoatsOwned", "DriversOnTeam", "DecalsUnlocked", "-",
                          "TimePlayed", "DistanceDriven", "LongestJump", "WipeoutCount", "-",
                          "MultiPlayerGamesPlayed", "MultiPlayerPodiums", "MultiPlayerWins", "MultiPlayerWinStreak",
                          "-", "EasterEggsFound", "EasterEgg_Harbour", "EasterEgg_Canal", "EasterEgg_Delta"}));
    EXPECT_EQ(statsValueOf(rows, "GameProgress"), "25%");
    EXPECT_EQ(statsValueOf(rows, "CareerStars"), "4/9");
    EXPECT_EQ(statsValueOf(rows, "FavoriteBoat"), "100% Boat") << "a name is never read as a format";
    EXPECT_EQ(statsValueOf(rows, "EasterEggsFound"), "1/3");
    // The last three rows are the tracks: Harbour is marked as found, the other two are absent
    // from the statistics and read 0.
    EXPECT_EQ(rows[rows.size() - 3].value, "1");
    EXPECT_EQ(rows[rows.size() - 2].value, "0");
    EXPECT_EQ(rows[rows.size() - 1].value, "0");
    for (const StatsRow& r : rows) EXPECT_LE(r.value.size(), KyGameStatsEntity::kMaxText);

    // Nothing to earn: the progress reads 0%, not a division by zero.
    s = KyGameStatsEntity::Sources();
    s.gameProgress = std::nanf("");
    // Emptied first because statsValueOf returns the first match, which could otherwise be a row
    // of the earlier table.
    rows.clear();
    KyGameStatsEntity::buildRows(parse("[]"), s, rows);
    EXPECT_EQ(statsValueOf(rows, "GameProgress"), "0%");
    EXPECT_EQ(statsValueOf(rows, "EasterEggsFound"), "0/0");
}

TEST_F(StatsTest, ThePadAndDragsScrollWithinTheRowsAndAReleaseDriftsOn) {
    // At 1000 x 1000 a touch fraction of 0.01 is 10 units.
    ui->setAuthoringSize(1000.0f, 1000.0f);
    KyGameStatsEntity table;
    statsSet(table, "Rect", R"({"X": 0, "Y": 0, "W": 500, "H": 300})");
    statsSet(table, "Spacing", "50");
    statsSet(table, "SeparatorSpacing", "20");
    statsSet(table, "ExtraScrollMax", "10");
    table.setRows({{"a", "1"}, {"", ""}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}, {"g", "7"}});
    // Seven rows of 50, one separator of 20 and the extra 10 make 380; less the 300 of the rect's
    // height, 80 is left to scroll.
    EXPECT_FLOAT_EQ(table.getContentHeight(), 7 * 50 + 20 + 10);
    EXPECT_FLOAT_EQ(table.getMaxOffset(), 80.0f);

    table.onUIGamePad(1, true);
    EXPECT_FLOAT_EQ(table.getTargetOffset(), 200.0f) << "past the end until the next tick";
    // A tick of zero length brings the target back into 0..80 without letting any time pass.
    table.onUITick(0.0f);
    EXPECT_FLOAT_EQ(table.getTargetOffset(), 80.0f);
    table.onUIGamePad(0, false);
    table.onUIGamePad(3, true);
    EXPECT_FLOAT_EQ(table.getTargetOffset(), 80.0f) << "releases and other buttons do nothing";
    // 80 - 200 is -120, which the next tick raises to 0.
    table.onUIGamePad(0, true);
    table.onUITick(0.0f);
    EXPECT_FLOAT_EQ(table.getTargetOffset(), 0.0f);

    // x = 0.6 is 600 units, past the rect's width of 500, so the move after it must not scroll.
    table.onUITouch(0, 0, KyVector2(0.6f, 0.1f));  // right of "Rect"
    table.onUITouch(0, 2, KyVector2(0.6f, 0.0f));
    EXPECT_FALSE(table.isDragging());
    EXPECT_FLOAT_EQ(table.getTargetOffset(), 0.0f);

    table.onUITouch(0, 0, KyVector2(0.2f, 0.2f));
    // Six moves of 10 units, each with its own tick, so the table sees a steady speed that can
    // live on after the release.
    for (int i = 1; i <= 6; ++i) {
        table.onUITouch(0, 2, KyVector2(0.2f, 0.2f - 0.01f * float(i)));
        table.onUITick(1.0f / 60.0f);
    }
    EXPECT_TRUE(table.isDragging());
    EXPECT_FLOAT_EQ(table.getTargetOffset(), 60.0f) << "the rows follow the finger 60 up";
    table.onUITouch(0, 1, KyVector2(0.2f, 0.14f));
    EXPECT_FALSE(table.isDragging());
    const float drift = table.getResidualVelocity();
    EXPECT_GT(drift, 0.0f);
    table.onUITick(0.5f);
    // The velocity falls to a hundredth in one second, whatever the tick length: after half a
    // second sqrt(0.01) = 0.1 of it remains.
    EXPECT_NEAR(table.getResidualVelocity(), drift * 0.1f, drift * 1e-3f) << "0.01^0.5 of it left";
    // The drift obeys the same limit as the pad and cannot carry the target past the last row.
    EXPECT_LE(table.getTargetOffset(), 80.0f);
}
