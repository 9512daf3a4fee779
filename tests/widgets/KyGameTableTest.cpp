// The result, standings and lobby tables: their property lists and column
// defaults, the bounded cell copies, the texts each table reads from the
// boats and the game data, the row orders of the challenge and online
// tables, the slalom dimming, the team totals, pad navigation, the row
// background choice and the texture cache.
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyChallengeResultsTableEntity.h"
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameServicesManager.h"
#include "KyGameTableTextureHelper.h"
#include "KyGameTextEntity.h"
#include "KyGameUtil.h"
#include "KyNetGameLobbyTableEntity.h"
#include "KyNetGameStandingsTableEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyRaceResultsTableEntity.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySlalomResultsTableEntity.h"
#include "KySplitScreenResultsTableEntity.h"
#include "KySplitScreenStandingsTableEntity.h"
#include "KySplitScreenTeamResultsTableEntity.h"
#include "KySplitScreenTeamStandingsTableEntity.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStuntResultsTableEntity.h"
#include "KyMultiEventStandingsTableEntity.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyModelPatch.h"
#include "KyNullGfx.h"
#include "KyTexture.h"
#include "KyUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// The simplest driver a boat can carry. Since isLocal() answers true for every boat, the human
// flag given at construction is the only thing that tells one test boat's driver from another; the
// tests that expect a highlighted boat row pass true for that boat.
class TableDriver final : public KyBoatDriver {
public:
    TableDriver(KyBoatEntity& boat, bool human) : KyBoatDriver(boat), m_human(human) {}
    void tick(float) override {}
    bool isHuman() const override { return m_human; }
    bool isLocal() const override { return true; }

private:
    bool m_human;
};

// Keeps the order of getColumns(), so comparing the result with a list checks the column order as
// well as which columns are on. The names are copied, which lets callers pass a temporary table.
std::vector<std::string> enabledColumns(const KyGameTableEntity& table) {
    std::vector<std::string> out;
    for (const auto& c : table.getColumns())
        if (c->enabled) out.push_back(c->name);
    return out;
}

// What tableListGhosts() hands out. It is a global and outlives a test, so the test that fills it
// also empties it.
std::vector<KyChallengeResultsTableEntity::KyGhost> g_ghosts;
void tableListGhosts(std::vector<KyChallengeResultsTableEntity::KyGhost>& out) { out = g_ghosts; }

// A texture that needs no graphics device: setData() reports success and keeps nothing.
class TableTexture final : public KyTexture {
public:
    TableTexture() : KyTexture(2, 2, 1) {}
    bool setData(int32_t, const void*, uint32_t) override { return true; }
};

// Counts calls, including those that return null. That is how the cache test can tell a remembered
// null from a second attempt.
int g_created = 0;
// The name "Missing" plays a creation that fails; any other name yields a new object, so equal
// pointers can only come from a cache.
KyTexture* tableMakeTexture(const std::string& name) {
    ++g_created;
    return name == "Missing" ? nullptr : new TableTexture();
}

// Sets up the managers that the tables read from, afresh for each test. Members are built before
// SetUp() runs and destroyed after TearDown(), so both may use them.
struct TableTest : ::testing::Test {
    void SetUp() override {
        // The touch test divides its pixel positions by these same two numbers, so a change here
        // must be made there too.
        ui->setAuthoringSize(1620.0f, 1080.0f);
        storage.create();
        util.create()->init();
        // Places count from 1 and the list from 0: place 1 earns 10, place 4 earns 5, and place 5
        // is already past the end.
        util->setDatabase("ConstantDB", parse(R"({"PointsTable": [10, 8, 6, 5]})"));
    }
    // The game config is shared by the whole process, not owned by the fixture. Resetting it here
    // also covers a test that stopped early at a failed ASSERT.
    void TearDown() override { KyGameConfig::current().teamRace = false; }

    // Creates a boat that the fixture owns and the manager only points to. The returned pointer
    // stays valid when more boats are added, because the vector moves the unique_ptrs and not the
    // boats. The boat name is derived, so "Ann" gets "Boat_Ann", which a table shows as
    // "@Boat_Ann".
    KyBoatEntity* addBoat(const char* name, int32_t place, bool human = false) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        b->setDriver(std::make_unique<TableDriver>(*b, human));
        b->displayName = name;
        b->boatName = "Boat_" + std::string(name);
        b->race.place = place;
        manager->addBoat(b);
        return b;
    }
    // Replaces everything stored under that top-level key, so a second call in one test leaves
    // nothing of the first.
    void setGameData(const char* path, const char* json) { storage->getGameData()[path] = parse(json); }
    // Sends a button through the table's event map rather than calling a handler, so the table's
    // own checks for focus and visibility take part. As the tests below use it, button 0 is Up, 1
    // is Down and 4 is Select. The order of the added parameters is the event's layout and must be
    // kept.
    static void pad(KyGameTableEntity& table, int32_t button) {
        KyParams p;
        p.addInt(button);
        p.addBool(true);
        p.addInt(0);
        table.getEventMap().dispatch("OnUIGamePad", p);
    }

    KyFrameManagers frame;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyStringDB> strings{std::in_place};
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    // Declared last and therefore destroyed first, while the manager that was given these boats
    // still exists.
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
};
}  // namespace

