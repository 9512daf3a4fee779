// Game set-ups on a small career: event rows into the configuration, place
// labels and prizes, quick-race opponents, slalom places and results,
// special rewards, and championships that end.
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameSetup.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParseJson.h"
#include "KyRand.h"
#include "KyScopedComponent.h"
#include "KySetFontMacroEntity.h"
#include "KyStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
// Stands in for the back end that writes the saves. It reports success and counts, and the tests
// compare the count before and after a call to prove that the call saved at once.
class SetupSaveCounter final : public KyStorageManager::KyGameInterface {
public:
    bool save(const KyArray<uint8_t>&, const KyArray<uint8_t>&) override {
        ++saves;
        return true;
    }
    void cloudSave(const KyArray<uint8_t>&) override {}
    int saves = 0;
};

// Opponents columns and Criteria columns, seven each.
const char* kSetupEvents = R"([
    ["Event", "Series", "Type", "ProjectAsset", "Track", "Laps", "Boss", "SpecialReward",
     "Opponents", "", "", "", "", "", "", "Criteria", "", "", "", "", "", "", "EXP", "Currency", "Prerequisite"],
    ["E1", "S1", "Race", "Games/Sample_Race", "Sample", 2, 0, "",
     "Opp1", "Opp2", "Opp3", "", "Opp5", "", "", 3, 2, 1, 1, 1, null, null, 100, 125, ""],
    ["E3", "S1", "Stunt", "Games/Sample_Stunt", "Sample", 1, 0, "",
     "Opp1", "Opp2", "", "", "", "", "", 5000, 3000, 1000, "", "", "", "", 100, 100, ""],
    ["Boss", "S1", "Race", "Games/Sample_Race", "Sample", 3, 1, "Boat.BoatB",
     "Opp1", "", "", "", "", "", "", 4, "", "", "", "", "", "", 100, 300, ""],
    ["Gates", "S1", "Slalom", "Games/Sample_Slalom", "Sample", 1, 0, "",
     "Opp1", "Opp2", "Opp3", "", "", "", "", 60, 70, 80, "", "", "", "", 100, 100, ""]])";

class GameSetupTest : public ::testing::Test {
protected:
    // The back end, databases and sheets have to be in place before the game manager loads its
    // profile, since the boats and decals it knows come from them. The configuration is reset
    // last, so a test starts from the defaults whatever the loading put there.
    void SetUp() override {
        storage->setGameInterface(&backEnd);
        storage->setSavingEnabled(true);
        util->setDatabase("ConstantDB", parse(R"({
            "Names": {"Boats": ["BoatA", "BoatB"], "Drivers": ["DriverMale"]},
            "Games": {"MoneyScale": [1.0, 0.6, 0.4], "ExpScale": [1.0, 0.5, 0.25]},
            "PointsTable": [10, 8, 6, 5],
            "Game": {"NumBoatStatLevels": 10, "NumDifficulties": 3,
                     "QuickRaceOpponents": [{"MinStat": 1, "MaxStat": 7}, {"MinStat": 2, "MaxStat": 8}]}})"));
        util->setDatabase("BoatDB", parse(R"({"BoatA": {"Owned Career": true}, "BoatB": {"Owned Career": false}})"));
        util->setDatabase("DriverDB", parse(R"({"DriverMale": {"Owned Career": true}})"));
        util->setSheet("Boats", parse(R"([["Name", "Min Stat Level", "Max Stat Level"], ["BoatA", 0, 9],
            ["BoatB", 0, 9]])"));
        util->setSheet("Decals", parse(R"([["Name", "Hidden", "Owned"], ["Anchor", 0, 0]])"));
        util->setSheet("Events", parse(kSetupEvents));
        util->setSheet("Opponents", parse(R"([["Name", "Boat", "DisplayName", "Skin", "Number", "Difficulty"],
            ["Opp1", "BoatA", "Opp1_Name", "", 2, 0], ["Opp2", "BoatA", "Opp2_Name", "", 3, 0],
            ["Opp3", "BoatA", "Opp3_Name", "", 4, 0]])"));
        // The lambda captures nothing and reaches the running fixture's map through s_macros, so
        // that pointer has to be set before anything that might set a macro.
        KySetFontMacroEntity::services().setMacro = [](const char* name, const char* text) {
            (*s_macros)[name] = text;
        };
        s_macros = &macros;
        game.create();
        game->loadProfile();
        KyGameConfig::current() = KyGameConfig();
    }
    void TearDown() override {
        // The service outlives the fixture, but the map behind s_macros does not, so the hook is
        // removed before the map goes.
        KySetFontMacroEntity::services().setMacro = nullptr;
        KyGameConfig::current() = KyGameConfig();
    }

    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyGameManager> game;
    SetupSaveCounter backEnd;
    std::map<std::string, std::string> macros;
    inline static std::map<std::string, std::string>* s_macros = nullptr;
};

