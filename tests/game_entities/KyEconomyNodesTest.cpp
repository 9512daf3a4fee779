// The economy and reward nodes on a small career: skill purchases and why
// they are refused, stat upgrades up to the maximum, the reward count-up
// with what it credits and when the profile reaches disk, the stars of a
// place, and the attract demo's idle time-out.
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyDemoTimeOutEntity.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyNodeTestSupport.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyPurchaseSkillEntity.h"
#include "KyPurchaseUpgradeEntity.h"
#include "KyRewardTextEntity.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStarsEarnedEntity.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStuntManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Which of a node's outputs fired since the last take, in order.
class EconomyOutputs {
public:
    // Each name is used both as the output to listen to and as the label recorded, so take returns
    // plain output names in firing order.
    EconomyOutputs(KyScriptComponent* script, std::vector<const char*> names) {
        for (const char* name : names) m_probe->listen(script, name, name);
    }
    ~EconomyOutputs() { m_probe->removeRef(); }
    // The labels are copied before the record is cleared, so a second take without new firings
    // returns an empty list. Tests use that to show that nothing happened.
    std::vector<std::string> take() {
        std::vector<std::string> fired = m_probe->labels();
        m_probe->calls.clear();
        return fired;
    }

private:
    // Created by the member initializer, so the probe exists before the constructor body starts
    // listening. It is reference counted and goes through removeRef, not delete.
    KyPlugProbe* m_probe = new KyPlugProbe();
};

// The tests' numbers rest on this table. Experience 0 is level 1 and 100 is level 2. The scales
// are by place: the winner gets the factor 1, and with eight entries a ninth place has no factor.
// Two speed upgrades cost 100 each, which matches the boat's stat range of 0 to 2.
const char* kEconomyConstants = R"({
    "Names": {"Boats": ["BoatA"], "Drivers": ["DriverMale"]},
    "Leveling": [{"Experience": 0, "Currency": 0, "SkillPoints": 0},
                 {"Experience": 100, "Currency": 0, "SkillPoints": 0},
                 {"Experience": 400, "Currency": 0, "SkillPoints": 0}],
    "Games": {"MoneyScale": [1, 0.5, 0.25, 0.1, 0.1, 0.1, 0.1, 0.1], "ExpScale": [1, 0.5, 0.25, 0.1, 0.1, 0.1, 0.1, 0.1]},
    "Game": {"NumBoatStatLevels": 4, "UpgradePrices": {"Speed": [100, 100]}}})";