TEST(TableText, CopiesAreBoundedAndCutAtAWholeUtf8Character) {
    const struct {
        const char* text;
        size_t capacity;
        const char* expected;
    } cases[] = {
        {"Driver", 64, "Driver"},
        {"abcdef", 4, "abc"},
        {"ab\xC3\xA9", 4, "ab"},              // "é" needs bytes 3 and 4 of a 3-byte room
        {"a\xE2\x82\xAC", 4, "a"},             // "€" needs one more byte
        {"a\xE2\x82\xAC", 5, "a\xE2\x82\xAC"},  // and fits exactly in five
        {"\xF0\x9F\x9A\xA4x", 4, ""},         // a 4-byte character never fits in 3
        {"ok\xE2\x82", 64, "ok"},             // a sequence cut short by the sender
        {"ok\x80z", 64, "ok"},                // a stray continuation byte ends the text
        {"", 8, ""},
    };
    for (const auto& c : cases) {
        char out[64];
        // With every byte set to 'X', the string can only end where copyText() wrote a terminator.
        std::memset(out, 'X', sizeof out);
        KyGameTableEntity::copyText(out, c.capacity, c.text);
        EXPECT_STREQ(out, c.expected) << c.text;
        // Strictly less, because the terminator takes one byte of the capacity: a capacity of 4
        // leaves 3 bytes for text.
        EXPECT_LT(std::strlen(out), c.capacity);
    }
    // Room for the terminator and nothing else; the result must be an empty string, not an
    // untouched byte.
    char small[1] = {'X'};
    KyGameTableEntity::copyText(small, 1, "abc");
    EXPECT_EQ(small[0], '\0');
}

TEST_F(TableTest, PropertiesListTheBaseElevenThenEachColumnsGroup) {
    KyRaceResultsTableEntity race;
    const KyProperties& p = race.getProperties();
    const char* base[] = {"Initially Visible", "Max Rows",          "Spacing",           "Row Rect",
                          "Row Texture",       "Row Highlight Texture", "Row Selection Texture",
                          "Horizontal Anchor", "Horizontal Ratio",  "Vertical Anchor",   "Vertical Ratio"};
    // 11 base properties, five text columns with 8 each and two picture columns with 3 each make
    // 57. This is an ASSERT because the fixed indices below would otherwise read past the end.
    ASSERT_EQ(p.size(), 11 + 5 * 8 + 2 * 3);
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(p[i]->getName(), base[i]);
    const char* place[] = {"Place Enabled",  "Place Rect", "Place Font",      "Place Horizontal Alignment",
                           "Place Vertical Alignment", "Place Clip", "Place Wordbreak", "Place ShrinkToFit"};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(p[11 + i]->getName(), place[i]);
    // 11 + 4 * 8 + 7 = 50 is the last property of the fifth text column, so index 51 starts the
    // first picture column.
    EXPECT_STREQ(p[11 + 4 * 8 + 7]->getName(), "TotalTime ShrinkToFit");
    EXPECT_STREQ(p[11 + 5 * 8]->getName(), "Decal Enabled");
    EXPECT_STREQ(p[11 + 5 * 8 + 2]->getName(), "Decal Src Rect");
    EXPECT_STREQ(p[p.size() - 1]->getName(), "Number Src Rect");

    KySlalomResultsTableEntity slalom;
    // A property of the class's own can stand between the base ones and the columns. Here it takes
    // index 11, where the race table has "Place Enabled".
    EXPECT_STREQ(slalom.getProperties()[11]->getName(), "Dim Color") << "before the columns";
    KyNetGameLobbyTableEntity lobby;
    const KyProperties& l = lobby.getProperties();
    // Five text columns, four picture columns and three properties of the lobby's own: 11 + 40 +
    // 12 + 3 = 66.
    ASSERT_EQ(l.size(), 11 + 5 * 8 + 4 * 3 + 3);
    EXPECT_STREQ(l[l.size() - 3]->getName(), "VoiceChat Muted") << "after the columns";
    EXPECT_STREQ(l[l.size() - 1]->getName(), "VoiceChat Talking");

    const KyGameTableEntity::KyColumn* c = race.findColumn("Place");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(race.getMaxRows(), 6);
    EXPECT_EQ(c->layout.horizontalAlignment, KyTextLayoutOptions::kLeft);
    EXPECT_EQ(c->layout.verticalAlignment, KyTextLayoutOptions::kTop);
    EXPECT_FLOAT_EQ(race.findColumn("Decal")->sourceRect.width, 1.0f);
}

TEST_F(TableTest, EachClassEnablesItsOwnColumnsByDefault) {
    using V = std::vector<std::string>;
    EXPECT_EQ(enabledColumns(KyRaceResultsTableEntity()), (V{"Place", "Driver", "Boat"}));
    EXPECT_EQ(enabledColumns(KySplitScreenResultsTableEntity()), (V{"Place", "Driver", "Boat", "Points"}));
    EXPECT_EQ(enabledColumns(KySplitScreenTeamResultsTableEntity()), (V{"Place", "Driver", "Boat", "Points"}));
    EXPECT_EQ(enabledColumns(KySlalomResultsTableEntity()), (V{"Place", "Driver", "GatesMissed", "TotalTime"}));
    EXPECT_EQ(enabledColumns(KyStuntResultsTableEntity()), (V{"Place", "Driver", "Points"}));
    EXPECT_EQ(enabledColumns(KyChallengeResultsTableEntity()), (V{"Place", "Driver", "TotalTime"}));
    EXPECT_EQ(enabledColumns(KyMultiEventStandingsTableEntity()), (V{"Place", "Driver", "Boat", "Points"}));
    EXPECT_EQ(enabledColumns(KySplitScreenStandingsTableEntity()), (V{"Place", "Driver", "Boat", "Points"}));
    EXPECT_EQ(enabledColumns(KySplitScreenTeamStandingsTableEntity()),
              (V{"Place", "Driver", "Boat", "Points", "Team"}));
    EXPECT_EQ(enabledColumns(KyNetGameStandingsTableEntity()), (V{"Place", "Driver", "Boat", "Points"}));
    EXPECT_EQ(enabledColumns(KyNetGameLobbyTableEntity()),
              (V{"Place", "Driver", "Boat", "Points", "Gamestate", "VoiceChat", "Platform"}));
    // The recorded parent is the base table itself, although the team test below reads this
    // table's cells through the column constants of KySplitScreenStandingsTableEntity.
    EXPECT_EQ(KySplitScreenTeamStandingsTableEntity().getTypeRecord()->parent, &KyGameTableEntity::kTypeRecord);
}