std::vector<std::string> configuredOpponents() {
    std::vector<std::string> names;
    for (const KyGameConfig::Opponent& o : KyGameConfig::current().opponents) names.push_back(o.name);
    return names;
}
}  // namespace

TEST_F(GameSetupTest, AnEventRowFillsTheConfigurationAndItsOpponentsEndAtTheFirstEmptyName) {
    KyGameSetup::setUpEventGame("E1");
    const KyGameConfig& config = KyGameConfig::current();
    EXPECT_EQ(config.eventName, "E1");
    EXPECT_EQ(config.gameType, "Race");
    EXPECT_EQ(config.projectAsset, "Games/Sample_Race");
    EXPECT_EQ(config.trackName, "Sample");
    EXPECT_EQ(config.lapCount, 2);
    EXPECT_FALSE(config.bossBattle);
    // Opp5 after the empty fourth name is not raced.
    EXPECT_EQ(configuredOpponents(), (std::vector<std::string>{"Opp1", "Opp2", "Opp3"}));
    // Criteria and opponents pair up by column: Opp1 gets 3, Opp2 gets 2 and Opp3 gets 1.
    EXPECT_FLOAT_EQ(config.opponents[0].statLevel, 3.0f) << "the criteria value at the neutral difficulty";
    EXPECT_FLOAT_EQ(config.opponents[2].statLevel, 1.0f);
    // The prize is Currency times the MoneyScale of the place: 125 x 1.0 for the first and 125 x
    // 0.4 = 50 for the third. Prizes are shown in tens, so 125 reads "$130".
    EXPECT_EQ(macros["CURRENT_EVENT_PLACE_1_PRIZE"], "$130");
    EXPECT_EQ(macros["CURRENT_EVENT_PLACE_3_PRIZE"], "$50");

    // The criteria go into "GameData" with their types; empty cells are left out.
    KyJsonContainer gameData;
    KyGameSetup::setUpCareerGame(gameData);
    ASSERT_EQ(gameData["Criteria"].size(), 5);
    EXPECT_EQ(gameData["Boats"][0]["Properties"]["Boat"].asString(), game->getCurrentBoatName());
    EXPECT_EQ(gameData["Boats"][0]["Properties"]["DriverType"].asString(), "Human");

    KyGameSetup::setUpEventGame("E3");
    EXPECT_EQ(config.gameType, "Stunt");
    // In a stunt event the criteria are scores to beat, 5000, 3000 and 1000, so they become place
    // labels with a thousands separator and not stat levels.
    ASSERT_EQ(config.opponents.size(), 2u);
    for (const KyGameConfig::Opponent& o : config.opponents) EXPECT_EQ(o.statLevel, 0.0f) << "targets, not racers";
    EXPECT_EQ(macros["CURRENT_EVENT_PLACE_1_LABEL"], "5,000");

    // A boss pays only its winner: the other places show no label and no prize.
    KyGameSetup::setUpEventGame("Boss");
    EXPECT_TRUE(config.bossBattle);
    EXPECT_EQ(config.specialReward, "Boat.BoatB");
    EXPECT_EQ(macros["CURRENT_EVENT_PLACE_1_PRIZE"], "$300");
    // The macros keep their texts between set-ups, so a place without a prize has to be set to
    // empty, or it would show what an earlier event put there.
    EXPECT_EQ(macros["CURRENT_EVENT_PLACE_2_LABEL"], "");
    EXPECT_EQ(macros["CURRENT_EVENT_PLACE_2_PRIZE"], "");

    // An event the sheet lacks leaves the defaults.
    KyGameSetup::setUpEventGame("Nowhere");
    // The boss event was configured just before, so an empty game type shows that the
    // configuration is reset even when no row is found.
    EXPECT_TRUE(config.gameType.empty());
    EXPECT_TRUE(config.opponents.empty());
}