// Each test gets a fresh career over in-memory tables. A node reads its selection from the
// storage's game data or its place from the player's boat, changes the profile through the game
// manager, and reports through its script outputs. The tests compare those outputs with the
// profile and with the number of saves counted by backEnd.
class EconomyNodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saves go to the counter, and saving has to be enabled for them to be counted.
        storage->setGameInterface(&backEnd);
        storage->setSavingEnabled(true);
        util->setDatabase("ConstantDB", parse(kEconomyConstants));
        util->setDatabase("BoatDB", parse(R"({"BoatA": {"Owned Career": true}})"));
        // Three stages at one point each, so owning stage n has cost n points.
        util->setDatabase("AbilityDB", parse(R"([{"Name": "Drafting", "Stages": [{"Cost": 1, "Level": 1},
            {"Cost": 1, "Level": 1}, {"Cost": 1, "Level": 1}]}])"));
        util->setSheet("Boats", parse(R"([["Name", "Price Factor", "Min Stat Level", "Max Stat Level"],
            ["BoatA", 1, 0, 2]])"));
        util->setSheet("Events", parse(R"([["Series", "Event", "Type", "EXP", "Currency", "Boss"],
            ["S1", "E1", "Race", 150, 1000, 0]])"));
        // "Flip" follows "Spin"; both cost 2 points at level 2.
        stunts->load(parse(R"([["Name", "Cost", "Level"], ["Spin", 2, 2], ["Flip", 2, 2]])"),
                     parse(R"([["Name", "Parent", "Group"], ["Spin", "", "Spin"], ["Flip", "Spin", "Flip"]])"));
        // Created by hand after the tables are filled, so the profile loads and the boat is chosen
        // with the data already in place.
        game.create();
        game->loadProfile();
        game->setCurrentBoat("BoatA");
        // The configuration is global, so it is reset here and again in TearDown to keep one
        // test's event out of the next.
        KyGameConfig::current() = KyGameConfig();
        KyGameConfig::current().eventName = "E1";
    }
    void TearDown() override {
        // Null unless the test called addPlayer. The boat leaves the manager before its reference
        // is dropped, so the manager isn't left holding a released boat.
        if (boat) {
            boats->removeBoat(boat);
            boat->removeRef();
        }
        KyGameConfig::current() = KyGameConfig();
    }
    // Writes the selection where the purchase node looks for it, replacing the one before.
    void select(const char* json) { storage->getGameData()["CurrentSkill"] = parse(json); }
    // Call it once per test: TearDown releases just the boat held in the member. Tests change the
    // place later through that same member.
    KyBoatEntity* addPlayer(int32_t place) {
        boat = new KyBoatEntity();
        boat->setDriver(std::make_unique<KyNodeTestDriver>(*boat, true));
        boat->race.place = place;
        boats->addBoat(boat);
        return boat;
    }
    // The cast is unchecked, so the entity passed must be a KyRewardTextEntity. The time step
    // travels as the first parameter, as a script event would carry it.
    static void tick(KyEntity& entity, float dt) {
        KyParams p;
        p.addFloat(dt);
        static_cast<KyRewardTextEntity&>(entity).onUITick(p);
    }

    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyStatsManager> stats{std::in_place};
    KyScopedComponent<KyStuntManager> stunts{std::in_place};
    KyScopedComponent<KyBoatManager> boats{std::in_place};
    KyScopedComponent<KyGameManager> game;
    KyNodeSaveCounter backEnd;
    KyBoatEntity* boat = nullptr;
};
}  // namespace