// Row r shows the boat whose place is r + 1, while the row count is the number of boats. The two
// can differ, which leaves a row with empty cells.
TEST_F(TableTest, RaceRowsFollowThePlacesWithPointsTimesAndTheDidNotFinishTexts) {
    KyBoatEntity* first = addBoat("Ann", 1, true);
    first->race.finished = true;
    first->race.raceTime = 83.456;
    KyBoatEntity* second = addBoat("Bo", 2);
    second->race.finished = true;
    second->race.raceTime = 90.0;
    // This boat adds a fourth row, but with place 0 it matches none of them, so row 3 stays blank.
    addBoat("Cy", 0);  // still on the course without a place
    KyBoatEntity* out = addBoat("Di", 3);
    out->race.dnf = true;

    KyRaceResultsTableEntity race;
    KySplitScreenResultsTableEntity split;
    // The cell checks rely on four boats with places 1, 2, 3 and none.
    ASSERT_EQ(race.getRowCount(), 4);
    using C = KyRaceResultsTableEntity;
    EXPECT_STREQ(race.getCellText(0, C::kPlace), "1");
    EXPECT_STREQ(race.getCellText(0, C::kDriver), "Ann");
    EXPECT_STREQ(race.getCellText(0, C::kBoat), "@Boat_Ann");
    EXPECT_STREQ(race.getCellText(0, C::kPoints), "10");
    // 83.456 seconds is one minute and 23.456 seconds. The hundredths are cut, not rounded, or
    // this would read 1:23.46.
    EXPECT_STREQ(race.getCellText(0, C::kTotalTime), "1:23.45");
    EXPECT_STREQ(race.getCellText(1, C::kPoints), "8");
    EXPECT_STREQ(race.getCellText(2, C::kPoints), "@Common_DNF");
    // Both tables look at the same boat that gave up: the race table prints the text for it, the
    // split screen table prints zero points.
    EXPECT_STREQ(split.getCellText(2, C::kPoints), "0");
    EXPECT_STREQ(race.getCellText(2, C::kTotalTime), "@Common_DNF");
    EXPECT_STREQ(race.getCellText(3, C::kPlace), "") << "no boat holds place 4";
    EXPECT_TRUE(race.isRowHighlighted(0));
    EXPECT_FALSE(race.isRowHighlighted(1));

    // Places past the end of "PointsTable" (four long) earn 0; so does a
    // table without one.
    KyBoatEntity* fifth = addBoat("Ed", 5);
    fifth->race.finished = true;
    EXPECT_STREQ(race.getCellText(4, C::kPoints), "0");
    EXPECT_STREQ(split.getCellText(4, C::kPoints), "0");
    // A string where the list is expected must be treated like a missing list, so even first place
    // earns 0.
    util->setDatabase("ConstantDB", parse(R"({"PointsTable": "none"})"));
    EXPECT_STREQ(race.getCellText(0, C::kPoints), "0");
    util->setDatabase("ConstantDB", parse(R"({"PointsTable": [10, 8, 6, 5]})"));

    // The boat keeps place 3 but now has neither result flag. Its points cell goes blank, and its
    // time cell shows the missing time text rather than a time of zero.
    out->race.dnf = false;
    EXPECT_STREQ(race.getCellText(2, C::kPoints), "") << "neither finished nor given up";
    EXPECT_STREQ(race.getCellText(2, C::kTotalTime), "@Common_MissingTime");
    // The race table has seven columns, so 9 is past the last; such a column yields an empty text.
    EXPECT_STREQ(race.getCellText(0, 9), "");

    // 84 bytes in all, 40 of them lead bytes of three-byte characters with no continuation after
    // them. Only the bound is checked: the cell must hold the text and its terminator whatever the
    // name contains.
    first->displayName = std::string(40, 'x') + std::string(40, '\xE2') + "tail";
    EXPECT_LT(std::strlen(race.getCellText(0, C::kDriver)), KyGameTableEntity::kCellTextSize);
}

