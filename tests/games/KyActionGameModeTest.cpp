// The action mode on a small content root of its own: the sample race
// level (no listed assets), a copy of it whose companion lists three
// databases, and the sample constants. Covers the loading slices, skipping,
// a restart, the game chosen by the configuration's type, the missing-level
// return to the front end, the championship table and the snap view; and,
// through the game-mode manager from the start, a whole quick race with a
// human stand-in boat steered through the input channels against stand-in
// opponents, from the loading screen to the results and back to the front
// end.
#include "KyActionGameMode.h"
#include "KyAiWaypointEntity.h"
#include "KyAssetFactory.h"
#include "KyBoatManager.h"
#include "KyContainerEntity.h"
#include "KyDBAsset.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFadeManager.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyGameConfig.h"
#include "KyGameContentRoot.h"
#include "KyGameModeManager.h"
#include "KyGameUtil.h"
#include "KyGenericAsset.h"
#include "KyGridPositionEntity.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KyPauseMenu.h"
#include "KyPosixFile.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KyRaceGame.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KySdlTouch.h"
#include "KyScriptComponent.h"
#include "KyUIGamePadInputEntity.h"
#include "KyUIScreenEntity.h"
#include "KyUITouchButtonEntity.h"
#include "KyStartupParams.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyTrackTestSupport.h"
#include "KyWorkspaceAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
KyJsonContainer parseDoc(const char* text) {
    KyJsonContainer doc;
    KyJsonReader().loadFromString(doc, text);
    return doc;
}

// Modes and the fake clock both advance by this step, so 300 frames are ten seconds.
constexpr float kFrame = 1.0f / 30.0f;
namespace fs = std::filesystem;
const fs::path kData = fs::path(KY_SOURCE_DIR) / "data";

// A content root under /tmp, removed with the object.
struct ContentRoot {
    // The root starts empty and is set only once the directory exists. SetUp asserts on that, and
    // the destructor removes nothing when it is still empty.
    ContentRoot() {
        std::string pattern = "/tmp/kyactionXXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
        if (!mkdtemp(pattern.data())) return;
        // Paths are built by plain concatenation, which is why the root ends in a slash.
        root = pattern + "/";
        fs::create_directories(root + "Data/AssetLists");
        fs::create_directories(root + "Data/DBs");
        fs::create_directories(root + "Projects/Games");
        fs::create_directories(root + "Projects/Screens");
        fs::copy_file(kData / "Projects/Screens/Loading.kyprj", root + "Projects/Screens/Loading.kyprj");
        fs::copy_file(kData / "Data/DBs/ConstantDB.json", root + "Data/DBs/ConstantDB.json");
        fs::copy_file(kData / "Projects/Games/Sample_Race.kyprj", root + "Projects/Games/Sample_Race.kyprj");
        // The same level under a second name: the two differ only in the companion written next,
        // so a difference in loading comes from that list.
        fs::copy_file(kData / "Projects/Games/Sample_Race.kyprj", root + "Projects/Games/Listed_Race.kyprj");
        // The group names the asset type first and then the assets, which gives a queue of three.
        // Sample_Race has no companion here and so queues nothing.
        write("Projects/Games/Listed_Race.kyprj.baked", R"({"AssetData": [[["KyDBAsset", "A", "B", "C"]]]})");
        for (const char* db : {"A", "B", "C"}) write(std::string("Data/DBs/") + db + ".json", R"({"Value": 1})");
        // Lookups go in steps: GameInfo names the asset list, that names one list per asset type,
        // and those map asset names to files under the root.
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json",
            "KyProjectAsset": "Data/AssetLists/Projects.json"})");
        write("Data/AssetLists/DBs.json", R"({"ConstantDB": {"File": "Data/DBs/ConstantDB.json"},
            "A": {"File": "Data/DBs/A.json"}, "B": {"File": "Data/DBs/B.json"}, "C": {"File": "Data/DBs/C.json"}})");
        write("Data/AssetLists/Projects.json", R"({"Games/Sample_Race": {"File": "Projects/Games/Sample_Race.kyprj"},
            "Games/Listed_Race": {"File": "Projects/Games/Listed_Race.kyprj"},
            "Screens/Loading": {"File": "Projects/Screens/Loading.kyprj"}})");
    }
    ~ContentRoot() {
        if (!root.empty()) fs::remove_all(root);
    }
    // The directory must already exist, since a stream does not create it. The temporary stream
    // closes at the end of the statement, so the file is complete when write returns.
    void write(const std::string& name, const char* text) const { std::ofstream(root + name) << text; }
    std::string root;
};

