// The career profile on a small set of databases: defaults and their saved
// form read back, levels and rewards, difficulty factors, purchases that
// save at once, unlocks, the achievement checks, the statistics' career and
// online records, and the game services' achievement grants.
#include "KyAchievementChecks.h"
#include "KyAnalyticsManager.h"
#include "KyEventManager.h"
#include "KyGameManager.h"
#include "KyGameServicesManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Takes the place of the analytics component and keeps a copy of each event in order, so the tests
// can check both what was logged and how often.
class RecordingAnalytics final : public KyAnalyticsManager {
public:
    static RecordingAnalytics* create() { return new RecordingAnalytics(); }
    const char* getComponentName() const override { return "RecordingAnalytics"; }
    void resetInstance() override { clearInstance(); }
    void logEvent(const std::string& name, const KyJsonContainer& params) override {
        events.emplace_back(name, params);
    }
    std::vector<std::pair<std::string, KyJsonContainer>> events;
};

class RecordingServices final : public KyGameServicesManager {
public:
    static RecordingServices* create() { return new RecordingServices(); }
    // This type names the column of the Achievements sheet from which the platform's achievement
    // names are read.
    RecordingServices() { m_authenticationType = "Steam"; }
    const char* getComponentName() const override { return "RecordingServices"; }
    void resetInstance() override { clearInstance(); }
    // Signing in does nothing here; a test reports the result itself through setSignedIn.
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string& name) override { unlocked.push_back(name); }
    std::vector<std::string> unlocked;
};

// Stands in for the disk: it counts the saves and keeps the latest user blob, which a test can
// decode to see what a restart would read. It reports success each time.
class CountingBackEnd final : public KyStorageManager::KyGameInterface {
public:
    bool save(const KyArray<uint8_t>&, const KyArray<uint8_t>& user) override {
        ++saves;
        lastUserBlob.assign(user.begin(), user.end());
        return true;
    }
    void cloudSave(const KyArray<uint8_t>&) override {}
    int saves = 0;
    std::vector<uint8_t> lastUserBlob;
};

// A level is one more than the index of its Leveling row. The three difficulties differ in the
// factors they name, and the last names none, so that a missing factor can be checked as well.
const char* kConstants = R"({
    "Names": {"Boats": ["BoatA", "BoatB", "BoatC", "BoatD", "BoatE"], "Drivers": ["DriverMale", "DriverFemale"]},
    "Leveling": [{"Experience": 0, "Currency": 0, "SkillPoints": 0},
                 {"Experience": 100, "Currency": 500, "SkillPoints": 1},
                 {"Experience": 250, "Currency": 800, "SkillPoints": 2}],
    "Games": {"MoneyScale": [1.0, 0.6, 0.4], "ExpScale": [1.0, 0.5, 0.25]},
    "Game": {"NumBoatStatLevels": 10, "UpgradePrices": {"Speed": [100, 100]},
             "CareerDifficulties": [{"StuntScoreFactor": 1.5}, {"OpponentStatModifier": -1}, {}]}})";