TEST_F(TableTest, TheChallengeListsTheRunsByTimeWithAGhostBeforeAnEqualPlayer) {
    // The hook and the ghost list must both be in place before onPostLoad(); the rows are read
    // straight after it.
    KyChallengeResultsTableEntity::hooks().listGhosts = &tableListGhosts;
    KyBoatEntity* player = addBoat("Me", 1, true);
    player->race.raceTime = 60.0;
    // Given out of order on purpose. The player's 60.0 belongs between 59.0 and 61.5, which puts
    // the player in row 1. 61.5 and 70.25 are exact in binary, so cutting to hundredths cannot
    // lose a digit.
    g_ghosts = {{"G1", "B", 61.5f}, {"G2", "B", 59.0f}, {"G3", "B", 70.25f}};
    KyChallengeResultsTableEntity table;
    table.onPostLoad();
    using C = KyChallengeResultsTableEntity;
    const char* times[] = {"0:59.00", "1:00.00", "1:01.50", "1:10.25"};
    ASSERT_EQ(table.getRowCount(), 4);
    for (int r = 0; r < 4; ++r) EXPECT_STREQ(table.getCellText(r, C::kTotalTime), times[r]) << r;
    EXPECT_STREQ(table.getCellText(1, C::kDriver), "Me");
    EXPECT_TRUE(table.isRowHighlighted(1));
    EXPECT_FALSE(table.isRowHighlighted(0));

    g_ghosts = {{"Tie", "B", 60.0f}};
    // The changed ghost list is tried on a new table, loaded after the change.
    KyChallengeResultsTableEntity tie;
    tie.onPostLoad();
    ASSERT_EQ(tie.getRowCount(), 2);
    EXPECT_STREQ(tie.getCellText(0, C::kDriver), "Tie");
    // Equal times do not share a place here: the ghost takes row 0 and the player is second. The
    // online standings below treat equal points differently.
    EXPECT_STREQ(tie.getCellText(1, C::kPlace), "2");
    g_ghosts.clear();
    // Hooks are static and would otherwise reach into later tests.
    KyChallengeResultsTableEntity::hooks().listGhosts = nullptr;
}

TEST_F(TableTest, ASlalomPlayerOutsideItsNeighboursGatesDimsThatColumn) {
    // Entries are out of order and count places from 0, so sorting puts "Me" in row 1 between
    // "Top" and "Low". Its 1 missed gate lies outside the neighbours' 3 to 4, which dims the gates
    // column; its 60 seconds lie inside 50 to 70, which leaves the time column plain.
    setGameData("GameData", R"({"Results": [
        {"Place": 0, "Name": "Top", "GatesMissed": 3, "TotalTime": 50.0},
        {"Place": 2, "Name": "Low", "GatesMissed": 4, "TotalTime": 70.0},
        {"Place": 1, "Name": "Me", "GatesMissed": 1, "TotalTime": 60.0, "Player": true}]})");
    KySlalomResultsTableEntity table;
    table.getProperties().find("Dim Color")->setValue(parse(R"({"R": 200, "G": 10, "B": 10, "A": 255})"), false);
    using C = KySlalomResultsTableEntity;
    EXPECT_STREQ(table.getCellText(0, C::kGatesMissed), "3") << "false until the first tick";
    // The tick works out the dim flags from the game data; the cells only read them.
    table.getEventMap().dispatch("OnUITick", KyParams());
    EXPECT_TRUE(table.isGatesDimmed());
    EXPECT_FALSE(table.isTimeDimmed());
    // Dimming puts the colour, as red, green, blue and alpha, in front of the text of every row in
    // the column, not just the player's.
    const char* const gates[] = {"{[200,10,10,255]}3", "{[200,10,10,255]}1", "{[200,10,10,255]}4"};
    const char* const times[] = {"0:50.00", "1:00.00", "1:10.00"};
    for (int32_t row = 0; row < 3; ++row) {
        EXPECT_STREQ(table.getCellText(row, C::kGatesMissed), gates[row]) << row;
        EXPECT_STREQ(table.getCellText(row, C::kTotalTime), times[row]) << "the time between: plain, row " << row;
    }
    EXPECT_STREQ(table.getCellText(1, C::kDriver), "Me");
    EXPECT_TRUE(table.isRowHighlighted(1));

    // The player in first place has no entry above and never dims.
    setGameData("GameData", R"({"Results": [{"Place": 1, "GatesMissed": 9}, {"Place": 0, "GatesMissed": 0}]})");
    table.updateDimFlags();
    EXPECT_FALSE(table.isGatesDimmed());

    setGameData("GameData", R"({"Results": [{"Place": 0, "Name": "S", "Score": 12345, "Boat": "B"}]})");
    KyStuntResultsTableEntity stunt;
    // The points column of this table is fed by "Score" and groups the digits in thousands.
    EXPECT_STREQ(stunt.getCellText(0, KyStuntResultsTableEntity::kPoints), "12,345");
    EXPECT_STREQ(stunt.getCellText(0, KyStuntResultsTableEntity::kBoat), "@B");
}

TEST_F(TableTest, OnlineStandingsShareThePlaceOfEqualPoints) {
    const int points[] = {20, 30, 10, 20};
    const char* names[] = {"A", "B", "C", "D"};
    // All places are 0, so the table has only the points to rank by. The third boat, "C", is the
    // human one and must come out highlighted in the last row.
    for (int i = 0; i < 4; ++i) addBoat(names[i], 0, i == 2)->race.points = points[i];
    KyNetGameStandingsTableEntity table;
    table.getEventMap().dispatch("OnUITick", KyParams());
    const char* order[] = {"B", "A", "D", "C"};
    // A place is one more than the number of boats with more points: both boats with 20 have one
    // ahead of them and are second, and the boat with 10 has three ahead and is fourth, so 3 is
    // skipped.
    const char* places[] = {"1", "2", "2", "4"};
    ASSERT_EQ(table.getRowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_STREQ(table.getCellText(r, KyNetGameStandingsTableEntity::kDriver), order[r]) << r;
        EXPECT_STREQ(table.getCellText(r, KyNetGameStandingsTableEntity::kPlace), places[r]) << r;
    }
    EXPECT_TRUE(table.isRowHighlighted(3));
}

