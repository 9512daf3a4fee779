// The game action nodes and the achievement nodes: the development grants
// stay in memory, the private-match and difficulty switches, branch
// weights sent to a waypoint, the one-shot analytics event, the teleport's
// choice of boat, the give-currency answer, and the finished-stunt
// achievements' rules (exact boat type, local human, contact, box).
#include "KyAiWaypointEntity.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyAnalyticsManager.h"
#include "KyCheatAddExperienceEntity.h"
#include "KyCheatPurchaseCurrencyEntity.h"
#include "KyCheatPurchaseSkillPointsEntity.h"
#include "KyChoosePlayerSexEntity.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameServicesManager.h"
#include "KyGameUtil.h"
#include "KyGetPrivateMatchEntity.h"
#include "KyGiveCurrencyEntity.h"
#include "KyLogAnalyticEventEntity.h"
#include "KyLumberjackAchievementEntity.h"
#include "KyNodeTestSupport.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyResetUserDataEntity.h"
#include "KyRogueWaveAchievementEntity.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySetPrivateMatchEntity.h"
#include "KySetTrackBranchProbabilities.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyTeleportGameBoatEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// Fires the script plugs of action nodes, or broadcasts a finished stunt, and reads the outcome
// from the managers behind them. Analytics and game services are replaced by recorders that keep
// events and achievement names in vectors, and a counting back end stands behind the storage.
// Nodes and boats made by the fixture go into g_actionEntities, which the entity lookup hook
// searches and TearDown empties, so an entity left out of it could not be found by its hash.
class ActionAnalytics final : public KyAnalyticsManager {
public:
    static ActionAnalytics* create() { return new ActionAnalytics(); }
    const char* getComponentName() const override { return "ActionAnalytics"; }
    void resetInstance() override { clearInstance(); }
    void logEvent(const std::string& name, const KyJsonContainer& params) override {
        events.emplace_back(name, params);
    }
    std::vector<std::pair<std::string, KyJsonContainer>> events;
};

// Signing in and out does nothing, and an unlock only appends its name. The order and number of
// unlocks can therefore be compared as a whole, and a second unlock of the same achievement would
// show up.
class ActionServices final : public KyGameServicesManager {
public:
    static ActionServices* create() { return new ActionServices(); }
    const char* getComponentName() const override { return "ActionServices"; }
    void resetInstance() override { clearInstance(); }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string& name) override { unlocked.push_back(name); }
    std::vector<std::string> unlocked;
};

