// The game's text macros against a small profile: grouped numbers, the
// stars of the current event, boss battles, the lobby state and names left
// to the other handlers.
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameFontMacrosImpl.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const char* const kEarned = "\xEE\x80\x90";  // U+E010
const char* const kEmpty = "\xEE\x80\x91";   // U+E011

// The members are destroyed in the reverse of their declaration order, so the macros go before the
// game manager, and both go before the managers declared above them. The game and the macros are
// created in SetUp instead of with the fixture, because the tables must be in place first.
class GameFontMacrosTest : public ::testing::Test {
protected:
    void SetUp() override {
        util->setDatabase("ConstantDB", parse(R"({
            "Leveling": [{"Experience": 0, "Currency": 0, "SkillPoints": 0},
                         {"Experience": 100, "Currency": 2500, "SkillPoints": 3}]})"));
        util->setSheet("Events", parse(R"([["Series", "Event", "Type", "EXP", "Currency", "Boss"],
            ["S1", "E1", "Race", 100, 125, 0], ["S1", "E2", "Race", 100, 125, 0], ["S1", "Boss1", "Race", 100, 300, 1]])"));
        util->setSheet("Opponents", parse(R"([["Name", "DisplayName"], ["Ace", "Ace_Name"]])"));
        game.create();
        game->loadProfile();
        macros.create();
        ASSERT_TRUE(macros->init());
        // The current configuration is shared by the whole program, so it is put back to its
        // defaults both before and after a test.
        KyGameConfig::current() = KyGameConfig();
    }
    void TearDown() override {
        KyGameConfig::current() = KyGameConfig();
        // The hook is static and would otherwise stay set for the tests that follow.
        KyGameFontMacros::s_netGameStatusText = nullptr;
    }
    // The component is held by its base type, while handleMacro belongs to the implementation. The
    // cast is unchecked and relies on create() having made that implementation.
    KyGameFontMacrosImpl* impl() { return static_cast<KyGameFontMacrosImpl*>(macros.get()); }
    // The text starts with a marker because a handler must append to what is already there. A
    // handler that assigned "12" would come back as "2", and one that cleared the text would make
    // substr throw. A macro that expands to nothing returns an empty string.
    std::string expand(const char* name) {
        std::string out = "<";
        EXPECT_TRUE(impl()->handleMacro(name, out)) << name;
        return out.substr(1);
    }
    // Writes the best place straight into the saved statistics, without running a race result
    // through the statistics manager.
    void place(const char* event, int32_t p) {
        storage->getUserData()["Stats"]["Events"][event]["Place"].putValue(p);
    }

    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyStatsManager> stats{std::in_place};
    KyScopedComponent<KyGameManager> game;
    KyScopedComponent<KyGameFontMacros> macros;
};

// The value -100 checks that no comma follows the sign when the digits fill a group exactly.
// INT64_MIN has no positive counterpart in 64 signed bits, so the digits cannot be had by simply
// negating the value.
TEST(GameFontMacrosDigits, GroupsOfThreeWithTheSignOutside) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},           {999, "999"},        {1000, "1,000"},
        {1234567, "1,234,567"}, {-1234, "-1,234"}, {-100, "-100"},
        {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(KyGameFontMacrosImpl::groupDigits(value), text) << value;
}

TEST_F(GameFontMacrosTest, ProfileNumbersExpandAtEachDraw) {
    EXPECT_EQ(expand("LEVEL"), "1");
    EXPECT_EQ(expand("NEXT_LEVEL"), "2");
    // Level 1 pays nothing in the table above, so the balance shown is the purchased amount alone.
    game->currency().purchased = 1234567;
    EXPECT_EQ(expand("CURRENCY"), "1,234,567");
    // 150 is past the second row's threshold of 100, so the level becomes 2 and the bonus macros
    // read that row: 2500 and 3.
    game->setExperience(150);
    EXPECT_EQ(expand("LEVEL"), "2") << "read again at every expansion";
    EXPECT_EQ(expand("LEVEL_BONUS_MONEY"), "2,500");
    EXPECT_EQ(expand("LEVEL_BONUS_SKILL_POINTS"), "3");
}

TEST_F(GameFontMacrosTest, EventStarsFollowThePlaceAndBossBattlesTheWin) {
    KyGameConfig& config = KyGameConfig::current();
    config.eventName = "E1";
    place("E1", 2);
    // The first operand has to be a std::string, since two character pointers cannot be added.
    EXPECT_EQ(expand("EVENT_STARS"), std::string(kEarned) + kEarned + kEmpty);
    config.eventName = "E2";
    EXPECT_EQ(expand("EVENT_STARS"), std::string(kEmpty) + kEmpty + kEmpty) << "never finished";

    config.eventName = "Boss1";
    config.seriesName = "S1";
    config.bossBattle = true;
    // The boss is taken from the configuration's opponents, and the Opponents sheet turns "Ace"
    // into the text id "Ace_Name".
    config.opponents = {{"Ace", 1.0f}};
    EXPECT_EQ(expand("EVENT_STARS"), "") << "a boss not beaten yet";
    EXPECT_EQ(expand("SERIES_STARS"), "");
    place("Boss1", 1);
    EXPECT_EQ(expand("EVENT_STARS"), "@Event_Complete") << "without a string database the id shows";
    EXPECT_EQ(expand("BOSS_NAME"), "@Ace_Name");
    config.bossBattle = false;
    EXPECT_EQ(expand("BOSS_NAME"), "") << "only in a boss battle";
}

TEST_F(GameFontMacrosTest, TheLobbyStateIsTheHighestRowsText) {
    // The clamp keeps the index within the five ids whatever state is passed: -1 reads "Waiting"
    // and 9 reads "Finished".
    KyGameFontMacros::s_netGameStatusText = [](int32_t state) {
        static const char* const ids[] = {"Waiting", "Loading", "Sync", "Playing", "Finished"};
        return ids[state < 0 ? 0 : (state > 4 ? 4 : state)];
    };
    EXPECT_EQ(expand("NETGAME_STATE"), "@Waiting") << "no lobby table yet";
    // The states are 1, 3 and a text that does not count as a number, so the highest is 3, which
    // the hook names "Playing".
    storage->getGameData()["NetGameLobbyTable"] = parse(R"([{"GameState": 1}, {"GameState": 3}, {"GameState": "x"}])");
    EXPECT_EQ(expand("NETGAME_STATE"), "@Playing");
}

TEST_F(GameFontMacrosTest, TheTracksTextsAreEmptyUntilATrackIsChosen) {
    EXPECT_EQ(expand("CURRENT_TRACK_NAME"), "") << "not \"@\"";
    EXPECT_EQ(expand("CURRENT_TRACK_DESC"), "") << "not \"@_Desc\"";
    KyGameConfig::current().trackName = "Sample";
    EXPECT_EQ(expand("CURRENT_TRACK_NAME"), "@Sample") << "without a string database the id shows";
    EXPECT_EQ(expand("CURRENT_TRACK_DESC"), "@Sample_Desc");
}

// A refused name must leave the text as it was, since another handler may still expand it.
TEST_F(GameFontMacrosTest, UnknownNamesAreLeftToTheOtherHandlers) {
    std::string out = "kept";
    EXPECT_FALSE(impl()->handleMacro("STRING:Common_OK", out));
    EXPECT_FALSE(impl()->handleMacro("level", out)) << "names are exact";
    EXPECT_EQ(out, "kept");
}
}  // namespace