TEST_F(GameSetupTest, QuickRaceOpponentsFillTheFreePlacesFromStrongestToWeakest) {
    // Ten rows match difficulty 1. "Other" has another difficulty and "Text" holds "1" as a
    // string, which is not taken for the number; the check that names begin with Q catches either
    // slipping in.
    std::string rows = R"([["Name", "Difficulty"])";
    for (int i = 0; i < 10; ++i) rows += ", [\"Q" + std::to_string(i) + "\", 1]";
    rows += R"(, ["Other", 0], ["Text", "1"]])";
    util->setSheet("Opponents", parse(rows.c_str()));
    KyGameConfig& config = KyGameConfig::current();
    config.difficulty = 1;
    KyRand::global().reseed(7);
    KyGameSetup::selectQuickRaceOpponents(parse(R"([{"Properties": {}}])"), 1);
    ASSERT_EQ(config.opponents.size(), 7u) << "8 places less the one human";
    // Difficulty 1 picks the second QuickRaceOpponents entry, 2 to 8. Seven opponents spread over
    // it in steps of (8 - 2) / 6 = 1: 8, 7, 6, 5, 4, 3, 2.
    EXPECT_FLOAT_EQ(config.opponents.front().statLevel, 8.0f);
    EXPECT_FLOAT_EQ(config.opponents[3].statLevel, 5.0f);
    EXPECT_FLOAT_EQ(config.opponents.back().statLevel, 2.0f);
    for (const KyGameConfig::Opponent& o : config.opponents) EXPECT_EQ(o.name[0], 'Q') << o.name;
    // The same seed shuffles the same way.
    const std::vector<std::string> first = configuredOpponents();
    // The order comes from the global generator, so it is seeded again before the repeat. The
    // equal lists also show that a second selection replaces the opponents instead of adding to
    // them.
    KyRand::global().reseed(7);
    KyGameSetup::selectQuickRaceOpponents(parse(R"([{"Properties": {}}])"), 1);
    EXPECT_EQ(configuredOpponents(), first);

    util->setSheet("Opponents", parse(R"([["Name", "Difficulty"], ["Only", 1]])"));
    KyGameSetup::selectQuickRaceOpponents(parse("[{}]"), 1);
    ASSERT_EQ(config.opponents.size(), 1u);
    EXPECT_FLOAT_EQ(config.opponents[0].statLevel, 2.0f) << "a single opponent gets MinStat";
}