class GameManagerTest : public ::testing::Test {
protected:
    // The order matters: the back end and the databases must be in place before loadProfile, which
    // builds the default profile from them.
    void SetUp() override {
        storage->setGameInterface(&backEnd);
        storage->setSavingEnabled(true);
        util->setDatabase("ConstantDB", parse(kConstants));
        // Four of the five boats are owned from the start, so unlocking BoatB makes the fifth.
        util->setDatabase("BoatDB", parse(R"({"BoatA": {"DefaultSkin": "Skin1", "Owned Career": true},
            "BoatB": {"Owned Career": false}, "BoatC": {"Owned Career": true}, "BoatD": {"Owned Career": true},
            "BoatE": {"Owned Career": true}})"));
        util->setDatabase("DriverDB", parse(R"({"DriverMale": {"Owned Career": true}, "DriverFemale": {}})"));
        util->setDatabase("AbilityDB", parse(R"([{"Name": "Drafting", "Stages": [{"Cost": 0, "Level": 0},
            {"Cost": 1, "Level": 1}, {"Cost": 1, "Level": 1}]}])"));
        // The narrow range of BoatA lets a single upgrade reach its maximum.
        util->setSheet("Boats", parse(R"([["Name", "Price Factor", "Min Stat Level", "Max Stat Level"],
            ["BoatA", 1, 2, 3], ["BoatB", 1, 0, 9]])"));
        util->setSheet("Skins", parse(R"([["Name", "Decal", "Color1", "Color2", "Color3"],
            ["Skin1", "Chicken", "Red", "Blue", "White"]])"));
        util->setSheet("Decals", parse(R"([["Name", "Hidden", "Owned"], ["Chicken", 0, 1], ["Anchor", 0, 0],
            ["Secret", 1, 0]])"));
        // Boss1 carries the boss flag and Free pays no experience. Neither adds to the stars,
        // which leaves three counted events.
        util->setSheet("Events", parse(R"([["Series", "Event", "Type", "EXP", "Currency", "Boss"],
            ["S1", "E1", "Race", 100, 125, 0], ["S1", "E2", "Stunt", 100, 125, 0], ["S1", "E3", "Race", 50, 50, 0],
            ["S1", "Boss1", "Race", 100, 300, 1], ["S1", "Free", "Race", 0, 0, 0]])"));
        // Achievement 23 has no name in the platform's column but does have a decal, so the two
        // kinds of grant can be checked apart.
        util->setSheet("Achievements", parse(R"([["ID", "Steam", "Decal"], [6, "ACH_06", ""], [7, "ACH_07", ""],
            [9, "ACH_09", ""], [10, "ACH_10", ""], [19, "ACH_19", ""], [20, "ACH_20", ""], [23, "", "Anchor"]])"));
        KyGameServicesManager::Hooks& h = KyGameServicesManager::hooks();
        // The hook below captures nothing and reaches this fixture's list through the static
        // pointer.
        s_macros = &macros;
        h.findAchievement = [](int32_t id, const std::string& column, std::string& name, std::string& decal) {
            return KyGameUtil::instance()->findAchievement(id, column, name, decal);
        };
        h.grantDecal = [](const std::string& decal) { KyGameManager::instance()->unlockDecal(decal); };
        h.setTextMacro = [](const char* name, const char* text) { s_macros->emplace_back(name, text); };
        game.create();
        game->loadProfile();
    }
    // The hooks outlive the fixture, and the text macro hook writes into a vector that is
    // destroyed with it, so they are cleared here.
    void TearDown() override {
        KyGameServicesManager::Hooks& h = KyGameServicesManager::hooks();
        h.findAchievement = nullptr;
        h.grantDecal = nullptr;
        h.setTextMacro = nullptr;
    }
    KyJsonContainer& user() { return storage->getUserData(); }
    // Sets a best place directly, which skips the logging, saving and achievement checks of a
    // recorded result.
    void place(const char* event, int32_t p) { user()["Stats"]["Events"][event]["Place"].putValue(p); }

    // The game manager is declared after the managers it works with, so it is destroyed before
    // them.
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyStatsManager> stats{std::in_place};
    KyScopedComponent<RecordingAnalytics> analytics{std::in_place};
    KyScopedComponent<RecordingServices> services{std::in_place};
    KyScopedComponent<KyGameManager> game;
    CountingBackEnd backEnd;
    std::vector<std::pair<std::string, std::string>> macros;
    inline static std::vector<std::pair<std::string, std::string>>* s_macros = nullptr;
};
}  // namespace