// A boat of another class: the achievements want the racing boat itself.
class ActionBoatKind final : public KyBoatEntity {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
// The record names the boat's own record as its parent. A test for "this type or a descendant"
// would accept this class, while a comparison with the exact record refuses it, and that
// difference is what the achievement test needs.
const KyTypeRecord ActionBoatKind::kTypeRecord{"ActionBoatKind", &KyBoatEntity::kTypeRecord};

// Kept at file scope because the lookup hook set in SetUp captures nothing and could not reach a
// member of the fixture.
std::vector<KyEntity*> g_actionEntities;

class GameActionNodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage->setGameInterface(&backEnd);
        storage->setSavingEnabled(true);
        // The level thresholds are 0, 100 and 400, so a profile with 150 experience is at level 2.
        util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": ["BoatA"], "Drivers": ["DriverMale", "DriverFemale"]},
            "Leveling": [{"Experience": 0}, {"Experience": 100}, {"Experience": 400}]})"));
        util->setDatabase("BoatDB", parse(R"({"BoatA": {"Owned Career": true}})"));
        // The female driver has no "Owned Career" entry and so starts out not owned, which the
        // driver test below depends on.
        util->setDatabase("DriverDB", parse(R"({"DriverMale": {"Owned Career": true}, "DriverFemale": {}})"));
        // The only component not built in place. It is created here, once the databases and the
        // storage back end are set, so that loadProfile finds them.
        game.create();
        game->loadProfile();
        KyGameServicesManager::hooks().findAchievement = [](int32_t id, const std::string&, std::string& name,
                                                            std::string&) {
            // The id becomes part of the name, so a test can read from "ACH_4" which achievement
            // was asked for without a real table.
            name = "ACH_" + std::to_string(id);
            return true;
        };
        KyParams::resolvers().findEntity = [](uint32_t hash) -> KyEntity* {
            for (KyEntity* e : g_actionEntities)
                if (e->hashLongName() == hash) return e;
            return nullptr;
        };
        // The configuration is global and outlives the fixture. It is reset here and again in
        // TearDown, so a private-match switch cannot leak into another test.
        KyGameConfig::current() = KyGameConfig();
        // The defaults meet the stunt conditions of both achievements. Tests then spoil one
        // condition at a time and put it back.
        stuntGroup.name = "LogRoll";
        stuntGroup.level = 10;
        stunt.name = "LogRoll";
        stunt.group = &stuntGroup;
    }
    void TearDown() override {
        for (KyEntity* e : g_actionEntities) {
            // The boat manager must let go of a boat before the reference is dropped, otherwise it
            // would go on listing a released entity.
            if (auto* boat = dynamic_cast<KyBoatEntity*>(e)) boats->removeBoat(boat);
            e->removeRef();
        }
        g_actionEntities.clear();
        // The hooks are global too, so they are cleared rather than left pointing at lookups made
        // for this fixture.
        KyParams::resolvers().findEntity = nullptr;
        KyGameServicesManager::hooks().findAchievement = nullptr;
        KyGameConfig::current() = KyGameConfig();
    }
    // Takes over the reference that came with new; TearDown gives it back. Callers keep a plain
    // pointer that is valid until the end of the test.
    template <typename T> T* make(T* entity, const char* name) {
        entity->setName(name);
        g_actionEntities.push_back(entity);
        return entity;
    }
    template <typename T = KyBoatEntity> T* addBoat(const char* name, bool human) {
        T* boat = make(new T(), name);
        auto driver = std::make_unique<KyNodeTestDriver>(*boat, human);
        // All drivers share the fixture's one stunt, so changing stuntGroup between two broadcasts
        // changes what every boat has just performed.
        driver->stunt = &stunt;
        boat->setDriver(std::move(driver));
        boats->addBoat(boat);
        return boat;
    }
    // The cast is unchecked and holds only for boats made by addBoat, which gives each one a
    // KyNodeTestDriver.
    static KyNodeTestDriver& driverOf(KyBoatEntity* boat) { return *static_cast<KyNodeTestDriver*>(boat->getDriver()); }
    static void finishStunt(KyBoatEntity* boat, bool landed) {
        KyParams p;
        // Order matters: the listeners get the boat first and the landed flag second.
        p.addEntity(boat);
        p.addBool(landed);
        KyEventManager::instance()->broadcast("OnStuntFinished", p);
    }
    static void place(KyEntity* e, const KyVector3& at, const KyVector3& scale = {1, 1, 1}) {
        e->getTransform()->setLocalPositionScale(at, scale, false);
    }

    // Members are built from top to bottom and destroyed in reverse, so the event manager exists
    // before the other components and outlasts them.
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<KyStatsManager> stats{std::in_place};
    KyScopedComponent<ActionAnalytics> analytics{std::in_place};
    KyScopedComponent<ActionServices> services{std::in_place};
    KyScopedComponent<KyBoatManager> boats{std::in_place};
    KyScopedComponent<KyGameManager> game;
    KyNodeSaveCounter backEnd;
    KyStuntGroup stuntGroup;
    KyStunt stunt;
};
}  // namespace

TEST_F(GameActionNodesTest, DevelopmentGrantsChangeTheProfileInMemoryOnly) {
    auto* xp = make(new KyCheatAddExperienceEntity(), "XP");
    auto* cash = make(new KyCheatPurchaseCurrencyEntity(), "Cash");
    auto* points = make(new KyCheatPurchaseSkillPointsEntity(), "Points");
    cash->standardAmount = 5000;
    xp->xp = 150;
    // Counted after SetUp, so a save made while loading the profile would not be blamed on the
    // grants.
    const int saves = backEnd.saves;
    for (KyGameActionEntity* node : std::vector<KyGameActionEntity*>{xp, cash, points})
        node->getScript()->fire("Trigger");
    EXPECT_EQ(game->getLevel(), 2);
    EXPECT_EQ(game->currency().purchased, 5000);
    EXPECT_EQ(game->currency().earned, 0) << "a grant is no reward";
    // The node's amount is not set in this test, so 10 is its default.
    EXPECT_EQ(game->skillPointsPurchased(), 10);
    EXPECT_EQ(backEnd.saves, saves);
}

