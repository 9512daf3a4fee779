// The game's script nodes: places and laps of the boats that events name,
// the filters for human and once-per-lap boats, the multi-event and series
// queries, the pause-menu block, the touch-method switch, the hidden finds
// of a track, the tutorial's lesson logic and the input event sources.
#include "KyAchievementChecks.h"
#include "KyAiWaypointEntity.h"
#include "KyBoostStartEntity.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyConfigManager.h"
#include "KyDisallowPauseMenuEntity.h"
#include "KyEasterEggLogicEntity.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameEntitiesRegistration.h"
#include "KyGamePad.h"
#include "KyGameServicesManager.h"
#include "KyGameUtil.h"
#include "KyGetPlaceEntity.h"
#include "KyGetTouchMethodEntity.h"
#include "KyHumanDriver.h"
#include "KyHumanFilterEntity.h"
#include "KyInputManager.h"
#include "KyIsLapFilterEntity.h"
#include "KyIsLastEventInSeriesEntity.h"
#include "KyMultiEventEntity.h"
#include "KyOnAnyButtonOrKeyEntity.h"
#include "KyOnTouchSpecialEntity.h"
#include "KyOncePerLapFilterEntity.h"
#include "KyParseJson.h"
#include "KyPlayerResultEntity.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyStuntManager.h"
#include "KyTrackManager.h"
#include "KyTutorialLogicEntity.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using Labels = std::vector<std::string>;

// Each kind fixes one set of answers from the driver. Remote counts as human but not local, and
// Nuisance is neither human, local, AI nor remote.
enum class NodeDriverKind { LocalHuman, Remote, Ai, Nuisance };

// A driver that does nothing on a tick and derives its answers from one kind, so a test cannot set
// up contradictory flags such as AI and human together.
class NodeTestDriver final : public KyBoatDriver {
public:
    NodeTestDriver(KyBoatEntity& boat, NodeDriverKind kind) : KyBoatDriver(boat), m_kind(kind) {}
    void tick(float) override {}
    bool isHuman() const override { return m_kind == NodeDriverKind::LocalHuman || m_kind == NodeDriverKind::Remote; }
    bool isLocal() const override { return m_kind == NodeDriverKind::LocalHuman; }
    bool isAi() const override { return m_kind == NodeDriverKind::Ai; }
    bool isRemote() const override { return m_kind == NodeDriverKind::Remote; }
    bool isNuisance() const override { return m_kind == NodeDriverKind::Nuisance; }

private:
    NodeDriverKind m_kind;
};

// Entity values in params name the boats by their place in this list.
std::vector<KyEntity*>& namedEntities() {
    // A function static, because the two resolvers capture nothing and need a list they can reach
    // without the fixture.
    static std::vector<KyEntity*> entities;
    return entities;
}

// Boats in the boat manager, named in event params through the list above.
class ScriptNodesTest : public ::testing::Test {
protected:
    ScriptNodesTest() {
        // Hands out the list position plus one: the first boat added gets 1, the second 2. Zero
        // stays free to mean an entity that is not in the list.
        KyParams::resolvers().entityHash = [](const KyEntity* e) -> uint32_t {
            auto& list = namedEntities();
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i] == e) return uint32_t(i + 1);
            return 0u;
        };
        // The inverse of entityHash. Hash 2 gives entry 1, while 0 or a number past the end of the
        // list gives null, which a node sees as no entity.
        KyParams::resolvers().findEntity = [](uint32_t hash) -> KyEntity* {
            auto& list = namedEntities();
            return hash >= 1 && hash <= list.size() ? list[hash - 1] : nullptr;
        };
        // The config is shared by the whole process, so it is reset here and again in the
        // destructor. A lap count set by one test then cannot reach the next.
        config = KyGameConfig();
    }
    // The resolvers and the list are emptied first, since they hold raw pointers. The boats then
    // leave the manager while both still exist; the members themselves are destroyed afterwards in
    // reverse order, boats before manager.
    ~ScriptNodesTest() override {
        KyParams::resolvers().entityHash = nullptr;
        KyParams::resolvers().findEntity = nullptr;
        namedEntities().clear();
        for (auto& b : boats) manager->removeBoat(b.get());
        config = KyGameConfig();
    }
    // Adds a boat that is both in the manager and nameable in params. Each boat is allocated on
    // its own, so the returned reference stays valid when later calls make the vector grow.
    KyBoatEntity& addBoat(NodeDriverKind kind, int32_t lap = 0, int32_t place = 0) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity& b = *boats.back();
        // Driver, lap and place are set before the manager gets the boat, so it never holds a
        // half-prepared one.
        b.setDriver(std::make_unique<NodeTestDriver>(b, kind));
        b.race.lap = lap;
        b.race.place = place;
        manager->addBoat(&b);
        namedEntities().push_back(&b);
        return b;
    }
    // Builds the params of an event about one entity. An entity missing from namedEntities() is
    // written as hash 0 and read back as null.
    static KyParams naming(const KyEntity* e) {
        KyParams p;
        p.addEntity(e);
        return p;
    }

    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    KyGameConfig& config = KyGameConfig::current();
};