TEST_F(GameManagerTest, AnEmptyProfileLoadsTheDatabaseDefaultsAndEverySaveWritesThemBack) {
    const KyGameManager::Boat* a = game->findBoat("BoatA");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isOwned);
    EXPECT_FALSE(game->findBoat("BoatB")->isOwned);
    EXPECT_EQ(a->speed, 2) << "every stat starts at the boat's minimum";
    EXPECT_EQ(a->decalName, "Chicken");
    EXPECT_EQ(a->color2, "Blue");
    // The number is drawn at random, so only its range can be checked here.
    EXPECT_GE(a->decalNumber, 20);
    EXPECT_LE(a->decalNumber, 99);
    EXPECT_EQ(game->getCurrentBoatName(), "BoatA") << "the first owned boat";
    EXPECT_EQ(game->getCurrentDriverName(), "DriverMale");
    EXPECT_EQ(game->getCareerDifficulty(), 2);
    EXPECT_TRUE(game->getDecals().at("Anchor").earnable);
    EXPECT_FALSE(game->getDecals().at("Secret").earnable) << "hidden";

    ASSERT_TRUE(storage->save(false));
    // This is a reference into the live user data, so the checks after the second save see the new
    // content through it. The cast picks the const access, so that reading a missing member does
    // not add it.
    const KyJsonContainer& saved = static_cast<const KyJsonContainer&>(user())["Game"];
    EXPECT_EQ(saved["CurBoatName"].asString(), "BoatA");
    EXPECT_TRUE(saved["Boats"]["BoatA"]["IsOwned"].asBool());
    EXPECT_EQ(saved["Boats"]["BoatA"]["Speed"].asInt(), 2);
    EXPECT_TRUE(saved["Decals"]["Chicken"]["IsOwned"].asBool());
    EXPECT_EQ(saved["CareerDifficulty"].asInt(), 2);

    // The saved profile comes back whole; unknown boats are dropped.
    user()["Game"]["Boats"]["Ghost"]["IsOwned"].putValue(true);
    user()["Game"]["Experience"].putValue(120.7f);
    user()["Game"]["CurDriverName"].putValue(7);  // not text: the default stays
    // A copy is needed here, because the reference above will show the data of the next save.
    const KyJsonContainer before = saved["Boats"]["BoatA"];
    game->loadProfile();
    EXPECT_EQ(game->getExperience(), 120) << "a float is truncated";
    EXPECT_EQ(game->getCurrentDriverName(), "DriverMale");
    EXPECT_EQ(game->findBoat("Ghost"), nullptr);
    ASSERT_TRUE(storage->save(false));
    EXPECT_EQ(saved["Boats"]["BoatA"], before) << "the random decal number was kept";
    EXPECT_FALSE(saved["Boats"].hasMember("Ghost"));
}

TEST_F(GameManagerTest, SavedDifficultyIsClampedAndEachRowAppliesItsFactors) {
    // There are three difficulty rows, so a stored 7 becomes the last index, 2, and -1 becomes 0.
    for (const auto& [stored, loaded] : {std::pair{7, 2}, std::pair{-1, 0}, std::pair{1, 1}}) {
        user()["Game"]["CareerDifficulty"].putValue(stored);
        game->loadProfile();
        EXPECT_EQ(game->getCareerDifficulty(), loaded) << stored;
    }
    game->init();
    game->setCareerDifficulty(2);
    // Row 2 names no stunt factor, so the score is only brought to a multiple of ten: 1234 gives
    // 1230. With row 0's factor of 1.5 it is 1851, which gives 1850.
    EXPECT_EQ(game->applyStuntScoreFactor(1234), 1230);
    game->setCareerDifficulty(0);
    EXPECT_EQ(game->applyStuntScoreFactor(1234), 1850);
    game->setCareerDifficulty(1);
    // The modifier is added, not multiplied: 3 and -1 make 2.
    EXPECT_FLOAT_EQ(game->applyOpponentStatModifier(3.0f), 2.0f);
    // Row 1 has no slalom factor, so the rounding alone shows. Rounding half to even would give
    // 12.
    EXPECT_FLOAT_EQ(game->applySlalomTimeFactor(12.5f), 13.0f) << "rounded half away from zero";
}

TEST_F(GameManagerTest, LevelsFollowTheLevelingThresholdsAndExperienceStopsAtTheLast) {
    struct Case {
        // The level is the number of thresholds reached, out of 0, 100 and 250. A threshold counts
        // as soon as it is met exactly, so 99 is level 1 and 100 is level 2.
        int32_t experience, level;
    } cases[] = {{0, 1}, {99, 1}, {100, 2}, {250, 3}, {9999, 3}};
    for (const Case& c : cases) EXPECT_EQ(game->getLevelForExperience(c.experience), c.level) << c.experience;
    EXPECT_EQ(game->getMaxLevel(), 3);

    // One large award crosses two levels. The experience stops at 250, and a single event reports
    // the level reached instead of one for each level passed.
    game->addExperience(500);
    EXPECT_EQ(game->getLevel(), 3);
    EXPECT_EQ(game->getExperience(), 250) << "capped at the last threshold";
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].first, "LevelUp");
    EXPECT_EQ(analytics->events[0].second["Level"].asInt(), 3);
    game->addExperience(10);
    EXPECT_EQ(game->getExperience(), 250) << "nothing is added at the last level";
    EXPECT_EQ(analytics->events.size(), 1u);
    // Levels 1 to 3 earned rows 0 to 2.
    EXPECT_EQ(game->getSkillPointsEarned(), 3);
    // The balance includes what the levels paid, 0 + 500 + 800, without a currency field having
    // been set.
    EXPECT_EQ(game->getCurrencyBalance(), 1300);
    EXPECT_EQ(backEnd.saves, 0) << "the caller saves";
}