TEST_F(EconomyNodesTest, ASkillPurchaseNamesTheFirstReasonItIsRefusedInTheOrderLevelPricePrerequisite) {
    struct Case {
        const char* what;
        const char* skill;
        int32_t experience, points;
        std::vector<std::string> ownedStunts;
        int32_t ownedStage;
        std::vector<std::string> expected;
    };
    // Several cases fail more than one condition to prove the order of the checks. At level 1 Flip
    // also lacks its parent, yet the level is named. With 1 point against a cost of 2 and the
    // parent missing, the price is named. An owned skill or another type fires nothing at all.
    const std::vector<Case> cases = {
        {"level too low", R"({"Type": "Stunt", "Name": "Flip"})", 0, 5, {}, 0, {"OnFailureLevel"}},
        {"affordable, parent missing", R"({"Type": "Stunt", "Name": "Flip"})", 100, 5, {}, 0, {"OnFailurePrereq"}},
        {"too few points, parent missing", R"({"Type": "Stunt", "Name": "Flip"})", 100, 1, {}, 0,
         {"OnFailurePrice"}},
        {"bought", R"({"Type": "Stunt", "Name": "Flip"})", 100, 5, {"Spin"}, 0, {"OnSuccess"}},
        {"already owned", R"({"Type": "Stunt", "Name": "Spin"})", 100, 5, {"Spin"}, 0, {}},
        {"stage 3 over stage 1", R"({"Type": "Ability", "Name": "Drafting", "Stage": 3})", 0, 5, {}, 1,
         {"OnFailurePrereq"}},
        {"stage 2 over stage 1", R"({"Type": "Ability", "Name": "Drafting", "Stage": 2})", 0, 5, {}, 1,
         {"OnSuccess"}},
        {"stage 1 over stage 2", R"({"Type": "Ability", "Name": "Drafting", "Stage": 1})", 0, 5, {}, 2, {}},
        {"another type", R"({"Type": "Decal", "Name": "Spin"})", 100, 5, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case bought, so each case depends on its own row alone.
        game->resetProfile();
        game->setExperience(c.experience);
        game->skillPointsPurchased() = c.points;
        for (const std::string& s : c.ownedStunts) {
            // Adds the two points that the next purchase spends, so c.points is what remains when
            // the node runs. For "bought" that is 5 + 2 - 2 = 5, enough for Flip at 2.
            game->skillPointsPurchased() += 2;
            ASSERT_TRUE(game->purchaseStunt(s));
        }
        if (c.ownedStage > 0) {
            game->skillPointsPurchased() += c.ownedStage;
            // Bought in ascending order, since a stage needs the one before it, as the "stage 3
            // over stage 1" case shows.
            for (int32_t s = 1; s <= c.ownedStage; ++s) ASSERT_TRUE(game->purchaseAbilityStage("Drafting", s));
        }
        select(c.skill);
        auto* node = new KyPurchaseSkillEntity();
        EconomyOutputs out(node->getScript(), {"OnSuccess", "OnFailureLevel", "OnFailurePrice", "OnFailurePrereq"});
        // Taken after the preparing purchases, so their saves don't count against the node.
        const int savesBefore = backEnd.saves;
        node->getScript()->fire("Purchase");
        EXPECT_EQ(out.take(), c.expected);
        EXPECT_EQ(backEnd.saves - savesBefore, c.expected == std::vector<std::string>{"OnSuccess"} ? 1 : 0)
            << "a purchase saves at once, a refusal not at all";
        node->removeRef();
    }
}

// Indexing the game data with a missing key can create it, as select relies on. A query must not
// do that, so the test looks for stray entries after each answer.
TEST_F(EconomyNodesTest, OwnershipOfTheSelectionAddsNothingToTheGameDataOrProfile) {
    auto* node = new KyPurchaseSkillEntity();
    EXPECT_FALSE(node->getScript()->fire("IsOwned").boolValue) << "nothing selected";
    EXPECT_FALSE(storage->getGameData().hasMember("CurrentSkill"));
    // An ability missing from the profile has stage 0, so asking for stage 0 answers true without
    // adding a record for it.
    select(R"({"Type": "Ability", "Name": "Unknown", "Stage": 0})");
    EXPECT_TRUE(node->getScript()->fire("IsOwned").boolValue) << "stage 0 is held by everyone";
    EXPECT_TRUE(game->getAbilities().empty());
    select(R"({"Type": "Stunt", "Name": "Spin"})");
    EXPECT_FALSE(node->getScript()->fire("IsOwned").boolValue);
    node->removeRef();
}

// The balance goes 250, 150, 50 while the stat goes 0, 1, 2. The second purchase reaches the
// sheet's maximum of 2 and so fires both outputs. The third finds the stat maxed, fires failure
// and takes no money.
TEST_F(EconomyNodesTest, AnUpgradeThatReachesTheMaximumFiresSuccessThenMaxedAndThenOnlyFailure) {
    game->currency().purchased = 250;
    auto* node = new KyPurchaseUpgradeEntity();
    node->setStat("Speed");
    EconomyOutputs out(node->getScript(), {"OnSuccess", "OnFailure", "OnMaxed"});
    EXPECT_TRUE(node->getScript()->fire("CanAfford").boolValue);
    node->getScript()->fire("Purchase");
    EXPECT_EQ(out.take(), (std::vector<std::string>{"OnSuccess"}));
    EXPECT_FALSE(node->getScript()->fire("IsMaxed").boolValue);
    node->getScript()->fire("Purchase");
    EXPECT_EQ(out.take(), (std::vector<std::string>{"OnSuccess", "OnMaxed"}));
    EXPECT_TRUE(node->getScript()->fire("IsMaxed").boolValue);
    EXPECT_FALSE(node->getScript()->fire("CanAfford").boolValue) << "50 left of 250";
    node->getScript()->fire("Purchase");
    EXPECT_EQ(out.take(), (std::vector<std::string>{"OnFailure"}));
    EXPECT_EQ(game->getCurrencyBalance(), 50);
    node->removeRef();
}

// Each half-second tick is a quarter of the 2 s count, so the shown amount grows by 1000 / 4 =
// 250. Six ticks are run where four are enough, to show that the last two change nothing.
TEST_F(EconomyNodesTest, ARewardCountsUpInEvenStepsCreditsExactlyItsAmountAndSavesWhenDone) {
    addPlayer(1);
    auto* reward = new KyRewardTextEntity();
    reward->setCountTime(2.0f);
    EconomyOutputs out(reward->getScript(), {"OnStart", "OnTick", "Done", "LevelUp"});
    reward->onPostLoad();
    // The target is worked out in onPostLoad from the event and the boat's place, so both must be
    // set before it: 1000 times the winner's factor 1.
    ASSERT_EQ(reward->getTargetAmount(), 1000) << "E1 pays 1,000 to the winner";
    tick(*reward, 0.5f);
    EXPECT_EQ(reward->getShownAmount(), 0) << "nothing before Start";
    reward->getScript()->fire("Start");
    std::vector<int32_t> shown;
    const int savesBefore = backEnd.saves;
    for (int i = 0; i < 6; ++i) {
        tick(*reward, 0.5f);
        shown.push_back(reward->getShownAmount());
        if (i == 2) EXPECT_EQ(backEnd.saves, savesBefore) << "not saved while counting";
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{250, 500, 750, 1000, 1000, 1000}));
    // Done follows the fourth OnTick, and the two surplus ticks add no output.
    EXPECT_EQ(out.take(), (std::vector<std::string>{"OnStart", "OnTick", "OnTick", "OnTick", "OnTick", "Done"}));
    EXPECT_EQ(game->currency().earned, 1000);
    EXPECT_EQ(backEnd.saves, savesBefore + 1) << "the credited reward reaches disk when the count is done";
    // The credit is also in the user data, not just in the game manager's counter.
    EXPECT_EQ(storage->getUserData()["Game"]["SC"]["Earned"].asInt(), 1000);
    reward->getScript()->fire("Skip");
    reward->getScript()->fire("Start");
    EXPECT_TRUE(out.take().empty()) << "a finished count ignores Skip and Start";
    EXPECT_EQ(game->currency().earned, 1000);
    reward->removeRef();
}