// Records each output under its own plug name, so tests can compare the fired outputs, in order,
// with a list of labels. Input plugs are skipped because the tests fire those themselves.
void listenAll(KyPlugProbe& probe, KyScriptComponent* script) {
    for (KyScriptPlug* plug : script->getPlugs())
        if (!plug->isInput()) probe.listen(plug, plug->getName().c_str());
}
}  // namespace

TEST_F(ScriptNodesTest, PlaceOfTheViewportBoatPicksOneOutputAndPodiumForTheFirstThree) {
    KyGetPlaceEntity node;
    node.onPostLoad();
    KyPlugProbe probe;
    listenAll(probe, node.getScript());
    EXPECT_EQ(node.getScript()->fire("GetPlace").intValue, 0) << "no boat in the viewport";
    node.getScript()->fire("In");
    EXPECT_EQ(probe.labels(), Labels{"DNF"});

    // The sole local human is the boat of viewport 0, so from here on the node has a boat to read.
    KyBoatEntity& boat = addBoat(NodeDriverKind::LocalHuman);
    // Places 1 to 3 add Podium to their own output, and 4 is the first Lost. A negative place or
    // the dnf flag gives DNF, the flag even at place 2. Previous Best reads the other field: place
    // 5 with best 3 fires 3rd, and best 0 means no result yet, so it fires DNF even though the
    // current place is 1.
    struct Case {
        int32_t place, previous;
        bool dnf;
        int32_t type;
        Labels fired;
    } cases[] = {
        {7, 0, false, KyGetPlaceEntity::kCurrentGame, {"Lost"}},
        {2, 0, false, KyGetPlaceEntity::kCurrentGame, {"2nd", "Podium"}},
        {1, 0, false, KyGetPlaceEntity::kCurrentGame, {"1st", "Podium"}},
        {4, 0, false, KyGetPlaceEntity::kCurrentGame, {"Lost"}},
        {-3, 0, false, KyGetPlaceEntity::kCurrentGame, {"DNF"}},
        {2, 0, true, KyGetPlaceEntity::kCurrentGame, {"DNF"}},
        {5, 3, false, KyGetPlaceEntity::kPreviousBest, {"3rd", "Podium"}},
        {1, 0, false, KyGetPlaceEntity::kPreviousBest, {"DNF"}},
    };
    for (const Case& c : cases) {
        boat.race.place = c.place;
        boat.race.previousPlace = c.previous;
        boat.race.dnf = c.dnf;
        // Type is loaded for each case, since the node would otherwise keep the one from the case
        // before. A non-zero type selects Previous Best.
        node.getProperties().loadJson(parse(c.type ? R"({"Type": "Previous Best"})" : R"({"Type": "Current Game"})"));
        // The probe collects calls until cleared; without this, labels of earlier cases would add
        // up.
        probe.calls.clear();
        node.getScript()->fire("In");
        EXPECT_EQ(probe.labels(), c.fired) << "place " << c.place << " best " << c.previous << " type " << c.type;
    }
}