TEST_F(GameManagerTest, EventRewardsAndStars) {
    // The base amount is scaled by the place, divided by ten, rounded with halves going up, and
    // multiplied by ten again. For E1's currency, first place gives 125, 12.5, 13 and 130; second
    // place uses 0.6 and gives 75, 7.5, 8 and 80.
    EXPECT_EQ(game->getEventCurrencyReward("E1", 1), 130) << "round(12.5) x 10";
    EXPECT_EQ(game->getEventCurrencyReward("E1", 2), 80) << "round(7.5) x 10";
    // Scaled like a normal race, second place would have paid 180.
    EXPECT_EQ(game->getEventCurrencyReward("Boss1", 2), 0) << "a boss pays only the winner";
    EXPECT_EQ(game->getEventCurrencyReward("Boss1", 1), 300);
    // Third place scales the 100 experience by 0.25 to 25, which rounds up to 30.
    EXPECT_EQ(game->getEventExperienceReward("E1", 3), 30) << "round(2.5) x 10";
    EXPECT_EQ(game->getEventCurrencyReward("Nowhere", 1), 0);

    place("E1", 2);
    place("Boss1", 1);
    EXPECT_EQ(game->getEventStars("E1"), 2);
    EXPECT_EQ(game->getEventStars("E2"), 0) << "never finished";
    int32_t earned = 0, possible = 0;
    game->getTotalStars(earned, possible);
    EXPECT_EQ(earned, 2);
    // Three stars for each of E1, E2 and E3.
    EXPECT_EQ(possible, 9) << "the boss and the row without experience count for nothing";
    EXPECT_EQ(game->getSeriesStarsMax("S1"), 9);
    // Beating the boss does not win the series by itself while E2 and E3 have no place.
    EXPECT_FALSE(game->isSeriesWon("S1"));
    // Two earnable decals stars aside: (2 + 0) / (9 + 1).
    EXPECT_FLOAT_EQ(game->getGameProgress(), 0.2f);
}