// Two machines of a match list their boats in their own order (each its own
// boat first) and must still show the same table: on equal points the
// players' ids, whoever has finished (each machine learns of its own boat's
// finish first).
TEST_F(TableTest, OnlineStandingsOfEqualPointsAreOrderedAlikeWhateverTheBoatOrder) {
    struct Boat {
        const char* name;
        const char* id;
        int32_t points, place;
        bool finished;
    };
    // Four boats share 8 points, and their ids run against both place and finish: "Cy" has
    // finished in place 1 but has the highest id of the four. Ordering by either of the other two
    // would therefore show up as a wrong row.
    const Boat match[] = {{"Ann", "2", 8, 2, true}, {"Bo", "1", 8, 3, false}, {"Cy", "3", 8, 1, true},
                          {"Di", "4", 10, 4, false}, {"Ed", "0", 8, 5, false}};
    // Each list holds the indices into match in the order one machine adds its boats.
    const std::vector<std::vector<int>> machines = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}};
    for (const std::vector<int>& order : machines) {
        SCOPED_TRACE(order[0]);
        // The manager holds plain pointers, so the boats of the previous round must be taken out
        // before clear() destroys them. In the first round there are none.
        for (const auto& b : boats) manager->removeBoat(b.get());
        boats.clear();
        for (int i : order) {
            KyBoatEntity* b = addBoat(match[i].name, match[i].place);
            b->netGameId = match[i].id;
            b->race.points = match[i].points;
            b->race.finished = match[i].finished;
        }
        KyNetGameStandingsTableEntity table;
        table.rebuildRows();
        // "Di" leads with 10 points; the rest follow by id: 0, 1, 2, 3.
        const char* expected[] = {"Di", "Ed", "Bo", "Ann", "Cy"};
        ASSERT_EQ(table.getRowCount(), 5);
        for (int r = 0; r < 5; ++r)
            EXPECT_STREQ(table.getCellText(r, KyNetGameStandingsTableEntity::kDriver), expected[r]) << r;
    }
}

TEST_F(TableTest, TheLobbyPutsTheHighlightedPlayerFirstOnATieAndSelectsItOnce) {
    KyNetGameLobbyTableEntity lobby;
    // A null container must give an empty table, not a failure.
    lobby.rebuildRows(KyJsonContainer::null);
    EXPECT_EQ(lobby.getSelectedRow(), -1) << "no rows, no selection";

    const std::string longName(80, 'n');
    const KyJsonContainer table = parse((R"([
        {"Name": "Other", "Points": 12, "Boat": ""},
        {"Name": "Me", "Points": 12, "Highlight": true, "Boat": "Boat_Me"},
        {"Name": "Top", "Points": 15},
        {"Name": ")" + longName + R"(", "Points": 1, "Platform": "P\u00e9\u00e9\u00e9"}])").c_str());
    // "Me" comes after "Other" in the input with the same 12 points, so only the highlight can
    // move it ahead.
    lobby.rebuildRows(table);
    using C = KyNetGameLobbyTableEntity;
    const char* order[] = {"Top", "Me", "Other"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_STREQ(lobby.getCellText(r, C::kDriver), order[r]);
        // One operand is a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ(lobby.getCellText(r, C::kPlace), std::to_string(r + 1));
    }
    EXPECT_STREQ(lobby.getCellText(1, C::kBoat), "@Boat_Me");
    EXPECT_STREQ(lobby.getCellText(2, C::kBoat), "") << "an empty boat is not looked up";
    EXPECT_STREQ(lobby.getCellText(1, C::kPoints), "12");
    EXPECT_EQ(lobby.getSelectedRow(), 1);
    // An 80 character name keeps 63, which leaves one byte of a 64 byte cell for the terminator.
    EXPECT_EQ(std::string(lobby.getCellText(3, C::kDriver)), longName.substr(0, 63));

    // The selection is kept across rebuilds, even when the rows move.
    lobby.rebuildRows(parse(R"([{"Name": "Me", "Highlight": true}, {"Name": "Other", "Points": 50}])"));
    // "Me" is listed first but has no points, so it sorts below the 50 of "Other" into row 1.
    EXPECT_EQ(lobby.getSelectedRow(), 1);
}

namespace {
// A services manager without a platform behind it. It signs in a fixed gamer at once and records
// each gamer card request, so a test can read back which ids a lobby press handed on.
class LobbyServices final : public KyGameServicesManager {
public:
    LobbyServices() { setSignedIn("own-gamer", "Me"); }
    // The object lives on a test's stack, so the instance is cleared before it goes out of scope.
    ~LobbyServices() override { clearInstance(); }
    void resetInstance() override { clearInstance(); }
    const char* getComponentName() const override { return "LobbyServices"; }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string&) override {}
    // Empty ids are recorded as well, which makes a press without a known gamer visible.
    void showPlatformGamerCard(const std::string& userId) override { shown.push_back(userId); }
    std::vector<std::string> shown;
};
std::string lobbyLocalId() { return "me-peer"; }
// Knows a single peer. For any other id it returns false and leaves gamer untouched, so the caller
// must not rely on its content then.
bool lobbyPeerGamer(const std::string& id, std::string& gamer) {
    if (id != "peer-2") return false;
    gamer = "gamer-2";
    return true;
}
}  // namespace