TEST_F(ScriptNodesTest, BoostStartResultsReachOnlyTheirViewportsNodeAndThePlayerResultNamesThePlace) {
    KyBoostStartEntity node;
    node.onPostLoad();
    KyPlugProbe probe;
    listenAll(probe, node.getScript());
    EXPECT_FALSE(node.getScript()->fire("HasBoostStart").boolValue) << "no boat in the viewport";
    KyBoatEntity& player = addBoat(NodeDriverKind::LocalHuman, 0, 5);
    // A new boat has the ability by default. The query reads the boat at each call, so setting the
    // ability to zero shows at once.
    EXPECT_TRUE(node.getScript()->fire("HasBoostStart").boolValue);
    player.boostStartAbility = 0.0f;
    EXPECT_FALSE(node.getScript()->fire("HasBoostStart").boolValue);
    // Broadcasts through the event manager rather than calling the node, so this also covers the
    // registration made by onPostLoad.
    auto result = [&](int32_t viewport, const char* name) {
        KyParams p;
        p.addInt(viewport);
        p.addString(name);
        events->broadcast("OnBoostStartResult", p);
    };
    // One of the four broadcasts may pass. The first is for another viewport, HasBoostStart names
    // a plug that is not an output, and ResultSomehow names none of the outputs.
    result(1, "ResultSuccess");
    result(0, "ResultTooLate");
    result(0, "HasBoostStart");
    result(0, "ResultSomehow");
    EXPECT_EQ(probe.labels(), Labels{"ResultTooLate"});
    KyParams::KyAccessor passed(probe.calls[0].params);
    EXPECT_EQ(passed.getInt(), 0) << "the event's params are passed on";

    KyPlayerResultEntity result2;
    KyPlugProbe places;
    listenAll(places, result2.getScript());
    // Place 0, a boat without a place, shares the 4+ output with place 5. The same node is
    // triggered each time, so the place is read at the trigger and not kept.
    for (int32_t place : {5, 3, 1, 0}) {
        player.race.place = place;
        result2.getScript()->fire("Trigger");
    }
    EXPECT_EQ(places.labels(), (Labels{"4+", "3", "1", "4+"}));
}