TEST_F(GameManagerTest, PurchasesCheckTheirConditionsAndSaveAtOnce) {
    game->setExperience(100);  // level 2: one skill point
    // The skill point is there, so this refusal comes from the order of the stages alone. A
    // refused purchase must not save.
    EXPECT_FALSE(game->purchaseAbilityStage("Drafting", 2)) << "stage 1 is not owned";
    EXPECT_EQ(backEnd.saves, 0);
    EXPECT_TRUE(game->purchaseAbilityStage("Drafting", 1));
    EXPECT_EQ(backEnd.saves, 1);
    EXPECT_FALSE(game->purchaseAbilityStage("Drafting", 1)) << "owned already";
    EXPECT_FALSE(game->purchaseAbilityStage("Drafting", 2)) << "no skill point left";
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().first, "PurchasedAbility");
    // The event's value is the ability's name followed by the stage number.
    EXPECT_EQ(analytics->events.back().second["Ability"].asString(), "Drafting1");

    // An ability name of any length reaches analytics whole.
    const std::string longName(200, 'x');
    // Purchased points add to those earned by level, which makes up for the one already spent on
    // Drafting.
    game->skillPointsPurchased() = 5;
    util->setDatabase("AbilityDB", parse(("[{\"Name\": \"" + longName +
                                          "\", \"Stages\": [{}, {\"Cost\": 1, \"Level\": 1}]}]").c_str()));
    EXPECT_TRUE(game->purchaseAbilityStage(longName, 1));
    EXPECT_EQ(analytics->events.back().second["Ability"].asString(), longName + "1");

    // Upgrades: BoatA's stats run from 2 to 3 at 100 a level.
    KyGameUtil::hooks().getStatLevel = [this](const std::string& boat, const std::string& stat) {
        // The upgrade's price and limit depend on the current stat level, which KyGameUtil asks
        // for through this hook. The lambda holds the fixture's pointer, so it must be cleared
        // before the test ends.
        return game->getBoatStatLevel(boat, stat);
    };
    game->currency().spent = 450;  // level 2 earned 500: 50 left
    EXPECT_FALSE(game->purchaseUpgrade("Speed"));
    // The balance is now 500 from the level plus 50 earned less 450 spent, exactly the price of
    // 100, so an exact match is enough to buy.
    game->currency().earned = 50;
    // The ability purchases above have already saved, so the upgrade's save is counted from here.
    const int saves = backEnd.saves;
    EXPECT_TRUE(game->purchaseUpgrade("Speed"));
    EXPECT_EQ(backEnd.saves, saves + 1);
    EXPECT_EQ(game->findBoat("BoatA")->speed, 3);
    // The price is added to the spent total, 450 + 100; the earned amounts are left as they were.
    EXPECT_EQ(game->currency().spent, 550);
    EXPECT_FALSE(game->purchaseUpgrade("Speed")) << "at the boat's maximum";
    KyGameUtil::hooks().getStatLevel = nullptr;
    // The saved blob already holds the purchase.
    KyJsonContainer reread;
    // Decoding the bytes handed to the back end proves that the stat was raised before the save
    // was written, not after it.
    ASSERT_TRUE(KyStorageManager::readBlob(backEnd.lastUserBlob.data(), uint32_t(backEnd.lastUserBlob.size()),
                                           reread));
    EXPECT_EQ(reread["Game"]["Boats"]["BoatA"]["Speed"].asInt(), 3);
}

TEST_F(GameManagerTest, UnlocksSaveOnceAndAFifthBoatUnlocksOnlyTheCountAchievement) {
    // An unknown boat returns false, while one already owned returns true without a save, so the
    // result means that the boat is owned now, not that it has changed.
    EXPECT_FALSE(game->unlockBoat("Nobody"));
    EXPECT_TRUE(game->unlockBoat("BoatA")) << "owned already";
    EXPECT_EQ(backEnd.saves, 0) << "nothing changed, nothing saved";
    EXPECT_TRUE(services->unlocked.empty());
    EXPECT_TRUE(game->unlockBoat("BoatB"));  // the fifth boat
    EXPECT_EQ(backEnd.saves, 1);
    // The whole list is compared, so an unlock of the sheet's neighbouring ACH_10 would fail too.
    EXPECT_EQ(services->unlocked, (std::vector<std::string>{"ACH_09"}));
    game->setCurrentBoat("BoatB");
    EXPECT_EQ(game->getCurrentBoatName(), "BoatB");
    // The sheet gives this driver no ownership, so the request is ignored and the current driver
    // stays.
    game->setCurrentDriver("DriverFemale");
    EXPECT_EQ(game->getCurrentDriverName(), "DriverMale") << "not owned";
}

// Two achievements depend on the worst of the best places over the counted events: first
// everywhere unlocks ACH_07 and ACH_06, second or better everywhere only ACH_06. An event without
// a place blocks both. A race win adds ACH_19 and a stunt win ACH_20, whatever the other events
// hold. The Free event is never placed and does not block the first row, so events that pay no
// experience are left out.
TEST_F(GameManagerTest, EventAchievementsFollowTheWorstBestPlace) {
    struct Case {
        const char* name;
        int32_t e1, e2, e3;  // best places before; 0: never placed
        const char* event;
        int32_t place;
        // The order counts as well, since the recorded list is compared element by element.
        std::vector<std::string> unlocked;
    } cases[] = {
        {"a win with every counted event first", 1, 1, 0, "E3", 1, {"ACH_19", "ACH_07", "ACH_06"}},
        {"a second with the rest first or second", 1, 2, 0, "E3", 2, {"ACH_06"}},
        {"a win with one event unplaced", 1, 0, 0, "E3", 1, {"ACH_19"}},
        {"a stunt win with a third elsewhere", 3, 0, 1, "E2", 1, {"ACH_20"}},
    };
    for (const Case& c : cases) {
        // Best places never get worse, so those left by the row before would spoil this one; the
        // recorded unlocks are cleared for the same reason.
        user()["Stats"].clear();
        services->unlocked.clear();
        place("Boss1", 1);
        // A zero leaves the place out of the data altogether, as for an event that was never
        // finished.
        if (c.e1) place("E1", c.e1);
        if (c.e2) place("E2", c.e2);
        if (c.e3) place("E3", c.e3);
        KyRaceTotals totals;
        totals.finished = true;
        totals.place = c.place;
        // E2 is the sheet's stunt event, and the kind of result recorded decides between ACH_20
        // and ACH_19.
        if (std::string(c.event) == "E2") stats->recordStuntResult(c.event, totals);
        else stats->recordRaceResult(c.event, totals);
        EXPECT_EQ(services->unlocked, c.unlocked) << c.name;
    }
}