TEST_F(GameSetupTest, ASlalomTimeWithinAHundredthOfTheSecondTargetTakesSecondPlace) {
    // The results below take their opponents' names from the configuration, so the event is set up
    // even though the criteria are passed in separately.
    KyGameSetup::setUpEventGame("Gates");
    const KyJsonContainer criteria = parse("[60, 70, 80]");
    // The second argument is the number of missed gates. 69.995 still meets the target of 70,
    // while 80.01 misses the last target of 80 by one hundredth and gives 4, the place behind the
    // three targets. A missed gate bars first place even at 59 s.
    EXPECT_EQ(KyGameSetup::computeSlalomPlace(criteria, 0, 69.995), 2);
    EXPECT_EQ(KyGameSetup::computeSlalomPlace(criteria, 0, 59.999), 1) << "a tie in hundredths is the player's";
    EXPECT_EQ(KyGameSetup::computeSlalomPlace(criteria, 1, 59.0), 2) << "place 2 allows one missed gate";
    EXPECT_EQ(KyGameSetup::computeSlalomPlace(criteria, 0, 80.01), 4);

    KyTestRacer player("Player");
    player.race.raceTime = 69.995;
    player.race.finished = true;
    KyJsonContainer results;
    KyGameSetup::buildSlalomResults(criteria, &player, results);
    ASSERT_EQ(results.size(), 4);
    // Places in the results count from 0. The player's 69.995 s takes second place, stored as 1,
    // so the opponents get what is left, 0, 2 and 3. The player's row is appended last whatever
    // its place.
    const int places[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i]["Place"].asInt(), places[i]) << i;
        EXPECT_EQ(results[i]["Opponent"].asString(), "Opp" + std::to_string(i + 1));
        EXPECT_FALSE(results[i]["Player"].asBool());
    }
    EXPECT_TRUE(results[3]["Player"].asBool());
    EXPECT_EQ(results[3]["Place"].asInt(), 1);
}

TEST_F(GameSetupTest, ASpecialRewardUnlocksOnlyTheKindsItPairsWithANameAndSaves) {
    ASSERT_FALSE(game->findBoat("BoatB")->isOwned);
    const int saves = backEnd.saves;
    // The text holds kind and name joined by a dot, with semicolons between rewards. The result is
    // true when something was unlocked, so "Boat.BoatB" is enough here, while the unknown kind and
    // the unknown name further down give false.
    EXPECT_TRUE(KyGameSetup::grantSpecialReward("Boat.BoatB;Decal"));
    EXPECT_TRUE(game->findBoat("BoatB")->isOwned);
    EXPECT_FALSE(game->getDecals().at("Anchor").isOwned) << "a kind without a name unlocks nothing";
    EXPECT_GT(backEnd.saves, saves);
    EXPECT_FALSE(KyGameSetup::grantSpecialReward("Car.X;Decal.Nobody"));
    EXPECT_FALSE(KyGameSetup::grantSpecialReward(""));
}

TEST_F(GameSetupTest, AFinishedChampionshipIsRemovedAndItsNextEventComesFromItsProgress) {
    util->setDatabase("MultiEventDB", parse(R"({"Cup": {"Events": ["E1", "E3"]}, "Long": {"Events": ["E1", "E3", "Boss"]}})"));
    KyJsonContainer& data = storage->getUserData()["MultiEventData"];
    // "Cup" has done 2 of 2 events and is removed; "Long" has done 2 of 3 and stays. "Gone" has no
    // progress and no events, 0 of 0, which also counts as complete.
    data = parse(R"({"Cup": {"Progress": 2}, "Long": {"Progress": 2}, "Gone": {}})");
    util->checkMultiEventsComplete();
    std::vector<std::string> left;
    data.getMemberKeys(left);
    EXPECT_EQ(left, (std::vector<std::string>{"Long"})) << "a name the database lacks has 0 events";

    // The championship's own row names its opponents; the event its level.
    util->setSheet("Events", parse(R"([
        ["Event", "Type", "ProjectAsset", "Laps", "SpecialReward", "Opponents", "", "Criteria", ""],
        ["E1", "Race", "Games/A", 1, "", "Opp1", "", 1, 0],
        ["Boss", "Race", "Games/B", 4, "", "Opp2", "", 2, 0],
        ["Long", "Multi", "", 0, "Decal.Anchor", "Opp3", "Opp1", 5, 4]])"));
    // Progress 2 is an index from 0 into E1, E3, Boss and picks "Boss". That row gives the project
    // and the laps, while the opponents, their order and the reward come from the row "Long".
    KyGameSetup::setUpMultiEventGame("Long");
    const KyGameConfig& config = KyGameConfig::current();
    EXPECT_EQ(config.eventName, "Boss");
    EXPECT_EQ(config.projectAsset, "Games/B");
    EXPECT_EQ(config.lapCount, 4);
    EXPECT_EQ(config.specialReward, "Decal.Anchor");
    EXPECT_EQ(configuredOpponents(), (std::vector<std::string>{"Opp3", "Opp1"}));
    EXPECT_EQ(macros["CURRENT_EVENT_PLACE_2_PRIZE"], "8") << "championship prizes are points";

    // New standings and the step to the next event save at once, so a run
    // that stops in between neither plays an event again nor skips one.
    util->setCurrentMultiEventName("Long");
    data["Long"]["Table"] = parse(R"([{"Opponent": "Opp3", "BasePoints": 0}, {"Player": true, "BasePoints": 0}])");
    int saves = backEnd.saves;
    // "Place" counts from 0, so the player gets 10 from the PointsTable and Opp3 gets 8. The table
    // is then sorted, which moves the player from row 1 to row 0.
    util->updateMultiEventStandings(parse(R"([{"Player": true, "Place": 0}, {"Opponent": "Opp3", "Place": 1}])"));
    EXPECT_GT(backEnd.saves, saves);
    EXPECT_EQ(data["Long"]["Table"][0]["Points"].asInt(), 10);
    EXPECT_EQ(util->getMultiEventPlayerRank("Long"), 1);
    saves = backEnd.saves;
    util->advanceMultiEvent();
    EXPECT_EQ(data["Long"]["Progress"].asInt(), 3);
    EXPECT_GT(backEnd.saves, saves);
    util->setCurrentMultiEventName("");
}