// Stands in for the front end's skip action of the loading screen.
class ActionTestSkipAction final : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    ActionTestSkipAction() : KyEntity(0) {
        // A trigger reaches the mode only through the broadcast event. Tests can therefore skip
        // either by a pad press that runs through the loading screen or by broadcasting the same
        // event themselves.
        addComponent(new KyScriptComponent(this, 150, true))->addInputPlug("Trigger", KyParamDecl(), [](const KyParams&) {
            KyEventManager::instance()->broadcast("OnSkipLoadingScreen", KyParams());
            return KyRetVal::none();
        });
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
const KyTypeRecord ActionTestSkipAction::kTypeRecord{"KySkipLoadingScreenUIAction", &KyEntity::kTypeRecord};

// A stand-in boat on rails: a human one takes throttle and steering from
// the input channels, an opponent steers itself at the racing line one gate
// ahead. Throttle 1 is 30 m/s; full lock turns 1.5 rad/s; still while
// disabled.
class StandInRacer final : public KyTestRacer {
public:
    StandInRacer(const std::string& name, bool human, float pace) : KyTestRacer(name, human), m_pace(pace) {}
    // Moves the boat by one step: choose the controls, turn, then advance along the new heading.
    // The position is written directly, with no physics, so the outcome depends only on the pace,
    // the line and the step.
    void drive(float dt) {
        if (race.disableCount > 0) return;
        // These are the opponent's controls. A human boat overwrites both below, so its own pace
        // has no effect.
        float throttle = m_pace, steering = steerToLine();
        if (isHuman()) {
            KyInputManager* input = KyInputManager::instance();
            throttle = std::clamp(input->getAxisValue(0, "Throttle"), 0.0f, 1.0f);
            steering = std::clamp(input->getAxisValue(0, "Steering"), -1.0f, 1.0f);
        }
        const KyMatrix m = getWorldTransform();
        const KyVector3 y = m.getRow(1);
        // Forward is (-sin h, cos h), and atan2(-x, y) gets h back from it. Positive steering
        // lowers h, a turn to the right: from +Y, full lock for one frame turns 0.05 rad towards
        // +X.
        const float heading = std::atan2(-y.x, y.y) - steering * 1.5f * dt;
        const KyVector3 forward{-std::sin(heading), std::cos(heading), 0.0f};
        // At full throttle one frame covers 30 / 30 = 1 m. The forward vector has no z part, so
        // the height stays as it was.
        setWorldTransform(kyFacing(m.getTranslation() + forward * (throttle * 30.0f * dt), forward));
    }
    // Returns steering towards the end of the current sector's racing line, in the range the
    // Steering channel uses. It needs a built track, as the start sector is the fallback.
    float steerToLine() const {
        const KyTrackManager* track = KyTrackManager::instance();
        const KyTrackSector* s = getCurrentSector();
        // A boat that has not been assigned a sector yet aims at the first one.
        if (!s) s = track->getStartSector();
        const KyVector3 to = s->endLinePoint - position();
        const KyVector3 fwd = getWorldTransform().getRow(1);
        // This is the signed angle to the target from cross and dot product, positive to the left.
        // Facing (0, 1) with the target at (-1, 1), both are 1 and the angle is pi / 4.
        const float left = std::atan2(fwd.x * to.y - fwd.y * to.x, fwd.x * to.x + fwd.y * to.y);
        // Left is negative steering. The factor 2 reaches full lock at half a radian off the line,
        // so pi / 4 gives -1.57, clamped to -1.
        return std::clamp(-left * 2.0f, -1.0f, 1.0f);
    }

private:
    float m_pace;
};

// Brings up the components the action mode uses, on the temporary content root. Most tests create
// a KyActionGameMode and step it with frame or runUntil; the last one creates the manager in modes
// and lets it switch modes. Components are created in dependency order in SetUp and destroyed in
// reverse order of declaration, while the process-wide settings are put back in TearDown.
class ActionModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test body be skipped, so no test runs without its
        // content root.
        ASSERT_FALSE(content.root.empty());
        file.create()->init(content.root, "");
        ticks.create()->init();
        events.create();
        storage.create();
        keyboard.create()->init();
        pad.create()->init();
        input.create();
        // Input and entity databases come straight from the source tree. Only files reached
        // through the file component need a copy in the content root.
        ASSERT_TRUE(input->initFromData(readJsonFile(kData / "Data/DBs/InputDB.json"), "Full"));
        factory.create();
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Full"));
        entities.create();
        entities->init();
        const KyFastContainerData lines(readJsonFile(kData / "Data/DBs/EntityFactoryDB.json"));
        entities->addDatabaseLines(lines.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyAiWaypointEntity>();
        entities->registerType<KyGridPositionEntity>();
        entities->registerType<KyUIScreenEntity>();
        entities->registerType<KyUIGamePadInputEntity>();
        entities->registerType<KyUITouchButtonEntity>();
        entities->registerType<ActionTestSkipAction>();
        util.create()->init();
        fade.create()->init();
        projects.create()->init();
        boats.create()->init();
        track.create()->init();
        // The configuration is global, so each test starts from a default one.
        KyGameConfig::current() = KyGameConfig();
        // The game owns the racer it is handed, and racers keeps only a borrowed pointer. Those
        // pointers must not be used once the game that holds the boats is gone.
        KyBaseGame::setRacerFactory([this](const std::string& name, const KyJsonContainer& data) {
            const bool human = std::string(data["Properties"]["DriverType"].asCString()) == "Human";
            // The size is read before the push, so paces fall in creation order: 0.80, 0.78, down
            // to 0.66 for the eighth boat. All stay below the human's full throttle.
            auto r = std::make_unique<StandInRacer>(name, human, 0.8f - 0.02f * float(racers.size()));
            racers.push_back(r.get());
            return std::unique_ptr<KyRacer>(std::move(r));
        });
    }
    void TearDown() override {
        // The modes go first, while the other components and the racer factory still exist.
        modes.reset();
        // The factory captured this fixture, so it must be cleared before the fixture is
        // destroyed. The settings below are global too and would otherwise carry over into the
        // next test.
        KyBaseGame::setRacerFactory(nullptr);
        KyGameUtil::setDisplayAspectOverride(0.0f);
        KyLaunchOptions::current() = KyLaunchOptions();
        KyGameConfig::current() = KyGameConfig();
        KyEntity::hooks() = {};
    }