TEST_F(TableTest, ALobbyPressHandsOnTheOwnThePeersOrTheEmptyGamerId) {
    KyNetGameLobbyTableEntity::Hooks& hooks = KyNetGameLobbyTableEntity::hooks();
    hooks.localNetGameId = &lobbyLocalId;
    hooks.peerGamerId = &lobbyPeerGamer;
    // Must exist before a row is chosen, since the choice ends in showPlatformGamerCard().
    LobbyServices services;
    KyNetGameLobbyTableEntity lobby;
    // The points 3, 2, 1 fix the rows to the order written here. The rows then cover the three
    // cases: the local id, an id the hook can translate, and one it cannot.
    lobby.rebuildRows(parse(R"([{"Name": "Me", "Highlight": true, "NetGameId": "me-peer", "Points": 3},
                                {"Name": "Two", "NetGameId": "peer-2", "Points": 2},
                                {"Name": "Gone", "NetGameId": "peer-9", "Points": 1}])"));
    // Calls the row action directly, so neither focus nor a selection is needed.
    for (int32_t r = 0; r < 3; ++r) lobby.onRowChosen(r);
    EXPECT_EQ(services.shown, (std::vector<std::string>{"own-gamer", "gamer-2", ""}));
    EXPECT_EQ(lobby.getRowGamerId(7), "") << "no such row";
    hooks.localNetGameId = nullptr;
    hooks.peerGamerId = nullptr;
}

TEST_F(TableTest, TeamTotalsAreSetOnlyForATeamRaceAndCountTeamsZeroAndOne) {
    KyScopedComponent<KyFontMacros> macros;
    macros.create();
    ASSERT_TRUE(macros->init());
    // A marker value: if it is still there afterwards, updateTeamTotals() wrote nothing.
    macros->setMacro("TEAM_1_POINTS", "before");
    // Team 0 adds up to 20 + 10 = 30 and team 1 to 15. The 99 points of team 2 must appear in
    // neither total.
    storage->getGameData()["ChampTable"] = parse(R"([
        {"Rank": 1, "Points": 20, "Team": 0}, {"Rank": 2, "Points": 15, "Team": 1},
        {"Rank": 3, "Points": 10, "Team": 0}, {"Rank": 4, "Points": 99, "Team": 2}])");
    KySplitScreenTeamStandingsTableEntity table;
    table.updateTeamTotals();
    EXPECT_EQ(macros->getMacro("TEAM_1_POINTS"), "before") << "free for all";
    KyGameConfig::current().teamRace = true;
    table.updateTeamTotals();
    // Teams count from 0 in the data and from 1 in the macro names, so team 0 is read back as
    // TEAM_1_POINTS.
    EXPECT_EQ(macros->getMacro("TEAM_1_POINTS"), "30");
    EXPECT_EQ(macros->getMacro("TEAM_2_POINTS"), "15");
    // The cell shows the team number as it stands in the data, without adding one.
    EXPECT_STREQ(table.getCellText(3, KySplitScreenStandingsTableEntity::kTeam), "2");
    EXPECT_STREQ(table.getCellText(1, KySplitScreenStandingsTableEntity::kPoints), "15");
}

TEST_F(TableTest, ThePadMovesTheSelectionAndFiresNavigationAtTheEnds) {
    addBoat("A", 1);
    addBoat("B", 2);
    KyRaceResultsTableEntity table;
    KyPlugProbe probe;
    // The probe notes each firing of the two plugs under a label, in order, so the calls can be
    // counted and told apart.
    probe.listen(table.getScript(), "NavUp", "up");
    probe.listen(table.getScript(), "NavDown", "down");
    pad(table, 1);
    EXPECT_EQ(table.getSelectedRow(), -1) << "no focus, no input";
    ui->setFocus(&table);
    // setFocus() is followed by commitFocus() before the table is expected to take input; the
    // other tests that need the focus do the same.
    ui->commitFocus(0.0f);
    pad(table, 0);
    EXPECT_EQ(probe.calls.size(), 1u) << "Up at -1 fires NavUp";
    pad(table, 1);
    EXPECT_EQ(table.getSelectedRow(), 0) << "Down from -1 selects row 0";
    pad(table, 0);
    ASSERT_EQ(probe.calls.size(), 2u);
    EXPECT_EQ(probe.calls[1].label, "up") << "Up at 0 fires NavUp";
    // With two rows, the first press moves from 0 to 1. The second is already at the last row, so
    // it fires NavDown and leaves the selection where it is.
    pad(table, 1);
    pad(table, 1);
    EXPECT_EQ(table.getSelectedRow(), 1);
    ASSERT_EQ(probe.calls.size(), 3u);
    EXPECT_EQ(probe.calls[2].label, "down");
    table.getScript()->fire("Hide");
    // Up from row 1 would otherwise select row 0, so an unchanged 1 shows that the press was
    // ignored.
    pad(table, 0);
    EXPECT_EQ(table.getSelectedRow(), 1) << "a hidden table takes no input";
}