TEST_F(ScriptNodesTest, LapFilterFiresTheLapAndTheLastLapOfTheRace) {
    KyIsLapFilterEntity node;
    KyPlugProbe probe;
    listenAll(probe, node.getScript());
    // The track starts without waypoints and so is not a circuit, which is what the first two
    // checks rely on.
    KyScopedComponent<KyTrackManager> track{std::in_place};
    KyBoatEntity& boat = addBoat(NodeDriverKind::Ai);
    config.lapCount = 3;
    // Sets the lap on the boat itself, since the event carries only the boat and the node reads
    // the lap from it.
    auto fire = [&](int32_t lap) {
        boat.race.lap = lap;
        probe.calls.clear();
        node.getScript()->fire("In", naming(&boat));
        return probe.labels();
    };
    // Point to point: every lap is the last.
    EXPECT_EQ(fire(1), (Labels{"Lap1", "LastLap"}));
    EXPECT_EQ(fire(2), (Labels{"Lap2", "LastLap"}));

    // Adding one waypoint marked as a lap point is what turns the track into a circuit. From then
    // on lapCount decides the last lap.
    KyAiWaypointEntity lapPoint;
    lapPoint.getProperties().loadJson(parse(R"({"LapPoint": true})"));
    track->addWaypoint(&lapPoint);
    ASSERT_TRUE(track->isCircuit());
    // With three laps, lap 2 is no longer the last and lap 3 is. Lap 6 fires neither a lap output
    // nor LastLap, so a lap beyond the count is not treated as last.
    EXPECT_EQ(fire(2), Labels{"Lap2"});
    EXPECT_EQ(fire(3), (Labels{"Lap3", "LastLap"}));
    EXPECT_EQ(fire(6), Labels{}) << "no sixth lap output";
    EXPECT_EQ(fire(0), Labels{});

    // Nuisance boats and params that name no boat pass nothing.
    KyBoatEntity& nuisance = addBoat(NodeDriverKind::Nuisance, 3);
    probe.calls.clear();
    node.getScript()->fire("In", naming(&nuisance));
    node.getScript()->fire("In", KyParams());
    // The node is an entity but not in the list, so its hash is 0 and the lookup returns null.
    node.getScript()->fire("In", naming(&node));
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(ScriptNodesTest, OncePerLapPassesEachLapForTheFirstBoatOnly) {
    KyOncePerLapFilterEntity node;
    KyPlugProbe probe;
    probe.listen(node.getScript(), "Out", "Out");
    KyBoatEntity& leader = addBoat(NodeDriverKind::Ai, 2);
    KyBoatEntity& second = addBoat(NodeDriverKind::LocalHuman, 1);
    // Lap 2 passes and becomes the highest lap seen. A boat passes only with a lap above that
    // mark, so the second boat is blocked at lap 1 and also at lap 2, where it merely equals it.
    node.getScript()->fire("In", naming(&leader));
    node.getScript()->fire("In", naming(&second));  // lap 1 after lap 2: blocked
    second.race.lap = 2;
    node.getScript()->fire("In", naming(&second));
    EXPECT_EQ(probe.count("Out"), 1);
    EXPECT_EQ(node.getHighestLap(), 2);
    // Lap 3 exceeds the mark of 2, so it passes although this boat was blocked twice before.
    second.race.lap = 3;
    node.getScript()->fire("In", naming(&second));
    EXPECT_EQ(probe.count("Out"), 2);
}

TEST_F(ScriptNodesTest, HumanFilterKeepsHumansAndSinglePlayerBlocksSplitScreen) {
    KyHumanFilterEntity node;
    KyPlugProbe probe;
    probe.listen(node.getScript(), "Out", "Out");
    KyBoatEntity& player = addBoat(NodeDriverKind::LocalHuman);
    KyBoatEntity& ai = addBoat(NodeDriverKind::Ai);
    KyBoatEntity& remote = addBoat(NodeDriverKind::Remote);
    // With no properties loaded the filter demands a local human, which shuts out the remote
    // player. Setting Local to false lets remote humans through. In the last row the remote boat
    // does not count as a second player, so Single Player still passes.
    struct Case {
        const char* props;
        KyBoatEntity* boat;
        int passes;
    } alone[] = {
        {R"({})", &player, 1},
        {R"({})", &ai, 0},
        {R"({})", &remote, 0},
        {R"({"Local": false})", &remote, 1},
        {R"({"Local": false, "Single Player": true})", &player, 1},
    };
    for (const Case& c : alone) {
        node.getProperties().loadJson(parse(c.props));
        probe.calls.clear();
        node.getScript()->fire("In", naming(c.boat));
        EXPECT_EQ(probe.count("Out"), c.passes) << c.props;
    }
    // A second local player: "Single Player" blocks both of them.
    KyBoatEntity& second = addBoat(NodeDriverKind::LocalHuman);
    // Local is set back to true here because the last case above left it false on the same node.
    node.getProperties().loadJson(parse(R"({"Local": true, "Single Player": true})"));
    probe.calls.clear();
    node.getScript()->fire("In", naming(&player));
    node.getScript()->fire("In", naming(&second));
    EXPECT_EQ(probe.count("Out"), 0);
}

TEST(ScriptNodeQueries, WithoutAMultiEventTheFirstEventIsAlsoTheFinalOne) {
    // The node's answers come from the current multi-event name held by this component, so it has
    // to exist before the first query.
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyMultiEventEntity node;
    KyPlugProbe probe;
    listenAll(probe, node.getScript());
    KyScriptComponent& s = *node.getScript();
    // With no multi-event the queries still answer: a lone event is first and final at once, but
    // neither in progress nor part of a multi-event.
    EXPECT_TRUE(s.fire("IsFirstEvent").boolValue);
    EXPECT_TRUE(s.fire("IsFinalEvent").boolValue);
    EXPECT_FALSE(s.fire("IsInProgress").boolValue);
    EXPECT_FALSE(s.fire("IsMultiEvent").boolValue);
    EXPECT_EQ(s.fire("IsFirstEvent").type, KyRetVal::kBool);
    s.fire("Trigger");
    EXPECT_EQ(probe.labels(), Labels{"False"});
    // A non-empty name is enough to switch Trigger from False to True.
    util->setCurrentMultiEventName("Champ1");
    probe.calls.clear();
    s.fire("Trigger");
    EXPECT_EQ(probe.labels(), Labels{"True"});
    util->setCurrentMultiEventName("");
}

TEST(ScriptNodeQueries, LastEventOfASeriesFromTheRowAfterIt) {
    const KyJsonContainer events = parse(R"([["Event", "Series"], ["E1", "S1"], ["E2", "S1"],
        ["E3", "S2"], ["Solo", ""], ["E4", "S2"]])");
    // The answers follow from comparing the given series with that of the next row. E1 is followed
    // by E2, also S1, so it is not last. E3 is followed by Solo and counts as last although E4
    // belongs to S2 too, so rows of one series have to stand together. A missing event behaves as
    // if the next series were empty: it differs from S1, but equals an empty series.
    struct Case {
        const char* event;
        const char* series;
        bool last;
    } cases[] = {
        {"E1", "S1", false}, {"E2", "S1", true},  {"E3", "S2", true},  {"Solo", "", true},
        {"E4", "S2", true},  // the sheet's last row
        {"Missing", "S1", true}, {"Missing", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyIsLastEventInSeriesEntity::isLastInSeries(events, c.event, c.series), c.last) << c.event;
    // Without a Series column the next row's series reads as empty, so S1 differs from it and
    // gives true, while an empty series matches and gives false.
    const KyJsonContainer noSeries = parse(R"([["Event"], ["E1"], ["E2"]])");
    EXPECT_TRUE(KyIsLastEventInSeriesEntity::isLastInSeries(noSeries, "E1", "S1"));
    EXPECT_FALSE(KyIsLastEventInSeriesEntity::isLastInSeries(noSeries, "E1", ""));
}

TEST(ScriptNodeQueries, PauseMenuBlockIsHeldOnceAndGivenBack) {
    KyScopedComponent<KyGameUtil> util{std::in_place};
    // The checks compare with this starting count and not with zero, so they do not depend on who
    // else holds a block.
    const int32_t before = util->getPauseBlockCount();
    {
        // The inner scope destroys the node while the component that keeps the count is still
        // alive.
        KyDisallowPauseMenuEntity node;
        node.getScript()->fire("Disallow");
        // The node remembers that it already holds a block, so the repeat adds nothing and a
        // single Allow is enough to undo both.
        node.getScript()->fire("Disallow");
        EXPECT_EQ(util->getPauseBlockCount(), before + 1);
        EXPECT_FALSE(util->isPopupFree());
        node.getScript()->fire("Allow");
        EXPECT_EQ(util->getPauseBlockCount(), before);
        node.getScript()->fire("Allow");
        EXPECT_EQ(util->getPauseBlockCount(), before) << "an Allow without a Disallow gives nothing back";
        // Takes the block once more so that release has something to give back; otherwise a level
        // unloaded in this state would keep the pause menu shut.
        node.getScript()->fire("Disallow");
        node.onPreRelease();
        EXPECT_EQ(util->getPauseBlockCount(), before) << "pre-release gives the count back";
    }
}

TEST(ScriptNodeQueries, TouchMethodSettingPicksItsOutputAndOtherValuesNone) {
    KyScopedComponent<KyConfigManager> cm{std::in_place};
    // The setting has to be declared before setInt can change it. Max is 9, so the value 3 below
    // is within range and still has no output.
    ASSERT_TRUE(cm->initFromData(parse(R"({"Parameters": [
        {"Name": "Settings/TouchMethod", "Type": "Int", "Default": 0, "Min": 0, "Max": 9, "Step": 1}]})"), ""));
    KyGetTouchMethodEntity node;
    KyPlugProbe probe;
    listenAll(probe, node.getScript());
    // -1 lies below Min. A clamp to 0 would fire Tilt, so the empty list rules that out as well.
    const std::pair<int32_t, Labels> cases[] = {{0, {"Tilt"}}, {1, {"TouchA"}}, {2, {"TouchB"}}, {3, {}}, {-1, {}}};
    for (const auto& [method, fired] : cases) {
        cm->setInt("Settings/TouchMethod", method);
        probe.calls.clear();
        node.getScript()->fire("Trigger");
        EXPECT_EQ(probe.labels(), fired) << method;
    }
}

namespace {
// The achievement ids the hook was asked about, in order. The list is static because the hook
// captures nothing, so it outlives a test and has to be cleared at the start.
std::vector<int32_t>& easterEggChecks() {
    static std::vector<int32_t> ids;
    return ids;
}

// A services component without a platform behind it: sign-in and unlocking do nothing, so the test
// sees achievement checks only through the hook.
class EasterEggServices final : public KyGameServicesManager {
public:
    static EasterEggServices* create() { return new EasterEggServices(); }
    const char* getComponentName() const override { return "EasterEggServices"; }
    void resetInstance() override { clearInstance(); }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string&) override {}
};
}  // namespace