    void configure(const char* project, const char* type = "Race") {
        KyGameConfig& c = KyGameConfig::current();
        c.projectAsset = project;
        c.gameType = type;
        // One lap keeps the track short; the quick race in the last test sets its own count.
        c.lapCount = 1;
    }
    // One frame of a mode without the manager: the fade moves, the mode
    // ticks and draws, the clock advances.
    std::string frame(KyActionGameMode& mode) {
        // Without the manager nothing else moves the fade, and states that wait for it would not
        // end.
        fade->advance(kFrame);
        // The returned name is the mode to change to, and it is empty as long as this one goes on.
        const std::string next = mode.tick(kFrame);
        mode.draw();
        // The clock moves only here, so no time passes inside a tick. A loading slice therefore
        // never uses up its time limit halfway through.
        sys.advance(kFrame);
        return next;
    }
    // The state is tested before each frame, so this stops on the frame that enters it and runs
    // none if the mode is already there. A returned mode name is dropped, so tests that expect a
    // mode change loop over frame themselves.
    bool runUntil(KyActionGameMode& mode, const char* state, int frames = 300) {
        for (int i = 0; i < frames && !mode.getStateMachine().isInState(state); ++i) frame(mode);
        return mode.getStateMachine().isInState(state);
    }
    // This only looks the asset up and does not load it, so a check leaves the loading state as it
    // was.
    bool held(const char* db) const { return factory->findAsset("KyDBAsset", db) != nullptr; }