// Half of the 1 s count credits 75 of 150, below the 100 needed for level 2. Skip adds the other
// 75 and crosses that limit, so LevelUp comes before Done, and no OnTick is fired for the jump.
TEST_F(EconomyNodesTest, SkipHalfWayCreditsTheRestOnceAndALevelCrossedFiresLevelUpInItsTick) {
    addPlayer(1);
    auto* reward = new KyRewardTextEntity();
    reward->setType(KyRewardTextEntity::kExperience);
    reward->setCountTime(1.0f);
    EconomyOutputs out(reward->getScript(), {"OnTick", "Done", "LevelUp"});
    reward->onPostLoad();
    ASSERT_EQ(reward->getTargetAmount(), 150);
    reward->start();
    tick(*reward, 0.5f);  // 75: still level 1
    EXPECT_EQ(out.take(), (std::vector<std::string>{"OnTick"}));
    const int savesBefore = backEnd.saves;
    reward->skip();  // 150 crosses 100
    EXPECT_EQ(out.take(), (std::vector<std::string>{"LevelUp", "Done"}));
    EXPECT_EQ(game->getExperience(), 150);
    EXPECT_EQ(game->getLevel(), 2);
    EXPECT_EQ(backEnd.saves, savesBefore + 1) << "a skipped count saves too";
    // Neither a second skip nor a late tick may credit again.
    reward->skip();
    tick(*reward, 0.5f);
    EXPECT_TRUE(out.take().empty());
    EXPECT_EQ(game->getExperience(), 150) << "credited once";
    reward->removeRef();
}