TEST_F(GameActionNodesTest, SwitchesForTheNextGameAndBranchWeightsSentToAWaypoint) {
    auto* set = make(new KySetPrivateMatchEntity(), "SetPrivate");
    auto* get = make(new KyGetPrivateMatchEntity(), "GetPrivate");
    auto* probe = make(new KyPlugProbe(), "Probe");
    probe->listen(get->getScript(), "Open", "Open");
    probe->listen(get->getScript(), "Private", "Private");
    // Each round sets the switch and then asks for it. Going from true to false shows that the
    // second answer follows the new value and not the first one.
    for (bool privateMatch : {true, false}) {
        set->privateMatch = privateMatch;
        set->getScript()->fire("Trigger");
        get->getScript()->fire("Trigger");
    }
    EXPECT_EQ(probe->labels(), (std::vector<std::string>{"Private", "Open"}));

    auto* waypoint = make(new KyAiWaypointEntity(), "Waypoint");
    // A fork: the weights matter only where the course branches.
    auto* left = make(new KyAiWaypointEntity(), "Left");
    auto* right = make(new KyAiWaypointEntity(), "Right");
    waypoint->getScript()->getRef("NextA")->connectTo(left->getScript());
    waypoint->getScript()->getRef("NextB")->connectTo(right->getScript());
    auto* branches = make(new KySetTrackBranchProbabilities(), "Branches");
    // The node knows nothing of the waypoint. Its "Set" output is wired to the waypoint's input,
    // and the trigger sends the weights along that connection.
    branches->getScript()->getPlug("Set")->connect(waypoint->getScript()->getPlug("UpdateBranchProbabilities"));
    // Weights are normalised by their sum: 1 and 3 become 1 / 4 and 3 / 4.
    branches->branchA = 1.0f;
    branches->branchB = 3.0f;
    branches->getScript()->fire("Trigger");
    EXPECT_FLOAT_EQ(waypoint->getBranchAProbability(), 0.25f);
    EXPECT_FLOAT_EQ(waypoint->getBranchBProbability(), 0.75f);
    branches->setBranchA = false;
    // A value that must be ignored. If it were sent, A would come out near 0.998; kept at 0.25
    // against a B of 0.25, both become 0.5.
    branches->branchA = 100.0f;
    branches->branchB = 0.25f;
    branches->getScript()->fire("Trigger");
    EXPECT_FLOAT_EQ(waypoint->getBranchAProbability(), 0.5f) << "A kept at 0.25, renormalised against B";
    EXPECT_FLOAT_EQ(waypoint->getBranchBProbability(), 0.5f);
}

TEST_F(GameActionNodesTest, AOneShotAnalyticsEventLogsOncePerLoadOtherwiseEveryTrigger) {
    auto* node = make(new KyLogAnalyticEventEntity(), "Log");
    node->eventName = "TutorialDone";
    node->paramName = "Step";
    node->paramValue = "3";
    node->getScript()->fire("Trigger");
    // The one-shot flag is on by default here, so this second trigger must log nothing.
    node->getScript()->fire("Trigger");
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].first, "TutorialDone");
    EXPECT_EQ(analytics->events[0].second["Step"].asString(), "3");
    node->oneShot = false;
    node->getScript()->fire("Trigger");
    node->getScript()->fire("Trigger");
    // One event from the first pair of triggers and two from the second: clearing the flag lets a
    // node that has already fired log again.
    EXPECT_EQ(analytics->events.size(), 3u);
}

TEST_F(GameActionNodesTest, GiveCurrencyAddsAnIntAnswerAndNothingElse) {
    auto* give = make(new KyGiveCurrencyEntity(), "Give");
    give->getScript()->fire("Trigger");
    EXPECT_EQ(game->currency().earned, 0) << "nothing connected";
    KyScriptComponent source(nullptr, 100, true);
    KyRetVal answer = KyRetVal::fromInt(250);
    // The plug's function captures the answer by reference, so assigning a new value to it changes
    // what the next trigger receives, with no new connection.
    auto* in = source.addInputPlug("Amount", KyParamDecl(), [&answer](const KyParams&) { return answer; },
                                   KyScriptPlug::kReturnInt);
    give->getScript()->getPlug("Standard")->connect(in);
    give->getScript()->fire("Trigger");
    EXPECT_EQ(game->currency().earned, 250);
    answer = KyRetVal::fromBool(true);
    give->getScript()->fire("Trigger");
    // Reading the bool as a number would have made this 251.
    EXPECT_EQ(game->currency().earned, 250) << "an answer that is no int adds nothing";
}