    // Declared first and so destroyed last: the clock and the content root outlive the components
    // that use them.
    KyFakeSys sys;
    ContentRoot content;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KySdlKeyboard> keyboard;
    KyScopedComponent<KySdlGamePad> pad;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyFadeManager> fade;
    KyScopedComponent<KyProjectManager> projects;
    KyScopedComponent<KyBoatManager> boats;
    KyScopedComponent<KyTrackManager> track;
    KyScopedComponent<KyGameModeManager> modes;
    std::vector<StandInRacer*> racers;
    // Declared last, so the handlers go before the event manager does.
    KyEventMap listener;
};
}  // namespace

TEST_F(ActionModeTest, AnEmptyQueueFinishesOnTheFirstTickAndTheLevelIsBuiltAtTheNext) {
    configure("Games/Sample_Race");
    std::vector<float> progress;
    listener.registerHandler("OnProgressUpdate",
                             [&](const KyParams& p) { progress.push_back(KyParams::KyAccessor(p).getFloat()); });
    KyActionGameMode mode;
    ASSERT_TRUE(mode.enter());
    EXPECT_EQ(mode.getLevelName(), "Sample_Race");
    // The level has no companion file, so there is nothing to preload.
    EXPECT_EQ(mode.getQueueLength(), 0u);
    EXPECT_EQ(frame(mode), "");
    // Even an empty queue reports its progress, exactly once and as complete.
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_TRUE(mode.getStateMachine().isInState("LoadLevel"));
    // Entering LoadLevel does not build anything yet; the level appears in the tick after it.
    EXPECT_EQ(mode.getLevel(), nullptr);
    frame(mode);
    EXPECT_TRUE(mode.getStateMachine().isInState("Begin"));
    ASSERT_NE(mode.getLevel(), nullptr);
    ASSERT_NE(mode.getGame(), nullptr);
    EXPECT_TRUE(track->isBuilt());
    // The track has its 12 sectors once per lap plus a closing one, here for a single lap.
    EXPECT_EQ(track->getSectorCount(), 12 + 1);
    mode.exit();
    EXPECT_FALSE(track->isBuilt());
    EXPECT_TRUE(boats->getGridPositions().empty());  // the level is released
}

TEST_F(ActionModeTest, EachSliceCreatesOneAssetUntilTheScreenIsDrawnAndSkippingDropsTheRest) {
    configure("Games/Listed_Race");
    KyActionGameMode mode;
    ASSERT_TRUE(mode.enter());
    ASSERT_EQ(mode.getQueueLength(), 3u);
    // A bare tick is used because frame would draw, and a draw lifts the limit of one asset per
    // slice.
    mode.tick(kFrame);  // not drawn yet: exactly one
    EXPECT_EQ(mode.getLoadedCount(), 1u);
    EXPECT_TRUE(held("A"));
    EXPECT_FALSE(held("B"));
    events->broadcast("OnSkipLoadingScreen", KyParams());
    // The skip takes the place of the remaining slices, so this single tick builds the level and
    // reaches Begin with B and C never loaded.
    mode.tick(kFrame);
    EXPECT_TRUE(mode.getStateMachine().isInState("Begin"));
    EXPECT_EQ(mode.getQueueLength(), 0u);
    EXPECT_FALSE(held("B"));
    EXPECT_FALSE(held("C"));
    EXPECT_FALSE(held("A"));  // the preload list is given back once the level is built
    mode.exit();
}

