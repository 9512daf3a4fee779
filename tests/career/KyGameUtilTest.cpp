// The game utilities on data put in place of the databases: stat caps per
// difficulty and upgrade prices with their counts from data guarded,
// distances, track votes, skins, reveal texts, the highlight pulse, shadow
// splits, the reload event and the challenge's set-up.
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyGameUtil.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyTestGameServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Small sheets and databases are put into the utility component by hand, and its results are
// compared with worked values. Most calculations also exist as static functions that take their
// inputs directly, so edge cases can be tried without a component. Where the game would supply a
// value or take a result, a hook is set to a lambda over local variables and cleared again before
// those go out of scope. Several tests replace a database between checks, and later calls must see
// the new data.
TEST(GameUtil, StatCapsPerDifficultyAndUpgradePricesWithTheirCountsGuarded) {
    struct Cap {
        int32_t levels, difficulties, difficulty, cap;
    } caps[] = {{10, 3, 0, 2}, {10, 3, 1, 5}, {10, 3, 2, 8}, {0, 3, 1, 0}, {10, 0, 1, 0}, {-4, 3, 1, 0},
                 // fewer levels than difficulties: the lowest level, not -1
                 {2, 3, 0, 0}, {2, 3, 2, 0},
                 // a difficulty past the last: the top level
                 {10, 3, 7, 9}};
    // The levels are split by whole division, and a difficulty may use its own share and those
    // below it: 10 / 3 = 3, so difficulty 1 gives 3 x 2 - 1 = 5. The result is held between 0 and
    // the top level, so difficulty 7 gives 23, held at 9.
    for (const Cap& c : caps)
        EXPECT_EQ(KyGameUtil::maxStatLevelForDifficulty(c.levels, c.difficulties, c.difficulty), c.cap)
            << c.levels << "/" << c.difficulties << " " << c.difficulty;

    KyScopedComponent<KyGameUtil> util(std::in_place);
    util->setSheet("Boats", parse(R"([["Name", "Price Factor", "Min Speed", "Max Speed"],
                                      ["Fast", 123.4, 2, 8], ["Plain", 1, 0, 9], ["Empty", 1, null, 4]])"));
    // The two %d places take the level count and the maximum stat value, so one text serves the
    // good and the bad counts.
    const char* constants = R"({"Game": {"NumBoatStatLevels": %d, "NumDifficulties": 3, "MaxBoatStatValue": %d,
                                "UpgradePrices": {"Speed": [1, 1], "Accel": [100, 500]}}})";
    char text[256];
    std::snprintf(text, sizeof text, constants, 10, 10);
    util->setDatabase("ConstantDB", parse(text));
    EXPECT_EQ(util->getMaxStatLevelForDifficulty(2), 8);
    // 1 x 123.4 x 0.1 = 12.34 -> 12 tens.
    EXPECT_EQ(util->getUpgradePrice("Fast", "Speed"), 120);
    int32_t level = 0;
    // The lambda reads the local level by reference, so changing the variable changes the next
    // price.
    KyGameUtil::hooks().getStatLevel = [&](const std::string&, const std::string&) { return level; };
    level = 4;  // (400 x 4 / 8 + 100) x 1 x 0.1 = 30 tens
    // The slope is divided by 8 with ten levels, not by 9, which would give about 277.8 instead of
    // 300 before the factors.
    EXPECT_EQ(util->getUpgradePrice("Plain", "Accel"), 300);
    EXPECT_EQ(util->getUpgradePrice("Nobody", "Accel"), 0) << "no price factor";
    KyGameUtil::hooks().getStatLevel = nullptr;
    float value = -1.0f;
    EXPECT_TRUE(util->getBoatStatValue("Fast", 3.0f, "Speed", value));
    // Level 3 of ten is a third of the way: 2 + (8 - 2) x 3 / 9 = 4.
    EXPECT_FLOAT_EQ(value, 4.0f);
    value = -1.0f;
    EXPECT_FALSE(util->getBoatStatValue("Empty", 3.0f, "Speed", value)) << "an empty cell";
    EXPECT_EQ(value, -1.0f) << "left untouched";

    // Counts of 0 or below, or too small to divide by: 0 and false, never a
    // division by zero.
    for (const auto& [levels, maxValue] : {std::pair{2, 10}, std::pair{1, 10}, std::pair{0, 0}, std::pair{-3, -1}}) {
        std::snprintf(text, sizeof text, constants, levels, maxValue);
        util->setDatabase("ConstantDB", parse(text));
        EXPECT_EQ(util->getUpgradePrice("Fast", "Speed"), 0) << levels;
        // Difficulty 1 takes two shares. Two levels give 2 / 3 = 0 and so -1, held at 0, and the
        // negative count ends at 0 as well.
        EXPECT_EQ(util->getMaxStatLevelForDifficulty(1), std::max(0, int32_t(levels / 3) * 2 - 1)) << levels;
        // Two levels are enough here, as the divisor is then 1, so the check leaves that case out.
        if (levels < 2) EXPECT_FALSE(util->getBoatStatValue("Fast", 1.0f, "Speed", value)) << levels;
        float performance = -1.0f;
        // No performance range was put in place, so this fails even for two levels, where the stat
        // itself can be read.
        EXPECT_FALSE(KyGameUtil::getBoatPerformance("Fast", 1.0f, "Speed", "Top Speed", performance)) << levels;
        EXPECT_EQ(performance, -1.0f);
    }
    // Converting a float beyond the int range is undefined in C++, so the price must be checked
    // before the cast.
    EXPECT_EQ(KyGameUtil::upgradePrice(0.0f, 3e9f, 1, 1e9f, 3), 0) << "a price beyond the int range";
}