// chooseRowBackground() returns a reference to one of the table's own image properties, so the
// test compares addresses to see which was picked. The selection comes before the highlight, and
// the highlight before the plain picture.
TEST_F(TableTest, TheSelectionPictureNeedsTheFocusUnderPadOrKeyboard) {
    KyRaceResultsTableEntity table;
    table.setSelectedRow(0);
    // Row 1 is not the selected one, so these two calls yield the plain and the highlight picture
    // to compare with.
    const KyUIImageProperty* plain = &table.chooseRowBackground(1, false);
    const KyUIImageProperty* highlight = &table.chooseRowBackground(1, true);
    EXPECT_NE(plain, highlight);
    EXPECT_EQ(&table.chooseRowBackground(0, true), highlight) << "without the focus";
    ui->setFocus(&table);
    ui->commitFocus(0.0f);
    const KyUIImageProperty* selection = &table.chooseRowBackground(0, true);
    EXPECT_NE(selection, highlight);
    EXPECT_NE(selection, plain);
    EXPECT_EQ(selection->getTexture(), nullptr) << "an empty selection slot draws nothing, no fallback";
    // The hook stands in for the input device in use. Changing it while the focus stays put shows
    // that the focus alone is not enough.
    KyGameTextEntity::hooks().controlMethod = [] { return int32_t(3); };
    EXPECT_EQ(&table.chooseRowBackground(0, true), highlight) << "touch shows no selection";
    KyGameTextEntity::hooks().controlMethod = [] { return KyGameTextEntity::kGamePad; };
    EXPECT_EQ(&table.chooseRowBackground(0, false), selection);
    // The hook is static; leaving it set would fix the control method for later tests.
    KyGameTextEntity::hooks().controlMethod = nullptr;
}

TEST_F(TableTest, TheTextureCacheMakesEachKeyOnceNullsIncluded) {
    KyGameTableTextureHelper::hooks().createDecal = &tableMakeTexture;
    // Other uses may have raised the global counter.
    g_created = 0;
    {
        KyGameTableTextureHelper cache;
        KyTexture* a = cache.getDecalTexture("Chicken");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(cache.getDecalTexture("Chicken"), a);
        EXPECT_EQ(cache.getDecalTexture("Missing"), nullptr);
        EXPECT_EQ(cache.getDecalTexture("Missing"), nullptr);
        // Four lookups of two names made two calls; the null for "Missing" was kept like any other
        // result.
        EXPECT_EQ(g_created, 2) << "a failed creation is not retried";
        KyGameTableTextureHelper other;
        EXPECT_NE(other.getDecalTexture("Chicken"), a) << "each table has its own cache";
        EXPECT_EQ(cache.getNumberTexture(7, {1, 2, 3, 255}, {4, 5, 6, 255}), nullptr);
        EXPECT_EQ(cache.getNumberTexture(7, {1, 2, 3, 255}, {4, 5, 6, 255}), nullptr);
        // Differs from the key above in one colour component, the 6 that became 7, and so needs an
        // entry of its own.
        EXPECT_EQ(cache.getNumberTexture(7, {1, 2, 3, 255}, {4, 5, 7, 255}), nullptr);
        // Three lookups with two distinct keys. Null results count as entries.
        EXPECT_EQ(cache.getNumberCount(), 2u);
        EXPECT_EQ(cache.getPlatformTexture("Steam"), nullptr);
        EXPECT_EQ(cache.getPlatformTexture(""), nullptr);
        EXPECT_EQ(cache.getPlatformCount(), 1u) << "no platform name is no icon and no lookup";
    }
    KyGameTableTextureHelper::hooks().createDecal = nullptr;
}

TEST_F(TableTest, ChampionshipRowsNameThePlayerFromTheEventAndOpponentsFromTheirSheet) {
    // The first row names the columns and each later row is one record. "Nobody", used below, has
    // no row.
    util->setSheet("Opponents", parse(R"([["Name", "DisplayName", "Skin", "Boat", "Number"],
                                          ["Rival", "Driver_Rival", "RivalSkin", "Boat_Rival", 7.9]])"));
    KyMultiEventStandingsTableEntity table;
    storage->getUserData()["MultiEventData"]["Cup"] = parse(R"({"PlayerDriver": "Driver_Me", "PlayerBoat": "Boat_Me",
        "Table": [{"Rank": 2, "Player": true, "Points": 8}, {"Rank": 1, "Opponent": "Rival", "Points": 10},
                  {"Rank": 3, "Opponent": "Nobody", "Points": 1}]})");
    // The data is already stored, but without a current event name the table does not look at it.
    EXPECT_EQ(table.getRowCount(), 0) << "no championship being played";
    util->setCurrentMultiEventName("Cup");
    // The entries are listed with ranks 2, 1, 3 and shown by rank, so "Rival" is in row 0 and the
    // player in row 1.
    ASSERT_EQ(table.getRowCount(), 3);
    using C = KyMultiEventStandingsTableEntity;
    EXPECT_STREQ(table.getCellText(0, C::kDriver), "@Driver_Rival");
    EXPECT_STREQ(table.getCellText(0, C::kBoat), "@Boat_Rival");
    EXPECT_STREQ(table.getCellText(0, C::kPoints), "10");
    EXPECT_STREQ(table.getCellText(1, C::kDriver), "@Driver_Me");
    EXPECT_TRUE(table.isRowHighlighted(1));
    std::string name = "kept", skin, boat;
    int32_t number = -1;
    // The first argument counts from 0, so 0 asks for the entry of rank 1.
    EXPECT_TRUE(table.getOpponentInfo(0, name, skin, boat, number));
    EXPECT_EQ(skin, "RivalSkin");
    EXPECT_EQ(number, 7) << "a fractional number cell is truncated";
    // Rank 3 has an entry but its opponent has no sheet row. The outputs are cleared then, so
    // nothing of "Rival" is left in them.
    EXPECT_TRUE(table.getOpponentInfo(2, name, skin, boat, number));
    EXPECT_EQ(name, "") << "no sheet row: empty";
    EXPECT_EQ(number, 0);
    name = "kept";
    // Asks for rank 6. The return value is true here as well, so a caller cannot use it to learn
    // whether anything was filled in.
    EXPECT_TRUE(table.getOpponentInfo(5, name, skin, boat, number));
    EXPECT_EQ(name, "kept") << "no entry of that rank: untouched";
    util->setCurrentMultiEventName("");
}