TEST_F(ActionModeTest, TheLoadingScreenHearsEveryPadAndItsSelectSkipsTheRestOfTheLoading) {
    // Touch is not part of the fixture; in_place constructs it together with its holder.
    KyScopedComponent<KySdlTouch> touch(std::in_place);
    ASSERT_TRUE(touch->init());
    configure("Games/Listed_Race");
    // The press is made on pad 5, not the player's pad 0, and before the mode exists. The loading
    // screen finds it when it first ticks.
    input->pressButton(5, "Select");
    input->tick(kFrame);
    KyActionGameMode mode;
    ASSERT_TRUE(mode.enter());
    ASSERT_EQ(mode.getQueueLength(), 3u);
    frame(mode);  // one asset, then the screen ticks: pad 5's Select
    EXPECT_EQ(mode.getLoadedCount(), 1u);
    // The first frame's skip takes effect here: the count stayed at one, and this tick builds the
    // level instead of loading B and C.
    frame(mode);
    EXPECT_TRUE(mode.getStateMachine().isInState("Begin"));
    EXPECT_FALSE(held("B"));
    EXPECT_FALSE(held("C"));
    mode.exit();
    // Without the press the loading runs to its end.
    input->tick(kFrame);
    // The input tick above leaves the old press behind, so this mode sees no Select and loads one
    // asset in the first frame and two in the second.
    KyActionGameMode again;
    ASSERT_TRUE(again.enter());
    frame(again);
    frame(again);
    EXPECT_EQ(again.getLoadedCount(), 3u);
    again.exit();
}

TEST_F(ActionModeTest, ASliceGoesOnUntilATenthOfASecondHasPassedSinceTheLastDraw) {
    configure("Games/Listed_Race");
    KyActionGameMode mode;
    ASSERT_TRUE(mode.enter());
    frame(mode);  // one, then the loading screen draws
    EXPECT_EQ(mode.getLoadedCount(), 1u);
    mode.tick(kFrame);  // no time has passed since the draw: the rest in one slice
    // After the first draw a slice is limited by time instead of by count. The clock stands still
    // within the tick, so the limit is not reached and both remaining assets load.
    EXPECT_EQ(mode.getLoadedCount(), 3u);
    mode.exit();
}

TEST_F(ActionModeTest, ARestartKeepsTheAssetsAndTheNextModeQueuesOnlyTheOthers) {
    configure("Games/Listed_Race");
    // Held by pointer so that it can be destroyed before the second mode is created, as in a real
    // mode change.
    auto first = std::make_unique<KyActionGameMode>();
    ASSERT_TRUE(first->enter());
    EXPECT_EQ(first->getQueueLength(), 3u);
    ASSERT_TRUE(runUntil(*first, "Run"));
    EXPECT_FALSE(held("A"));  // the preload list was given back once the level was built
    // What the running level still uses stays loaded: here A and B.
    KyAsset* a = factory->createAsset("KyDBAsset", "A");
    // These two references stand for a level's own use. C gets none, which makes it the one the
    // restart does not find loaded.
    KyAsset* b = factory->createAsset("KyDBAsset", "B");
    events->broadcast("OnRestartActionGame", KyParams());
    std::string next;
    // The request does not end the mode at once. It runs on for some frames before it names the
    // mode to enter, and it names its own kind again.
    for (int i = 0; i < 300 && next.empty(); ++i) next = frame(*first);
    EXPECT_EQ(next, "Action");
    first->exit();
    first.reset();
    // The test's references go only after the first mode is destroyed, so whatever is still loaded
    // afterwards is held by the restart alone.
    factory->releaseAsset(a);
    factory->releaseAsset(b);
    EXPECT_TRUE(held("A") && held("B"));  // kept by the restart
    EXPECT_FALSE(held("C"));

    KyActionGameMode second;
    ASSERT_TRUE(second.enter());
    // Assets that are already loaded are left out of the queue: 3 listed less A and B.
    EXPECT_EQ(second.getQueueLength(), 1u);  // C only
    ASSERT_TRUE(runUntil(second, "Begin"));
    // Once the level is built, both the preload list and the restart's references are released,
    // and nothing here uses A any more.
    EXPECT_FALSE(held("A"));  // the restart's copies are given back after loading
    second.exit();
}