TEST(GameUtil, DistancesTrackVotesAndRevealTexts) {
    struct Distance {
        float metres;
        const char* text;
    } distances[] = {{99999.6f, "100,000 m"}, {100000.0f, "100 km"}, {0.4f, "0 m"},
                     {1234567.0f, "1,235 km"}, {-2.5f, "-3 m"}, {2.5f, "3 m"}};
    // The unit is chosen on the distance before rounding: 99999.6 is below 100000 and stays in
    // metres, though it prints as 100,000. Halves round away from zero, so -2.5 becomes -3.
    for (const Distance& d : distances) {
        char text[32];
        KyGameUtil::formatDistanceText(d.metres, text, sizeof text);
        EXPECT_STREQ(text, d.text) << d.metres;
    }
    char small[4];
    KyGameUtil::formatDistanceText(12345.0f, small, sizeof small);
    // The full text is "12,345 m". Four bytes hold three characters and the terminator.
    EXPECT_STREQ(small, "12,");

    const std::vector<int32_t> votes = {4, 7, 9};
    struct Vote {
        int32_t choices, cycle, slot, track;
    } cases[] = {{2, 1, 0, 9}, {2, 0, 1, 7}, {2, 2, 0, 7}, {5, 1, 0, 4}, {3, 0, -1, 9}};
    // The index is cycle x choices + slot, wrapped around the votes: cycle 2 of 2 choices gives 4,
    // and 4 mod 3 = 1, which is track 7. Choices are limited to the number of votes, so 5 counts
    // as 3 and gives index 0. A slot of -1 wraps to the last vote.
    for (const Vote& v : cases)
        EXPECT_EQ(KyGameUtil::trackVoteChoice(votes, v.choices, v.cycle, v.slot), v.track)
            << v.choices << " " << v.cycle << " " << v.slot;
    // With no votes there is nothing to wrap around, so the answer is 0 and not a remainder by
    // zero.
    EXPECT_EQ(KyGameUtil::trackVoteChoice({}, 2, 1, 0), 0);

    KyScopedComponent<KyGameUtil> util(std::in_place);
    util->setDatabase("ConstantDB", parse(R"({"Game": {"NetGameTrackVoteChoices": 2}})"));
    util->getTrackVotes() = votes;
    util->setVoteCycle(1);
    EXPECT_EQ(util->getTrackVoteChoice(0), 9);

    // A set of one character makes the random letter predictable.
    util->setRandomCharacters(u"#");
    EXPECT_EQ(util->makeRevealText("Harbour", 0), "Harbour");
    EXPECT_EQ(util->makeRevealText("Harbour", 8), "Harbour") << "longer than the text: no random letter";
    // The count includes the random letter: six letters of the text, then one from the set.
    EXPECT_EQ(util->makeRevealText("Harbour", 7), "Harbou#");
    EXPECT_EQ(util->makeRevealText("Äpfel", 2), "Ä#") << "counted in characters, not bytes";
    // The brackets are gone before the counting starts, so an unknown macro reveals its bare name.
    EXPECT_EQ(util->makeRevealText("[[NO_SUCH_MACRO]]", 4), "NO_#");
}