TEST_F(GameActionNodesTest, TheTeleportMovesOnlyABoatItsListHoldsAndThePlayerSexNeedsAnOwnedDriver) {
    KyBoatEntity* human = addBoat("Human", true);
    place(human, {0, 0, 0});
    auto* teleport = make(new KyTeleportGameBoatEntity(), "Teleport");
    place(teleport, {40, 50, -5});
    // Only a human boat was added, so the AI list is empty and even index 0 is out of range.
    teleport->type = KyTeleportGameBoatEntity::kAi;
    teleport->getScript()->fire("Trigger");
    EXPECT_EQ(human->getTransform()->getWorldPosition().x, 0.0f) << "no AI boats: nothing moves";
    teleport->type = KyTeleportGameBoatEntity::kLocalHuman;
    teleport->index = 1;
    teleport->getScript()->fire("Trigger");
    EXPECT_EQ(human->getTransform()->getWorldPosition().x, 0.0f) << "index beyond the list";
    teleport->index = 0;
    teleport->getScript()->fire("Trigger");
    EXPECT_FLOAT_EQ(human->getTransform()->getWorldPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(human->getTransform()->getWorldPosition().y, 50.0f);

    auto* sex = make(new KyChoosePlayerSexEntity(), "Sex");
    sex->sex = 1;
    sex->getScript()->fire("Trigger");
    EXPECT_TRUE(game->isPlayerFemale());
    // The choice of sex is stored even though the driver does not change. Once the driver is
    // unlocked, the same trigger switches both.
    EXPECT_EQ(game->getCurrentDriverName(), "DriverMale") << "the female driver is not owned";
    ASSERT_TRUE(game->unlockDriver("DriverFemale"));
    sex->getScript()->fire("Trigger");
    EXPECT_EQ(game->getCurrentDriverName(), "DriverFemale");
}

TEST_F(GameActionNodesTest, TheRogueWaveWantsALandedContactFreeLevel10StuntOfTheLocalPlayersOwnBoat) {
    // This node is never triggered. It reacts to the "OnStuntFinished" broadcast, so making it is
    // enough.
    make(new KyRogueWaveAchievementEntity(), "RogueWave");
    KyBoatEntity* player = addBoat("Player", true);
    KyBoatEntity* ai = addBoat("Ai", false);
    KyBoatEntity* other = addBoat<ActionBoatKind>("Other", true);
    // Each broadcast up to the first check breaks one rule and keeps the rest, so an unlock would
    // point to the rule that was not applied.
    finishStunt(ai, true);
    finishStunt(other, true);
    finishStunt(player, false);
    driverOf(player).contact = true;
    finishStunt(player, true);
    stuntGroup.level = 9;
    // Contact is cleared again, which leaves level 9 as the only reason for the next refusal.
    driverOf(player).contact = false;
    finishStunt(player, true);
    EXPECT_TRUE(services->unlocked.empty()) << "AI, subclass, not landed, contact, level 9";
    stuntGroup.level = 10;
    finishStunt(player, true);
    EXPECT_EQ(services->unlocked, (std::vector<std::string>{"ACH_4"}));
}

TEST_F(GameActionNodesTest, TheLumberjackWantsALogRollWithContactEndingStrictlyInsideItsBox) {
    auto* box = make(new KyLumberjackAchievementEntity(), "Lumberjack");
    // The scale is again a half extent: the box spans 8 to 12 in X, -3 to 3 in Y and -4 to 4 in Z,
    // and points on a face count as outside.
    place(box, {10, 0, 0}, {2, 3, 4});
    KyBoatEntity* player = addBoat("Player", true);
    driverOf(player).contact = true;
    const std::vector<std::pair<KyVector3, bool>> positions = {
        {{12, 0, 0}, false},  // on the X face
        {{10, -3, 0}, false}, // on the Y face
        {{10, 0, 4.5f}, false},
        {{11.9f, 2.9f, -3.9f}, true},
    };
    for (const auto& [at, inside] : positions) EXPECT_EQ(box->contains(at), inside) << at.x << " " << at.y;
    // Contact is on here, so only the position on the face can refuse the stunt. The next try
    // moves the boat inside and takes the contact away instead.
    place(player, {12, 0, 0});
    finishStunt(player, true);
    place(player, {11, 1, 1});
    driverOf(player).contact = false;
    finishStunt(player, true);
    EXPECT_TRUE(services->unlocked.empty()) << "on the face; without contact";
    driverOf(player).contact = true;
    // The boat is inside and has contact now, so the name of the stunt group is the only condition
    // left unmet.
    stuntGroup.name = "Barrel";
    finishStunt(player, true);
    EXPECT_TRUE(services->unlocked.empty()) << "another stunt group";
    stuntGroup.name = "LogRoll";
    finishStunt(player, true);
    EXPECT_EQ(services->unlocked, (std::vector<std::string>{"ACH_15"}));
}

TEST_F(GameActionNodesTest, ResettingTheUserDataStartsTheProfileOverAndSaves) {
    game->currency().purchased = 900;
    // Writes a nested record into the stored data, so that the check for "Stats" below can fail if
    // the reset leaves old data behind.
    storage->getUserData()["Stats"]["Events"]["E1"]["Place"].putValue(1);
    const int saves = backEnd.saves;
    make(new KyResetUserDataEntity(), "Reset")->getScript()->fire("Trigger");
    EXPECT_EQ(game->currency().purchased, 0);
    EXPECT_FALSE(storage->getUserData().hasMember("Stats"));
    // Exactly one save is expected for the whole reset, unlike the development grants, which must
    // not save at all.
    EXPECT_EQ(backEnd.saves, saves + 1);
}