TEST_F(ActionModeTest, TheGameComesFromTheConfigurationsTypeNotTheEventKind) {
    struct Case {
        const char* gameType;
        const char* eventType;
        const char* game;  // null: none
    };
    // The event kinds are chosen to disagree with the game types: Stunt comes with the event kind
    // Race and must still give a stunt game. Type names match by exact case, so "race" finds none.
    for (const Case& c : {Case{"Race", "QuickRaceEvent", "KyRaceGame"}, Case{"Stunt", "Race", "KyStuntGame"},
                          Case{"Elimination", "CareerEvent", "KyEliminationGame"},
                          Case{"Slalom", "CareerEvent", "KySlalomGame"}, Case{"Tutorial", "Race", "KyTutorialGame"},
                          Case{"Challenge", "ChallengeEvent", nullptr}, Case{"race", "CareerEvent", nullptr}}) {
        configure("Games/Sample_Race", c.gameType);
        storage->getGameData()["GameData"]["EventType"].putValue(c.eventType);
        KyActionGameMode mode;
        ASSERT_TRUE(mode.enter());
        // An unknown game type is no error: the level is still built and Begin is reached, only
        // without a game.
        ASSERT_TRUE(runUntil(mode, "Begin")) << c.gameType;
        EXPECT_NE(mode.getLevel(), nullptr) << c.gameType;
        EXPECT_EQ(mode.getGame() != nullptr, c.game != nullptr) << c.gameType;
        if (c.game && mode.getGame()) EXPECT_STREQ(mode.getGame()->getTypeName(), c.game);
        mode.exit();
    }
}

TEST_F(ActionModeTest, ALevelThatCannotBeFoundGoesBackToTheFrontEnd) {
    // Three ways to miss: no project at all, an unlisted name in the right folder, and an unlisted
    // name without a folder.
    for (const char* project : {"", "Games/Nowhere_Race", "Nowhere"}) {
        configure(project);
        // Event data is put in place first, so that the check below can tell a reset from data
        // that was never there.
        storage->getGameData()["GameData"]["EventType"].putValue("QuickRaceEvent");
        KyActionGameMode mode;
        ASSERT_TRUE(mode.enter());
        std::string next;
        // The mode enters normally and gives up only while running, so the return to the front end
        // takes some frames.
        for (int i = 0; i < 300 && next.empty(); ++i) next = frame(mode);
        EXPECT_EQ(next, "FrontEnd") << project;
        EXPECT_EQ(mode.getLevel(), nullptr) << project;
        EXPECT_EQ(mode.getGame(), nullptr) << project;
        // Without a configured project the event data is reset as well.
        EXPECT_EQ(storage->getGameData()["GameData"].getType() == KyJsonContainer::kNull, *project == 0) << project;
        mode.exit();
    }
}