// Place 9 lies past the eight scale entries, so the target is 0. The count still starts and ends
// properly: its first tick fires Done without an OnTick.
TEST_F(EconomyNodesTest, ARewardTextShowsTheAmountWithSeparatorsAndAPlaceOutsideTheTableCountsNothing) {
    addPlayer(9);
    auto* reward = new KyRewardTextEntity();
    EconomyOutputs out(reward->getScript(), {"OnStart", "OnTick", "Done"});
    reward->onPostLoad();
    EXPECT_EQ(reward->getTargetAmount(), 0);
    reward->start();
    tick(*reward, 0.1f);
    EXPECT_EQ(out.take(), (std::vector<std::string>{"OnStart", "Done"}));
    EXPECT_EQ(game->currency().earned, 0);
    reward->removeRef();

    // Without a string table the text is "@" and the id.
    boat->race.place = 1;
    // The sheet is replaced before the new entity's onPostLoad, which then picks up the larger
    // amount.
    util->setSheet("Events", parse(R"([["Series", "Event", "Type", "EXP", "Currency", "Boss"],
        ["S1", "E1", "Race", 150, 1234560, 0]])"));
    reward = new KyRewardTextEntity();
    reward->setStringId("[[REWARD_CURRENCY]]/[[REWARD_CURRENCY]]");
    reward->onPostLoad();
    // Skip works without a Start and shows the full amount at once. The tag appears twice in the
    // text to check that both places are filled in.
    reward->skip();
    EXPECT_EQ(reward->getText(), "@1,234,560/1,234,560");
    reward->removeRef();
}

// Places 1 to 3 give 4 minus the place in stars, so the winner gets 3, and fourth place gets none.
// Place 0 is a case of its own: the same sum would give 4, but it earns nothing.
TEST_F(EconomyNodesTest, StarsFollowThePlaceAndInFiresTheOutputNamedByTheCount) {
    auto* stars = new KyStarsEarnedEntity();
    EconomyOutputs out(stars->getScript(), {"0", "1", "2", "3"});
    EXPECT_EQ(stars->getScript()->fire("GetCount").intValue, 0) << "no player's boat";
    addPlayer(1);
    const std::vector<std::pair<int32_t, const char*>> places = {{1, "3"}, {2, "2"}, {3, "1"}, {4, "0"}, {0, "0"}};
    for (const auto& [place, output] : places) {
        boat->race.place = place;
        stars->getScript()->fire("In");
        EXPECT_EQ(out.take(), (std::vector<std::string>{output})) << "place " << place;
    }
    // The boat's current place is 0 by now, so the 2 stars can come from the recorded place alone.
    stats->recordEventPlace("E1", 2);
    stars->setType(KyStarsEarnedEntity::kPreviousBest);
    EXPECT_EQ(stars->getScript()->fire("GetCount").intValue, 2);
    stars->removeRef();
}

// Four ticks of 0.25 s make up the 1 s delay, so three are silent and the fourth fires. Enabling
// twice must not double the firing.
TEST_F(EconomyNodesTest, TheDemoTimeOutFiresOncePerIdlePeriodAndOnlySteeringCountsAsActivity) {
    addPlayer(1);
    auto* demo = new KyDemoTimeOutEntity();
    demo->setDelay(1.0f);
    EconomyOutputs out(demo->getScript(), {"OnTimeOut"});
    demo->getScript()->fire("Enable");
    demo->getScript()->fire("Enable");
    EXPECT_TRUE(demo->isEnabled());
    // Returns how many times the output fired during these ticks, as take empties the record on
    // each run.
    auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) demo->tick(0.25f);
        return out.take().size();
    };
    EXPECT_EQ(run(3), 0u);
    EXPECT_EQ(run(1), 1u) << "idle for the whole delay";
    EXPECT_EQ(run(20), 0u) << "not again while the stick stays still";
    boat->controls.steering = 0.05f;
    boat->controls.throttle = 1.0f;
    EXPECT_EQ(run(20), 0u) << "a small move and the throttle do not count";
    // The stick is then held at -0.5 and the time-out still fires on the fourth tick. So a change
    // of steering restarts the period, while a constant deflection does not.
    boat->controls.steering = -0.5f;
    EXPECT_EQ(run(3), 0u);
    EXPECT_EQ(run(1), 1u) << "a new idle period after the stick moved";
    demo->onPreRelease();
    demo->removeRef();
}