TEST(ScriptNodeQueries, HiddenFindCountsOncePerListedTrackAndAlwaysChecksTheAchievements) {
    KyScopedComponent<KyStorageManager> storage{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    KyScopedComponent<EasterEggServices> services{std::in_place};
    // The node looks the current track up in this sheet, so Harbour counts as a listed track and
    // Lagoon does not.
    ASSERT_TRUE(util->setSheet("Tracks", parse(R"([["Track", "Laps"], ["Harbour", 3]])")));
    easterEggChecks().clear();
    // Records each id and answers false, so no achievement is found and the check ends there,
    // leaving the id as the trace it was made.
    KyGameServicesManager::hooks().findAchievement = [](int32_t id, const std::string&, std::string&,
                                                        std::string&) {
        easterEggChecks().push_back(id);
        return false;
    };
    KyGameConfig& config = KyGameConfig::current();
    KyEasterEggLogicEntity node;
    KyPlugProbe probe;
    probe.listen(node.getScript(), "DoChickenPfx", "Chicken");

    // An unlisted track stops the node before any effect: no output, no achievement check and no
    // entry in the saved stats.
    config.trackName = "Lagoon";
    node.getScript()->fire("SetFound");
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_TRUE(easterEggChecks().empty()) << "no check for a track the sheet lacks";
    EXPECT_FALSE(storage->getUserData()["Stats"].hasMember("EasterEggs"));

    config.trackName = "Harbour";
    // The first find on a listed track fires the effect and checks achievement 1.
    node.getScript()->fire("SetFound");
    EXPECT_EQ(probe.count("Chicken"), 1);
    EXPECT_EQ(easterEggChecks(), std::vector<int32_t>{1});
    // The find is remembered in storage, so the effect stays at one call. The check runs again,
    // and the list grows to two entries.
    node.getScript()->fire("SetFound");
    EXPECT_EQ(probe.count("Chicken"), 1) << "a second find fires nothing";
    EXPECT_EQ(easterEggChecks(), (std::vector<int32_t>{1, 1})) << "but still checks the achievements";

    // Hook and config outlive the test, so both go back to their defaults.
    KyGameServicesManager::hooks().findAchievement = nullptr;
    config = KyGameConfig();
}

namespace {
// Eight pads whose buttons the test sets.
class NodeTestPads final : public KyGamePad {
public:
    struct Pad final : KyController {
        void vibrate(int32_t, float) override {}
    };
    // Registers itself as the current pad source on construction and withdraws in the destructor,
    // so it can live on the stack and must be declared before the node that reads it.
    NodeTestPads() { setInstance(this); }
    ~NodeTestPads() override { setInstance(nullptr); }
    // Returns null outside the range of pads, so a caller may probe an index without checking it
    // first.
    KyController* getController(int32_t index) override {
        return index >= 0 && index < kControllerCount ? &pads[index] : nullptr;
    }
    void resetInstance() override {}
    const char* getComponentName() const override { return "NodeTestPads"; }
    Pad pads[kControllerCount];
};
}  // namespace

TEST(EventSourceNodes, AnyButtonOrKeyCountsPressesNotHeldButtons) {
    NodeTestPads pads;
    pads.pads[0].buttons = 0x1;  // held before the node starts
    KyOnAnyButtonOrKeyEntity node;
    EXPECT_EQ(node.getScript()->getWidth(), 120);
    KyPlugProbe probe;
    probe.listen(node.getScript(), "Trigger", "Trigger");
    node.onPostLoad();
    // Returns the running total of triggers, not those of this call, which is why the expected
    // numbers keep rising through the test.
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) node.tick(1.0f / 30.0f);
        return probe.count("Trigger");
    };
    // Starting the node takes the buttons already down as its baseline, so they do not count as
    // new presses.
    EXPECT_EQ(ticks(3), 0) << "a button held since before the start";
    // One tick with the button up is needed so the node sees the release. Without it, the next 0x1
    // would look like the same long press.
    pads.pads[0].buttons = 0;
    EXPECT_EQ(ticks(1), 0);
    pads.pads[0].buttons = 0x1;
    EXPECT_EQ(ticks(3), 1) << "pressed again: once";
    // Two buttons on two pads going down on one tick fire once.
    pads.pads[3].buttons = 0x4;
    pads.pads[5].buttons = 0x8;
    // The total goes from 1 to 2: two new buttons share one trigger, pad 0's button is still held
    // and adds nothing, and the second tick finds no change.
    EXPECT_EQ(ticks(2), 2);

    // Keys: once per press; a key while disabled is forgotten.
    node.onKeyPressed(30);
    node.onKeyPressed(31);
    // Both keys arrive before the same tick and are merged into one trigger, raising the total
    // from 2 to 3.
    EXPECT_EQ(ticks(2), 3);
    node.getScript()->fire("Disable");
    node.onKeyPressed(30);
    // This button stays down across the Enable. The tick while disabled has already taken note of
    // it, so afterwards it counts as held and not as a new press.
    pads.pads[6].buttons = 0x1;
    EXPECT_EQ(ticks(1), 3);
    node.getScript()->fire("Enable");
    EXPECT_EQ(ticks(2), 3) << "the key and button while disabled do not fire later";
    node.onPreRelease();
}