TEST_F(ActionModeTest, AChampionshipsFirstEventBuildsItsTableAndLaterOnesCopyThePoints) {
    // Each event comes from the championship's list, its opponents from its own row.
    util->setDatabase("MultiEventDB", parseDoc(R"({"Cup": {"Events": ["Cup1", "Cup2"]}})"));
    // The first row names the columns, and a header followed by blanks covers several cells.
    // Opponents takes four, so the Cup row lists three names and leaves the fourth empty.
    util->setSheet("Events", parseDoc(R"([
        ["Event", "Type", "ProjectAsset", "Track", "Laps", "Opponents", "", "", "", "Criteria", "", "", ""],
        ["Cup1", "Race", "Games/Sample_Race", "Sample", 1, "", "", "", "", 0, 0, 0, 0],
        ["Cup2", "Race", "Games/Sample_Race", "Sample", 1, "", "", "", "", 0, 0, 0, 0],
        ["Cup", "Multi", "", "", 0, "Opp1", "Opp2", "Opp3", "", 2, 1, 0, 0]])"));
    util->setCurrentMultiEventName("Cup");
    {
        KyActionGameMode mode;
        ASSERT_TRUE(mode.enter());
        const KyJsonContainer& entry = storage->getUserData()["MultiEventData"]["Cup"];
        EXPECT_TRUE(entry.hasMember("PlayerBoat"));
        const KyJsonContainer& table = entry["Table"];
        // Three opponents plus the player; the empty fourth opponent cell adds no row.
        ASSERT_EQ(table.size(), 4);
        const char* names[] = {"Opp1", "Opp2", "Opp3"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(table[i]["Opponent"].asString(), names[i]);
            // Opponents are ranked from 1 in the row's order, and the player is added last with
            // rank 4.
            EXPECT_EQ(table[i]["Rank"].asInt(), i + 1);
            EXPECT_FALSE(table[i]["Player"].asBool());
            EXPECT_EQ(table[i]["Points"].asInt(), 0);
        }
        EXPECT_FLOAT_EQ(table[0]["StatLevel"].asFloat(), 2.0f);
        EXPECT_TRUE(table[3]["Player"].asBool());
        EXPECT_EQ(table[3]["Rank"].asInt(), 4);
        // No event kind or project was set by the test. Entering the mode fills in the event data
        // and the configuration from the championship and its first event.
        EXPECT_EQ(storage->getGameData()["GameData"]["EventType"].asString(), "CareerEvent");
        EXPECT_EQ(KyGameConfig::current().multiEventName, "Cup");
        EXPECT_EQ(KyGameConfig::current().trackName, "Sample");
        mode.exit();
    }
    KyJsonContainer& entry = storage->getUserData()["MultiEventData"]["Cup"];
    // A progress of 1 says that the first event is done, so the next mode starts the second.
    entry["Progress"].putValue(1);
    // The points are out of rank order on purpose. Sorting by them would give the third row rank
    // 2, so the unchanged ranks below show that the table is not sorted again.
    const int points[] = {10, 6, 8, 3};
    for (int i = 0; i < 4; ++i) entry["Table"][i]["Points"].putValue(points[i]);
    KyActionGameMode mode;
    ASSERT_TRUE(mode.enter());
    // Entering does not copy the points yet; that has happened by the time Begin is reached.
    EXPECT_EQ(storage->getUserData()["MultiEventData"]["Cup"]["Table"][0]["BasePoints"].asInt(), 0);
    ASSERT_TRUE(runUntil(mode, "Begin"));
    const KyJsonContainer& table = storage->getUserData()["MultiEventData"]["Cup"]["Table"];
    ASSERT_EQ(table.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i]["BasePoints"].asInt(), points[i]);
        EXPECT_EQ(table[i]["Rank"].asInt(), i + 1);  // kept
    }
    mode.exit();
}

TEST_F(ActionModeTest, ANarrowWindowPausesTheGameInRunOnly) {
    configure("Games/Sample_Race");
    // The test owns this reference and gives it up at the end.
    auto* screen = new KyContainerEntity();
    util->setSnapViewScreen(screen);
    KyGameUtil::setDisplayAspectOverride(0.5f);
    KyActionGameMode mode;
    ASSERT_TRUE(mode.enter());
    ASSERT_TRUE(runUntil(mode, "Run"));  // narrow all along: LoadLevel and Begin ignore it
    // Run has only just been entered, so the narrow window has had no tick in which to act.
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    frame(mode);
    EXPECT_TRUE(mode.getStateMachine().isInState("SnapView"));
    // The pause is one counted request, and it has to be taken back on leaving the state, or the
    // game would stay paused.
    EXPECT_EQ(ticks->getPauseRequestCount(), 1);
    KyGameUtil::setDisplayAspectOverride(1.6f);
    frame(mode);
    EXPECT_TRUE(mode.getStateMachine().isInState("Run"));
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    events->broadcast("OnEndActionGame", KyParams());
    frame(mode);
    ASSERT_TRUE(mode.getStateMachine().isInState("End"));
    // The same narrow window that paused Run must not interrupt a game that is already ending.
    KyGameUtil::setDisplayAspectOverride(0.5f);
    frame(mode);
    EXPECT_TRUE(mode.getStateMachine().isInState("End"));
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    mode.exit();
    // The utility's pointer is cleared before the reference is dropped, so it never points to a
    // deleted screen.
    util->setSnapViewScreen(nullptr);
    screen->removeRef();
}