TEST_F(GameManagerTest, PlacesAndCareerRecordsAreKeptAndSavedWhenRecorded) {
    KyRaceTotals totals;
    totals.finished = true;
    totals.place = 2;
    totals.time = 60.0f;
    totals.boat = "BoatA";
    stats->recordRaceResult("E1", totals);
    EXPECT_EQ(backEnd.saves, 1) << "saved with the finish";
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].first, "E1");
    EXPECT_EQ(analytics->events[0].second["Place"].asInt(), 2);
    // The three finishes are 2, 1 and 3. The win improves the best place and the later third must
    // not overwrite it; all three count as podiums.
    totals.place = 1;
    stats->recordRaceResult("E1", totals);
    totals.place = 3;
    stats->recordRaceResult("E1", totals);
    EXPECT_EQ(analytics->events.size(), 1u) << "only the first finish is logged";
    // A reference into the live data, so it also shows the online results added further down.
    const KyJsonContainer& s = static_cast<const KyJsonContainer&>(user())["Stats"];
    EXPECT_EQ(s["Events"]["E1"]["Place"].asInt(), 1) << "the best place stays";
    EXPECT_EQ(s["CareerGamesPlayed"].asInt(), 3);
    EXPECT_EQ(s["CareerWins"].asInt(), 1);
    EXPECT_EQ(s["CareerPodiums"].asInt(), 3);
    KyJsonContainer reread;
    ASSERT_TRUE(KyStorageManager::readBlob(backEnd.lastUserBlob.data(), uint32_t(backEnd.lastUserBlob.size()),
                                           reread));
    // Comparing the whole statistics catches a value that was changed only after the save had been
    // written.
    EXPECT_EQ(reread["Stats"], s) << "the last finish is on disk";
    // Three finishes of 60 seconds each, added up for the boat.
    EXPECT_FLOAT_EQ(reread["Stats"]["Boats"]["BoatA"]["TotalTime"].asFloat(), 180.0f);

    // Online: win, win, second.
    for (int32_t p : {1, 1, 2}) {
        // Two wins raise the streak to 2, and the second place sets the current streak back to 0
        // while the longest stays at 2.
        totals.place = p;
        stats->addMultiplayerResult("", totals);
    }
    EXPECT_EQ(s["MP_GamesPlayed"].asInt(), 3);
    EXPECT_EQ(s["MP_Wins"].asInt(), 2);
    EXPECT_EQ(s["MP_CurrentWinStreak"].asInt(), 0);
    EXPECT_EQ(s["MP_LongestWinStreak"].asInt(), 2);
    EXPECT_EQ(s["MP_Podiums"].asInt(), 3);

    // The favourite is chosen by total time. The totals name a boat but no driver, so the drivers
    // have no time to compare.
    EXPECT_EQ(stats->getFavouriteBoat(), "BoatA");
    EXPECT_EQ(stats->getFavouriteDriver(), "DriverMale") << "no time: the first listed";
}