TEST_F(GameSetupTest, SplitScreenBoatsComeFromThePanelsChoicesOnePerPad) {
    KyGameConfig& config = KyGameConfig::current();
    config.champName = "Champ";
    config.teamRace = true;
    config.difficulty = 0;
    // Pads and choices pair up by position in the list, not by pad number: pad 1 stands first and
    // so gets the first choice, BoatB, and the first team entry, 1. The third stored choice has no
    // pad and makes no boat.
    config.splitScreenPads = {1, 0};
    storage->getGameData()["SplitScreenConfig"] = parse(R"([
        {"Boat": "BoatB", "Driver": "DriverMale", "Skin": "Sun", "DecalNumber": 1},
        {"Boat": "BoatA", "Driver": "DriverMale", "Skin": "Sea", "DecalNumber": 2},
        {"Boat": "Third", "Driver": "DriverMale", "Skin": "Ash", "DecalNumber": 3}])");
    storage->getGameData()["SplitScreenTeams"] = parse("[1, 0]");
    KyJsonContainer gameData;
    KyGameSetup::setUpSplitScreenGame(gameData);
    const KyJsonContainer& boats = gameData["Boats"];
    ASSERT_EQ(boats.size(), 2) << "one boat per pad, not per stored choice";
    const KyJsonContainer& first = boats[0]["Properties"];
    EXPECT_EQ(first["Boat"].asString(), "BoatB");
    EXPECT_EQ(first["Skin"].asString(), "Sun");
    EXPECT_EQ(first["DecalNumber"].asInt(), 1);
    EXPECT_EQ(first["DriverType"].asString(), "Human");
    EXPECT_EQ(first["Team"].asInt(), 1);
    EXPECT_EQ(first["Accel"].asInt(), util->getMaxStatLevelForDifficulty(0));
    EXPECT_EQ(first["DisplayName"].asString(), "Common_Player 1") << "no string table here";
    EXPECT_EQ(boats[1]["Properties"]["Team"].asInt(), 0);
    EXPECT_EQ(boats[1]["Properties"]["DisplayName"].asString(), "Common_Player 2");
    EXPECT_EQ(config.champName, "Champ") << "the championship stays";
    // Six of the eight places are free, but the sheet has three opponents of difficulty 0, so
    // these three are taken.
    EXPECT_EQ(config.opponents.size(), 3u) << "the difficulty's opponents fill free places";

    config.teamRace = false;
    // The same gameData is filled again, so a "Team" left over from the team race would show up
    // here.
    KyGameSetup::setUpSplitScreenGame(gameData);
    EXPECT_FALSE(gameData["Boats"][0]["Properties"].hasMember("Team")) << "no teams in a free-for-all";
}