TEST_F(ActionModeTest, AQuickRaceFromTheStartRunsToItsResultsAndReturnsToTheFrontEnd) {
    // The launch option names the first game mode and has to be set before the manager starts.
    KyLaunchOptions::current().set("GameMode", "Action");
    modes.create();
    ASSERT_TRUE(modes->init());
    std::vector<std::string> entered;
    listener.registerHandler("OnGameModeEnter",
                             [&](const KyParams& p) { entered.push_back(KyParams::KyAccessor(p).getString()); });
    // This gives null while another mode is current, so callers test it every time instead of
    // keeping the pointer across mode changes.
    auto action = [&]() { return dynamic_cast<KyActionGameMode*>(modes->getCurrentMode()); };
    int frames = 0;
    // The counterpart of frame for the manager. It stops as soon as the condition holds and
    // reports whether it did within the limit.
    auto run = [&](const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i, ++frames) {
            // Boats are touched only while a game exists, because racers holds pointers into it.
            if (KyActionGameMode* mode = action(); mode && mode->getGame()) {
                for (StandInRacer* r : racers) {
                    if (!r->isHuman()) continue;
                    // The human uses the same steering rule as the opponents, but its value takes
                    // the way through the input channel, so the race also exercises the input
                    // path.
                    input->addAxisInput(0, "Steering", r->steerToLine());
                    input->addAxisInput(0, "Throttle", 1.0f);
                }
                // The input tick comes between feeding the axes and driving, so the boats read
                // this frame's values.
                input->tick(kFrame);
                for (StandInRacer* r : racers) r->drive(kFrame);
            }
            fade->advance(kFrame);
            modes->tick(kFrame);
            modes->draw();
            sys.advance(kFrame);
        }
        return done();
    };
    // Action with nothing configured -> FrontEnd -> the quick race's Action.
    ASSERT_TRUE(run([&] { return action() && action()->getGame(); }, 100));
    // The configured start mode is entered first but has no project, so it falls back to the front
    // end, which then starts the quick race by itself.
    EXPECT_EQ(entered, (std::vector<std::string>{"ExpansionFile", "Action", "FrontEnd", "Action"}));
    const KyGameConfig& config = KyGameConfig::current();
    EXPECT_EQ(config.projectAsset, "Games/Sample_Race");
    EXPECT_EQ(config.lapCount, 3);
    // Seven opponents and the human make the eight racers checked below.
    EXPECT_EQ(config.opponents.size(), 7u);
    EXPECT_EQ(storage->getGameData()["GameData"]["EventType"].asString(), "QuickRaceEvent");
    KyBaseGame* game = action()->getGame();
    ASSERT_EQ(game->getRacerCount(), 8);
    StandInRacer* human = nullptr;
    for (StandInRacer* r : racers)
        if (r->isHuman()) human = r;
    ASSERT_NE(human, nullptr);
    // Three laps of 12 sectors and the closing one make 37.
    EXPECT_EQ(track->getSectorCount(), 12 * 3 + 1);

    // The limit is 400 seconds of game time at 30 frames a second. It only bounds a race that
    // never finishes.
    ASSERT_TRUE(run([&] { return game->getStateMachine().isInState("PostGame"); }, 30 * 400));
    EXPECT_TRUE(human->race.finished);
    // The lap number counts the lap being driven, so crossing the line after the third lap leaves
    // it at 4.
    EXPECT_EQ(human->race.lap, 4);
    const KyJsonContainer& results = storage->getGameData()["GameData"]["Results"];
    ASSERT_EQ(results.size(), 8);
    EXPECT_EQ(results[0]["Name"].asString(), "PlacedBoat01");  // the human at full throttle wins
    EXPECT_TRUE(results[0]["HasFinished"].asBool());

    events->broadcast("OnEndActionGame", KyParams());
    ASSERT_TRUE(run([&] { return modes->getCurrentModeName() == "FrontEnd"; }, 200));
    // The first visit came from the empty start mode, the second from the finished race.
    EXPECT_EQ(modes->getEnterCount("FrontEnd"), 2);
    EXPECT_FALSE(track->isBuilt());
    // The second visit waits: no new race starts by itself.
    run([] { return false; }, 30);
    // One second of frames passes without a mode change, unlike the first visit, which went on to
    // a race.
    EXPECT_EQ(modes->getCurrentModeName(), "FrontEnd");
}