namespace {
// Records the chosen rows in place of the table's own action, so a test sees each choice and its
// order.
class ChosenRows final : public KyRaceResultsTableEntity {
public:
    void onRowChosen(int32_t row) override { chosen.push_back(row); }
    std::vector<int32_t> chosen;
};
}  // namespace

TEST_F(TableTest, ATouchDownOfTheFirstFingerOnARowChoosesItAndSelectNeedsACurrentRow) {
    addBoat("A", 1);
    addBoat("B", 2);
    ChosenRows table;
    // Row r starts at 100 + 60 * r and is 50 high: row 0 covers 100 to 150, row 1 covers 160 to
    // 210, and the 10 between them belongs to no row.
    table.findProperty("Row Rect")->setValue(parse(R"({"X": 100, "Y": 100, "W": 400, "H": 50})"), false);
    table.findProperty("Spacing")->setValue(parse("60"), false);
    ui->setFocus(&table);
    ui->commitFocus(0.0f);
    // Takes positions in authoring pixels and sends them as fractions of the screen, the form the
    // event carries. Phase 0 is a finger going down, 1 going up, 2 moving.
    const auto touch = [&](int32_t finger, int32_t phase, float x, float y) {
        KyParams p;
        p.addInt(finger);
        p.addInt(phase);
        p.addVector2(KyVector2(x / 1620.0f, y / 1080.0f));
        table.getEventMap().dispatch("OnUITouch", p);
    };
    touch(0, 0, 300, 185);  // row 1's box: 160 .. 210
    touch(1, 0, 300, 125);  // a second finger
    touch(0, 1, 300, 125);  // going up
    touch(0, 2, 300, 125);  // moving
    touch(0, 0, 300, 155);  // between the rows
    touch(0, 0, 300, 100);  // row 0's top edge counts
    // Of the six touches only the first and the last count.
    EXPECT_EQ(table.chosen, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(table.getSelectedRow(), -1) << "a touch does not select";

    pad(table, 4);
    EXPECT_EQ(table.chosen.size(), 2u) << "Select without a selection";
    // The selection is stored without a check against the two rows, so the range has to be checked
    // when a row is chosen.
    table.setSelectedRow(5);
    pad(table, 4);
    EXPECT_EQ(table.chosen.size(), 2u) << "a selection past the rows chooses nothing";
    table.setSelectedRow(1);
    pad(table, 4);
    EXPECT_EQ(table.chosen.back(), 1);
}

TEST_F(TableTest, InitiallyVisibleFalseHidesTheTableUntilShow) {
    KyRaceResultsTableEntity table;
    table.findProperty("Initially Visible")->setValue(parse("false"), false);
    // Setting the property alone changes nothing; it is applied in onPostLoad().
    EXPECT_TRUE(table.isShown());
    table.onPostLoad();
    EXPECT_FALSE(table.isShown());
    table.getScript()->fire("Show");
    EXPECT_TRUE(table.isShown());
    table.getScript()->fire("Hide");
    EXPECT_FALSE(table.isShown());
}

TEST_F(TableTest, APatchWithoutADecalTextureDrawsNeitherTheDecalNorTheNumberMask) {
    // A graphics device that draws nothing but records each draw, so the test can count them.
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort;
    sort.create();
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyGfxUtil> gfxUtil;
    gfxUtil.create();
    ASSERT_TRUE(gfxUtil->init());
    TableTexture* decal = new TableTexture();
    // Both patches hold the same texture and differ only in the slot name, so the name alone
    // decides whether anything is drawn.
    KyModelPatch with, without;
    with.setTexture("DecalTexture", decal);
    without.setTexture("OtherTexture", decal);
    // One drawing request and the number of draws that must reach the device.
    struct Case {
        const char* what;
        const KyModelPatch* patch;
        bool number;
        size_t draws;
    };
    // The number cell is the mask (the white texture without its asset),
    // then the decal's left half.
    const Case cases[] = {{"decal", &with, false, 1}, {"number", &with, true, 2}, {"decal, no texture", &without, false, 0},
                          {"number, no texture", &without, true, 0}, {"no patch", nullptr, true, 0}};
    {
        // The inner scope destroys the table before the patches and the texture are released.
        KyRaceResultsTableEntity table;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const KyRect rect(0.1f, 0.1f, 0.2f, 0.1f), source(0.0f, 0.0f, 1.0f, 1.0f);
            if (c.number)
                table.drawNumberFromPatch(c.patch, KyColor{200, 0, 0, 255}, 0.5f, rect, source);
            else
                table.drawDecalFromPatch(c.patch, 0.5f, rect, source);
            // The draw call above only queues its work; it reaches the device through
            // submitFrame() and flush(). Clearing the recording at this point therefore drops the
            // previous case's draws and not this one's.
            gfx->clearRecording();
            gfx->beginScene(nullptr);
            sort->submitFrame();
            sort->flush();
            EXPECT_EQ(gfx->getDraws().size(), c.draws);
        }
    }
    // The patches let go of the texture before the test gives up its own reference, so the object
    // cannot vanish while a patch still refers to it.
    with.clear();
    without.clear();
    decal->removeRef();
}
