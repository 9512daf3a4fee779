// The game configuration: an event JSON replaces what the last game left
// (the track from the project's name) but keeps the screens' private-match
// and pad choices; each reset clears only what its kind of game sets.
#include "KyGameConfig.h"
#include "KyParseJson.h"

#include <gtest/gtest.h>

// The track name is what follows the last slash, cut at its first underscore: "A/B_C/D_E_F" leaves
// "D_E_F" and then "D", and a path that ends in a slash gives an empty name.
TEST(GameConfig, AnEventReplacesTheLastGameAndNamesItsTrackFromTheProject) {
    struct Case {
        const char* project;
        const char* track;
    } cases[] = {{"Games/Sample_Race", "Sample"}, {"Harbour_Day", "Harbour"}, {"Levels/Reef", "Reef"},
                 {"Levels/", ""}, {"Plain", "Plain"}, {"A/B_C/D_E_F", "D"}};
    for (const Case& c : cases) EXPECT_EQ(KyGameConfig::trackNameOf(c.project), c.track) << c.project;

    // The fields start with values that differ from what the load must leave, so a field that the
    // load fails to touch shows up in the checks.
    KyGameConfig config;
    config.seriesName = "S1";
    config.champName = "Cup";
    config.multiEventName = "Cup";
    config.specialReward = "Boat.BoatB";
    config.statLevelCap = 4;
    config.teamRace = true;
    config.difficulty = 2;
    config.privateMatch = true;
    config.splitScreenPads = {1, 0};
    config.opponents = {{"Old", 1.0f}};
    // This text has no key for the series, the cup, the reward, the stat cap, the team flag or the
    // difficulty. The checks on those fields therefore prove that an absent key resets a field
    // instead of keeping the last game's value.
    config.loadFromJson(parse(R"({"EventName": "E1", "ProjectAsset": "Games/Sample_Race", "GameType": "Race",
        "LapCount": 3.9, "NoCops": true, "BossBattle": true, "Opponents": ["Opp1", 7, "Opp3"],
        "OpponentStatLevels": [1.5, 2]})"));
    EXPECT_EQ(config.eventName, "E1");
    EXPECT_EQ(config.trackName, "Sample");
    EXPECT_EQ(config.gameType, "Race");
    EXPECT_EQ(config.lapCount, 3) << "a float is truncated";
    EXPECT_TRUE(config.noCops);
    EXPECT_TRUE(config.bossBattle);
    // The number of opponents comes from the names, not from the shorter list of levels. The
    // number 7 still takes up its place, so "Opp3" stays third and the levels stay matched by
    // index. This must hold before the lines below index the list.
    ASSERT_EQ(config.opponents.size(), 3u);
    EXPECT_EQ(config.opponents[0].name, "Opp1");
    EXPECT_FLOAT_EQ(config.opponents[0].statLevel, 1.5f);
    EXPECT_EQ(config.opponents[1].name, "") << "not text";
    EXPECT_FLOAT_EQ(config.opponents[2].statLevel, 0.0f) << "past the end of the levels";
    EXPECT_TRUE(config.seriesName.empty());
    EXPECT_TRUE(config.champName.empty());
    EXPECT_TRUE(config.multiEventName.empty());
    EXPECT_TRUE(config.specialReward.empty());
    EXPECT_EQ(config.statLevelCap, KyGameConfig::kNoStatLevelCap);
    EXPECT_FALSE(config.teamRace);
    EXPECT_EQ(config.difficulty, 0);
    EXPECT_TRUE(config.privateMatch) << "kept";
    EXPECT_EQ(config.splitScreenPads, (std::vector<int32_t>{1, 0})) << "kept";

    // Not an object: empty names, no laps, no opponents.
    config.loadFromJson(parse("[1, 2]"));
    EXPECT_TRUE(config.eventName.empty());
    EXPECT_TRUE(config.trackName.empty());
    EXPECT_EQ(config.lapCount, 0);
    EXPECT_TRUE(config.opponents.empty());
    // The first load set this flag, so a false here shows that the second load cleared it.
    EXPECT_FALSE(config.noCops);
}

TEST(GameConfig, EachResetClearsOnlyWhatItsGameSets) {
    // A config with a value other than the default in the fields that the table below tracks, so
    // that a cleared field can be told from a kept one.
    auto filled = [] {
        KyGameConfig c;
        c.seriesName = c.eventName = c.champName = c.multiEventName = c.specialReward = "x";
        c.projectAsset = "Games/Sample_Race";
        c.trackName = "Sample";
        c.gameType = "Race";
        c.lapCount = 3;
        c.difficulty = 2;
        c.statLevelCap = 5;
        c.teamRace = c.noCops = c.bossBattle = true;
        c.opponents = {{"Opp1", 1.0f}};
        return c;
    };
    // The flags say which filled values must survive the reset. They are filled in by position and
    // are all of one type, so a flag in the wrong column still compiles; keep new columns and rows
    // in the same order.
    struct Case {
        const char* name;
        void (KyGameConfig::*reset)();
        bool champKept, seriesKept, projectKept, opponentsKept, capKept, teamKept, noCopsKept, difficultyKept;
    } cases[] = {
        {"career event", &KyGameConfig::resetForCareerEvent, false, true, true, true, true, false, true, false},
        {"multi-event", &KyGameConfig::resetForMultiEvent, false, true, true, true, true, false, true, false},
        {"challenge", &KyGameConfig::resetForChallenge, false, false, true, false, false, false, true, true},
        {"online race", &KyGameConfig::resetForOnlineRace, false, false, true, false, false, false, false, true},
        {"quick race", &KyGameConfig::resetForQuickRace, false, false, true, true, false, false, false, true},
        {"split screen", &KyGameConfig::resetForSplitScreen, true, false, false, true, false, true, false, true},
        {"split-screen event", &KyGameConfig::resetForSplitScreenEvent, true, false, true, true, true, true, false,
         true},
        {"tutorial", &KyGameConfig::resetForTutorial, false, false, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that no reset works on what an earlier one has left.
        KyGameConfig config = filled();
        (config.*c.reset)();
        // Comparing the test's outcome with the flag checks both directions: a kept value that was
        // cleared fails, and so does a cleared value that survived.
        EXPECT_EQ(config.champName == "x", c.champKept) << c.name;
        EXPECT_EQ(config.seriesName == "x", c.seriesKept) << c.name;
        EXPECT_EQ(config.projectAsset == "Games/Sample_Race", c.projectKept) << c.name;
        EXPECT_EQ(!config.opponents.empty(), c.opponentsKept) << c.name;
        EXPECT_EQ(config.statLevelCap == 5, c.capKept) << c.name;
        EXPECT_EQ(config.teamRace, c.teamKept) << c.name;
        EXPECT_EQ(config.noCops, c.noCopsKept) << c.name;
        EXPECT_EQ(config.difficulty == 2, c.difficultyKept) << c.name;
    }
}