TEST_F(GameManagerTest, GameServicesSignInOnceAndGrantAchievementDecals) {
    struct Counter final : KyGameServicesManager::KyListener {
        void onSignIn() override { ++signIns; }
        int signIns = 0;
    } counter;
    // The services keep the pointer and outlive this local object, so the listener has to be
    // removed before the test ends.
    services->addListener(&counter);
    services->setSignedIn("0110000100000001", "Skipper");
    // While someone is signed in, a second sign-in is ignored: the name and the id stay, and
    // neither the listener nor the text macro is told.
    services->setSignedIn("ffff", "Other");
    services->removeListener(&counter);
    EXPECT_EQ(counter.signIns, 1);
    EXPECT_EQ(services->getGamerTag(), "Skipper");
    EXPECT_EQ(services->getUserId(), "0110000100000001");
    EXPECT_EQ(macros, (std::vector<std::pair<std::string, std::string>>{{"GAMER_TAG", "Skipper"}}))
        << "the second sign-in tells nobody";

    EXPECT_FALSE(game->getDecals().at("Anchor").isOwned);
    // The lookup hook returns an empty name and the decal "Anchor". The grant then goes through
    // the other hook to unlockDecal, which accounts for the one save.
    services->unlockAchievement(23);
    EXPECT_TRUE(services->unlocked.empty()) << "an empty platform cell unlocks nothing there";
    EXPECT_TRUE(game->getDecals().at("Anchor").isOwned) << "but grants the decal";
    EXPECT_EQ(backEnd.saves, 1);
    // An id that the sheet does not hold unlocks nothing.
    services->unlockAchievement(99);
    EXPECT_TRUE(services->unlocked.empty());
    services->unlockAchievement(6);
    EXPECT_EQ(services->unlocked, (std::vector<std::string>{"ACH_06"}));
}

// What a finished event still owes is saved with the profile, shrinks with
// each credit and is paid in full when a profile comes back still owing it
// (the program ended while the result screen counted); nothing is owed
// twice and nothing but an owed amount is written.
TEST_F(GameManagerTest, OwedRewardsAreSavedShrinkAsCreditedAndArePaidWhenTheProfileComesBack) {
    // The member is left out while nothing is owed, instead of being written with zeros.
    ASSERT_TRUE(storage->save(false));
    EXPECT_FALSE(static_cast<const KyJsonContainer&>(user())["Game"].hasMember("PendingRewards"));

    // The first amount is currency, read back under index 0; the second is experience, under index
    // 1.
    game->setPendingRewards(130, 120);
    game->currency().earned += 50;  // part of the count credited
    game->takePendingReward(0, 50);
    // Taking more than is owed stops at zero, since a negative rest would take experience away at
    // the next load.
    game->takePendingReward(1, 500);  // more than owed: nothing left
    EXPECT_EQ(game->getPendingReward(0), 80);
    EXPECT_EQ(game->getPendingReward(1), 0);
    ASSERT_TRUE(storage->save(false));

    // The save as a restart would find it.
    game->loadProfile();
    // Loading adds the 80 still owed to the 50 saved as earned and clears the debt. The experience
    // stays at 0 because none was owed any more.
    EXPECT_EQ(game->currency().earned, 130) << "50 credited before, 80 owed";
    EXPECT_EQ(game->getExperience(), 0);
    EXPECT_EQ(game->getPendingReward(0), 0);
    // This save writes the credited amount without the debt, and the next load reads that state,
    // so nothing is added again.
    ASSERT_TRUE(storage->save(false));
    EXPECT_FALSE(static_cast<const KyJsonContainer&>(user())["Game"].hasMember("PendingRewards"));
    game->loadProfile();
    EXPECT_EQ(game->currency().earned, 130) << "paid once";

    // Owed experience crosses its level as a count would.
    game->setPendingRewards(0, 150);
    ASSERT_TRUE(storage->save(false));
    game->loadProfile();
    // The load pays 150 experience, which passes the threshold of 100 and so reaches level 2.
    EXPECT_EQ(game->getExperience(), 150);
    EXPECT_EQ(game->getLevel(), 2);
    game->setPendingRewards(10, 10);
    // Clearing drops a debt without paying it. Both amounts have to be gone before the member
    // disappears from the save.
    game->clearPendingReward(0);
    game->clearPendingReward(1);
    ASSERT_TRUE(storage->save(false));
    EXPECT_FALSE(static_cast<const KyJsonContainer&>(user())["Game"].hasMember("PendingRewards"));
}