TEST(EventSourceNodes, TouchSpecialFiresOnTheNextUITickForItsOwnCode) {
    KyOnTouchSpecialEntity node;
    KyPlugProbe probe;
    probe.listen(node.getScript(), "Trigger", "Trigger");
    // Sends the event straight into the node's own event map, so no event manager is needed here.
    auto touch = [&](int32_t code) {
        KyParams p;
        p.addInt(code);
        node.getEventMap().dispatch("OnUITouchSpecial", p);
    };
    auto uiTick = [&] { node.getEventMap().dispatch("OnUITick", KyParams()); };
    // The node keeps its default code, 0, so a touch with code 1 leaves nothing pending for the UI
    // tick.
    touch(1);
    uiTick();
    EXPECT_EQ(probe.count("Trigger"), 0) << "another code";
    touch(0);
    EXPECT_EQ(probe.count("Trigger"), 0) << "waits for the UI tick";
    // A touch sets a pending mark and does not add to a count. The first UI tick fires once and
    // clears it, so the second finds nothing.
    touch(0);
    uiTick();
    uiTick();
    EXPECT_EQ(probe.count("Trigger"), 1) << "two gestures before one UI tick fire once";
}

namespace {
// Runs the tutorial node against a real human driver and input manager, so a press travels from
// the pad through the input tick to the node's outputs.
class TutorialNodeTest : public ::testing::Test {
protected:
    TutorialNodeTest() {
        // The input component is created here, not with its declaration, and needs its button list
        // before any press, because the tests refer to buttons by name.
        input.create();
        input->initFromData(parse(R"({"Buttons": [{"Name": "Boost"}, {"Name": "Stunt"}]})"), "");
        boat = std::make_unique<KyBoatEntity>();
        boat->setDriver(std::make_unique<KyHumanDriver>(*boat));
        manager->addBoat(boat.get());
        driver = static_cast<KyHumanDriver*>(boat->getDriver());
        // The stunt names are loaded before onPostLoad, so the node starts with its lessons
        // already set.
        node.getProperties().loadJson(parse(R"({"Stunt1 Name": "Spin", "Stunt2 Name": "Flip"})"));
        listenAll(probe, node.getScript());
        node.onPostLoad();
    }
    // The node is released first, while the event and boat managers it works with still exist.
    ~TutorialNodeTest() override {
        node.onPreRelease();
        manager->removeBoat(boat.get());
    }
    // Plays one frame. A button named here is down for this frame only: naming it in two calls in
    // a row reads as holding it, and leaving it out releases it. The input tick must come before
    // the node's tick, or the node would see the previous frame's state. The probe is cleared in
    // between, so the labels returned belong to this frame.
    Labels press(std::initializer_list<const char*> buttons) {
        for (const char* b : buttons) input->pressButton(driver->getPad(), b);
        input->tick(1.0f / 30.0f);
        probe.calls.clear();
        node.tick(1.0f / 30.0f);
        return probe.labels();
    }

    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    KyScopedComponent<KyInputManager> input;
    std::unique_ptr<KyBoatEntity> boat;
    KyHumanDriver* driver = nullptr;
    KyTutorialLogicEntity node;
    KyPlugProbe probe;
};
}  // namespace