TEST(GameUtil, SkinsResolveTheirColoursAndUnknownColoursReadBlack) {
    KyScopedComponent<KyGameUtil> util(std::in_place);
    util->setSheet("Colors", parse(R"([["Name", "R", "G", "B"], ["Red", 200, 24, 300]])"));
    util->setSheet("Skins", parse(R"([["Name", "Decal", "Color1", "Color2", "Color3"],
                                      ["Flame", "Chicken", "Red", "Mauve", 7]])"));
    std::string decal;
    KyColor c1, c2, c3;
    // The skin is found, so the call succeeds even though two of its colours cannot be resolved.
    ASSERT_TRUE(util->getSkinColors("Flame", decal, c1, c2, c3));
    EXPECT_EQ(decal, "Chicken");
    // 300 keeps its low byte: 300 - 256 = 44.
    EXPECT_EQ(c1, (KyColor{200, 24, 44, 255}));
    EXPECT_EQ(c2, (KyColor{0, 0, 0, 255})) << "a colour the sheet does not hold";
    EXPECT_EQ(c3, (KyColor{0, 0, 0, 255})) << "a cell that is no name";
    EXPECT_FALSE(util->getSkinColors("Ocean", decal, c1, c2, c3));
    KyColor out;
    EXPECT_FALSE(util->lookupColor("Mauve", out));
    EXPECT_EQ(out, (KyColor{0, 0, 0, 255}));
}

// White and 180 meet at (255 + 180) / 2 = 217.5, rounded to 218, and an alpha of 0.5 gives 127.5,
// rounded to 128. At a rate of 2 a period lasts 0.5 s, so a quarter of it is 0.125 s.
TEST(GameUtil, HighlightShadowSplitsAndReload) {
    // Half-way between white and the highlight at t = 0 (sin 0 = 0).
    EXPECT_EQ(KyGameUtil::highlightColorAt(0.0, 1.0f, KyColor{180, 180, 180, 255}, 0.5f),
              (KyColor{218, 218, 218, 128}));
    // A quarter period later the highlight colour itself.
    EXPECT_EQ(KyGameUtil::highlightColorAt(0.125, 2.0f, KyColor{180, 90, 0, 255}, 1.0f), (KyColor{180, 90, 0, 255}));

    KyScopedComponent<KyEventManager> events;
    events.create()->init();
    KyScopedComponent<KyGameUtil> util(std::in_place);
    util->setDatabase("ConstantDB", parse(R"({"ShadowSplits": {"Default": [2, 9.5, 40], "Short": [1, 2]}})"));
    std::vector<float> splits;
    KyGameUtil::hooks().setShadowSplits = [&](float a, float b, float c) { splits = {a, b, c}; };
    util->applyShadowSplits("Short");
    // An entry of the wrong length must not reach the hook at all, not even in part.
    EXPECT_TRUE(splits.empty()) << "not three numbers";
    util->applyShadowSplits("Default");
    EXPECT_EQ(splits, (std::vector<float>{2.0f, 9.5f, 40.0f}));
    // The lambda refers to a local vector, so the hook must not outlive this test.
    KyGameUtil::hooks().setShadowSplits = nullptr;

    int reloads = 0;
    KyEventMap listener;
    listener.registerHandler("OnReloadDBs", [&](const KyParams&) { ++reloads; });
    util->reloadDatabases();
    // The handler has run by the time the call returns; no delayed events are ticked here.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(util->getDatabase("ConstantDB").getType() == KyJsonContainer::kNull) << "no asset factory: nothing loaded again";
    EXPECT_FALSE(util->isDatabaseLoaded("ConstantDB"));
    // An unknown name gives a null container that can still be queried.
    EXPECT_TRUE(util->getDatabase("NoSuchDB").getType() == KyJsonContainer::kNull);
}