TEST_F(TutorialNodeTest, StuntButtonPassesBothStuntLessonsAndBoostItsOwn) {
    EXPECT_EQ(press({}), Labels{});
    EXPECT_EQ(press({"Stunt"}), (Labels{"DidStunt1", "DidStunt2"})) << "no gesture stunt: the button counts for both";
    EXPECT_EQ(press({"Boost"}), Labels{"DidBoost"});
    EXPECT_EQ(press({"Boost"}), Labels{}) << "held, not pressed again";
    // An empty frame releases Boost, so the next call counts as a fresh press.
    press({});
    // Both buttons in one frame pass all three lessons, with the stunt outputs ahead of the boost
    // one.
    EXPECT_EQ(press({"Stunt", "Boost"}), (Labels{"DidStunt1", "DidStunt2", "DidBoost"}));
    EXPECT_EQ(press({}), Labels{}) << "a press counts on its own tick only";
}

TEST_F(TutorialNodeTest, LessonsCommandThePlayersBoatAndThePausesGoToTheGame) {
    // The command sets a flag on the driver, as if the player had asked for a boost, without going
    // through the input manager.
    node.getScript()->fire("DoBoost");
    EXPECT_TRUE(driver->injectedBoost);

    KyScopedComponent<KyStuntManager> stunts{std::in_place};
    // The first sheet defines the group Basic and the second the stunt Spin that belongs to it.
    // Flip, the node's second stunt, is left out on purpose, so it has no match.
    stunts->load(parse(R"([["Name", "BlendInTime", "BlendOutTime", "TimeFactor", "PreSafetyWindow",
        "PostSafetyWindow", "BoostAmount", "Score", "Cost", "Level"], ["Basic", 0.25, 0.25, 1, 0.25, 0.25, 1, 100, 0, 1]])"),
                 parse(R"([["Name", "Group", "Parent", "ComboWindow", "LeftGesture", "RightGesture"],
        ["Spin", "Basic", "", 0, "Right", "Right"]])"));
    // The unknown stunt goes first, while the driver holds none. After DoStunt1 a null result
    // could no longer show that it was ignored.
    node.getScript()->fire("DoStunt2");
    EXPECT_EQ(driver->getStunts().getStunt(), nullptr) << "a stunt the stunt manager does not know";
    node.getScript()->fire("DoStunt1");
    ASSERT_NE(driver->getStunts().getStunt(), nullptr);
    EXPECT_EQ(driver->getStunts().getStunt()->name, "Spin");

    std::vector<std::string> heard;
    KyEventMap listener;
    // Each handler keeps its own copy of the name e, since the loop variable changes, and shares
    // the one list heard, so the order across different events is recorded too.
    for (const char* e : {"PauseTutorial", "UnpauseTutorial", "PauseTutorialBoats", "UnpauseTutorialBoats"})
        listener.registerHandler(e, [&heard, e](const KyParams&) { heard.push_back(e); });
    // The plug names differ from the events for the boats: PauseBoats sends PauseTutorialBoats,
    // while PauseTutorial keeps its name. Comparing the whole list also shows that each plug sends
    // exactly one of these events.
    for (const char* in : {"PauseBoats", "PauseTutorial", "UnpauseTutorial", "UnpauseBoats"}) node.getScript()->fire(in);
    EXPECT_EQ(heard, (Labels{"PauseTutorialBoats", "PauseTutorial", "UnpauseTutorial", "UnpauseTutorialBoats"}));
}

TEST(ScriptNodeRegistry, EveryNodeIsMadeByItsClassNameWithItsScriptWidth) {
    // A registry local to the test, so what it finds comes from the registration call below and
    // from nothing registered elsewhere.
    KyTypeRegistry registry;
    registerGameEntitiesTypes(registry);
    // Class names as stored in level data, each with the width its script box must report. A
    // renamed class or a missing registration shows up here by name.
    const std::pair<const char*, int32_t> nodes[] = {
        {"KyGetLevelEntity", 100},        {"KyCheckCurrencyEntity", 150},     {"KyChampStateEntity", 100},
        {"KyMultiEventEntity", 150},      {"KyIsLastEventInSeriesEntity", 100}, {"KyIsEventTypeEntity", 100},
        {"KyShouldPromptUpgrade", 150},   {"KyEasterEggLogicEntity", 150},    {"KyBoostStartEntity", 150},
        {"KyGetPlaceEntity", 100},        {"KyPlayerResultEntity", 100},      {"KyHumanFilterEntity", 100},
        {"KyIsLapFilterEntity", 150},     {"KyOncePerLapFilterEntity", 150},  {"KyIsBossBattle", 150},
        {"KyNoCopsEntity", 100},          {"KyForceCrashEntity", 150},        {"KyForceRampJumpEntity", 150},
        {"KyGhostRecorderEntity", 150},   {"KyIsControllerActiveEntity", 150}, {"KyIsGamePadConnectedEntity", 150},
        {"KyIsGamePadDeviceTypeEntity", 150}, {"KyGetTouchMethodEntity", 100}, {"KyIsScreenStackTopEntity", 150},
        {"KyWasLastScreenEntity", 150},   {"KyDisallowPauseMenuEntity", 150}, {"KySplitScreenGameTypeEntity", 100},
        {"KyNetGameLogicEntity", 150},    {"KyOnTutorialStartEntity", 150},   {"KyTutorialLogicEntity", 150},
        {"KyOnAnyButtonOrKeyEntity", 120}, {"KyOnTouchSpecialEntity", 100},
    };
    for (const auto& [name, width] : nodes) {
        // Stays null when no registered type has this name, which the assert after the loop
        // reports.
        KyEntity* e = nullptr;
        for (const KyTypeRegistry::EntityType& t : registry.getEntityTypes())
            if (t.name == std::string(name)) e = t.create(name);
        ASSERT_NE(e, nullptr) << name;
        // Checks the class of the object itself, so a name registered with another class's create
        // function is caught even though the lookup worked.
        EXPECT_STREQ(e->getTypeRecord()->className, name);
        // Looked up as a component, not through a getter of the node class, because here each node
        // is known only as a plain entity.
        const KyScriptComponent* script = e->getComponent<KyScriptComponent>();
        ASSERT_NE(script, nullptr) << name;
        EXPECT_EQ(script->getWidth(), width) << name;
        e->removeRef();
    }
}
