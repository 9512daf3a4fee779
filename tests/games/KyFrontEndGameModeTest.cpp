// The front end on a small content root of its own: the attract project
// "Attract" (listing two databases), a "PreloadDB" and databases set in the
// game utility. Covers what the loading screen queues on the first and a
// later visit, screens that have no project, the news screen and its
// damaged blobs, the hand-over of a career event during a championship, the
// overlay's line fade and glitches and the cinematic loop.
#include "KyCloudManager.h"
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyFrontEndGameMode.h"
#include "KyGameConfig.h"
#include "KyGameContentRoot.h"
#include "KyGameModeManager.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyUIScreenEntity.h"
#include "KyZlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
// The project's own data folder, needed for the entity factory's database; the other content is
// made by the tests.
const fs::path kFrontEndData = fs::path(KY_SOURCE_DIR) / "data";

// Parses a literal. A mistake in the text fails the test but does not stop it, so the caller still
// gets a document back.
KyJsonContainer frontEndDoc(const char* text) {
    KyJsonContainer doc;
    EXPECT_TRUE(KyJsonReader().loadFromString(doc, text)) << text;
    return doc;
}

// Packs text the way the stored news is packed. The buffer starts at the largest size the result
// can need and is then cut to the length that was really written, so no padding follows the
// stream.
std::string frontEndDeflate(const std::string& text) {
    uint32_t size = KyZlib::compressBound(uint32_t(text.size()));
    std::string out(size, '\0');
    EXPECT_TRUE(KyZlib::compress(out.data(), size, text.data(), uint32_t(text.size())));
    out.resize(size);
    return out;
}

// Borrows the string's memory, so the pointer holds as long as the string lives unchanged.
const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Writes a small content tree into a temporary folder and removes it again. Assets are found in
// steps: GameInfo.json names Assets.json, which names one list for each asset type, which names
// the files.
struct FrontEndContent {
    FrontEndContent() {
        std::string pattern = "/tmp/kyfrontendXXXXXX";
        // mkdtemp() replaces the X characters in place with a unique ending. If it fails, root
        // stays empty, and SetUp() checks for that.
        if (!mkdtemp(pattern.data())) return;
        root = pattern + "/";
        // The folders come first, because an output stream does not create missing ones.
        fs::create_directories(root + "Data/AssetLists");
        fs::create_directories(root + "Data/DBs");
        fs::create_directories(root + "Projects");
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json",
            "KyProjectAsset": "Data/AssetLists/Projects.json"})");
        write("Data/AssetLists/DBs.json", R"({"PreloadDB": {"File": "Data/DBs/PreloadDB.json"},
            "A": {"File": "Data/DBs/A.json"}, "B": {"File": "Data/DBs/B.json"}})");
        write("Data/AssetLists/Projects.json", R"({"Attract": {"File": "Projects/Attract.kyprj"}})");
        for (const char* db : {"A", "B"}) write(std::string("Data/DBs/") + db + ".json", R"({"Value": 1})");
        // "UI/One" twice and "A" again in the attract project's list: each
        // is queued once.
        write("Data/DBs/PreloadDB.json", R"({"Assets": [{"KyTextureAsset": ["UI/One", "UI/Two"]},
            {"KyDBAsset": ["A"]}, {"KyTextureAsset": ["UI/One"]}, {"KyTextureAsset": "not a list"}]})");
        write("Projects/Attract.kyprj", R"({"RootEntity": {"type": "KyContainerEntity", "data": {}}})");
        // The databases the attract project needs. "A" is in PreloadDB as well, so "B" is the one
        // entry that this list adds to the queue.
        write("Projects/Attract.kyprj.baked", R"({"AssetData": [[["KyDBAsset", "A", "B"]]]})");
    }
    ~FrontEndContent() {
        // An empty root means that no folder was made, so there is nothing to remove.
        if (!root.empty()) fs::remove_all(root);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement.
    void write(const std::string& name, const char* text) const { std::ofstream(root + name) << text; }
    std::string root;
};

// "Screens/Missing" and "UI/NoGlitch" name nothing in the content root, on purpose: the tests
// check that the front end runs without them. "None" is a stack with no screens at all.
constexpr const char* kFrontEndConstants = R"({
  "Names": {"Boats": ["B1", "B2"], "Drivers": ["D1"]},
  "ScreenStacks": {"Title": ["Screens/Missing"], "None": []},
  "FrontEnd": {
    "FrontEndFx": {"LineFadeTime": 0.5, "GlitchFade": ["UI/NoGlitch", 0.5]},
    "Cinematics": {"Project": "Attract", "Events": ["Shot1"], "StopEvent": "StopAttract"}}})";

// Sets up the components a front end needs. Some tests reach the mode through the manager with
// visit() and settle(), others construct one and call enter(), tick() and exit() themselves.
class FrontEndModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(content.root.empty());
        file.create()->init(content.root, "");
        ticks.create()->init();
        events.create();
        storage.create();
        factory.create();
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Full"));
        entities.create();
        entities->init();
        // The lines come from the project's real database, and the two entity types used by the
        // test content are registered after them.
        const KyFastContainerData lines(readJsonFile(kFrontEndData / "Data/DBs/EntityFactoryDB.json"));
        entities->addDatabaseLines(lines.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyUIScreenEntity>();
        util.create()->init();
        util->setDatabase("ConstantDB", frontEndDoc(kFrontEndConstants));
        // "B2" and "D1" share a model, so the load queue must name "Models/Shared" once although a
        // boat and a driver both ask for it.
        util->setDatabase("BoatDB", frontEndDoc(R"({"B1": {"Animated Model": "Models/Boat"},
            "B2": {"Animated Model": "Models/Shared"}})"));
        util->setDatabase("DriverDB", frontEndDoc(R"({"D1": {"Animated Model": "Models/Shared"}})"));
        projects.create()->init();
        cloud.create();
        modes.create();
        // A static setting, as is the configuration below, so TearDown() puts both back for the
        // tests that follow.
        KyFrontEndGameMode::setQuickRaceOnFirstVisit(false);
        KyGameConfig::current() = KyGameConfig();
    }
    void TearDown() override {
        // The manager goes before the shared settings are put back, so no mode of this test runs
        // on with changed ones.
        modes.reset();
        KyFrontEndGameMode::setQuickRaceOnFirstVisit(true);
        KyGameConfig::current() = KyGameConfig();
    }

    // Asks for the front end and runs one frame, which is enough to enter it but leaves the load
    // queue still to be read. The type is checked before the cast, so another mode or none gives
    // null. The manager keeps the mode, so a test drops the pointer once it asks for the next
    // visit.
    KyFrontEndGameMode* visit() {
        modes->requestMode("FrontEnd");
        modes->tick(kFrame);
        KyGameMode* mode = modes->getCurrentMode();
        return mode && mode->isA(&KyFrontEndGameMode::kTypeRecord) ? static_cast<KyFrontEndGameMode*>(mode) : nullptr;
    }
    // Frames through the manager until the front end runs its screen with
    // nothing pending.
    bool settle(KyFrontEndGameMode& mode) {
        // Thirty frames are one second. The state is checked before the tick, so a mode that has
        // already settled uses no frame.
        for (int i = 0; i < 30; ++i) {
            // "Run" alone is not enough: a screen or a news project may still be waiting for its
            // turn.
            if (mode.getStateMachine().isInState("Run") && mode.getNextScreen().empty() && !mode.getPendingNewsScreen())
                return true;
            modes->tick(kFrame);
            // The fake clock moves by hand, in step with the frame time given to the manager.
            sys.advance(kFrame);
        }
        return false;
    }
    // Turns the queue into plain strings, so one comparison covers type, name, order and whether
    // the asset is kept, and a failure prints readably.
    static std::vector<std::string> describe(const std::deque<KyFrontEndGameMode::LoadEntry>& queue) {
        std::vector<std::string> out;
        for (const auto& e : queue) out.push_back(e.type + " " + e.name + (e.permanent ? " permanent" : ""));
        return out;
    }
    void broadcast(const char* name, const KyParams& params = KyParams()) { events->broadcast(name, params); }
    // Puts the packed bytes where the front end looks for them in the shared data; the length goes
    // along because the blob is binary and may hold zero bytes.
    void storeNews(const std::string& blob) {
        storage->getSharedData()["Cloud"]["News"]["Data"].putValue(bytesOf(blob), int(blob.size()));
    }

    static constexpr float kFrame = 1.0f / 30.0f;
    KyFakeSys sys;
    // Declared before the components, so the folder is removed after they are gone.
    FrontEndContent content;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyProjectManager> projects;
    KyScopedComponent<KyCloudManager> cloud;
    KyScopedComponent<KyGameModeManager> modes;
    KyEventMap listener;
};
}  // namespace

TEST_F(FrontEndModeTest, TheFirstVisitPreloadsBoatsDriversAndPreloadDBAndLaterOnesOnlyWhatTheCinematicsLack) {
    KyFrontEndGameMode* first = visit();
    ASSERT_NE(first, nullptr);
    // Boats come first, then drivers, then PreloadDB, then the attract project's list. A repeated
    // name keeps its first entry, and the PreloadDB entry that is not a list adds nothing.
    EXPECT_EQ(describe(first->getLoadQueue()),
              (std::vector<std::string>{"KyAnimatedModelAsset Models/Boat permanent",
                                        "KyAnimatedModelAsset Models/Shared permanent",
                                        "KyTextureAsset UI/One permanent", "KyTextureAsset UI/Two permanent",
                                        "KyDBAsset A permanent", "KyDBAsset B"}));
    // The content root has no models or textures, so this also shows that a missing asset does not
    // hold up the loading screen.
    ASSERT_TRUE(settle(*first));
    EXPECT_TRUE(first->getLoadQueue().empty());
    // The permanent ones stay; the preloaded one goes with the loading screen.
    EXPECT_NE(factory->findAsset("KyDBAsset", "A"), nullptr);
    // The attract project lists "B" too, but it was not queued as permanent, so it is released
    // after loading.
    EXPECT_EQ(factory->findAsset("KyDBAsset", "B"), nullptr);
    ASSERT_NE(first->getCinematicsProject(), nullptr);
    // "Screens/Missing" has no project: the fades do not wait for it.
    EXPECT_EQ(first->getCurrentScreen(), "Screens/Missing");
    EXPECT_EQ(first->getCurrentScreenProject(), nullptr);

    KyFrontEndGameMode* later = visit();
    ASSERT_NE(later, nullptr);
    // The permanent assets of the first visit are still loaded, "A" among them, so "B" is what
    // remains to fetch.
    EXPECT_EQ(describe(later->getLoadQueue()), (std::vector<std::string>{"KyDBAsset B"}));
    ASSERT_TRUE(settle(*later));

    // An initial stack naming no screen leaves none, and the menus still run.
    storage->getGameData()["InitialScreenStack"].putValue("None");
    KyFrontEndGameMode* empty = visit();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(settle(*empty));
    EXPECT_EQ(empty->getCurrentScreen(), "");
    broadcast("OnShutdownApp");
    // The shutdown takes effect through the state machine over some frames, so up to five are
    // allowed for it.
    for (int i = 0; i < 5 && modes->hasCurrentMode(); ++i) modes->tick(kFrame);
    EXPECT_FALSE(modes->hasCurrentMode()) << "the machine reaches Exit";
}

TEST_F(FrontEndModeTest, ANewsScreenIsBuiltOnceShownInTurnAndPoppedBackFrom) {
    KyFrontEndGameMode* mode = visit();
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(settle(*mode));
    // The text starts with a UTF-8 byte order mark, which has to be skipped before the JSON is
    // parsed.
    storeNews(frontEndDeflate("\xEF\xBB\xBF" R"({"RootEntity": {"type": "KyUIScreenEntity", "data": {}}})"));
    broadcast("OnPushNewsScreen");
    // The screen is built while the event is handled, so it is pending before a frame has run.
    KyProject* pending = mode->getPendingNewsScreen();
    ASSERT_NE(pending, nullptr);
    EXPECT_FALSE(cloud->isNewsUnread());
    broadcast("OnPushNewsScreen");
    EXPECT_EQ(mode->getPendingNewsScreen(), pending) << "one pending at a time";
    // Two pushes leave the current screen on the stack once; a second entry would need a second
    // step back.
    EXPECT_EQ(util->getScreenStack(), (std::deque<std::string>{"Screens/Missing"}));
    ASSERT_TRUE(settle(*mode));
    ASSERT_NE(mode->getCurrentScreenProject(), nullptr);
    EXPECT_EQ(mode->getCurrentScreenProject()->getName(), "News");
    // A news screen has no asset name, so the current screen's name is empty and the project
    // itself tells that it is shown.
    EXPECT_EQ(mode->getCurrentScreen(), "");
    broadcast("OnPopScreen");
    ASSERT_TRUE(settle(*mode));
    EXPECT_EQ(mode->getCurrentScreen(), "Screens/Missing");
    EXPECT_TRUE(util->getScreenStack().empty());

    // A damaged blob leaves no trace.
    const std::string notJson = frontEndDeflate("{\"RootEntity\": ");
    const std::string unknownType = frontEndDeflate(R"({"RootEntity": {"type": "KyNoSuchEntity"}})");
    const std::string array = frontEndDeflate("[1, 2]");
    const std::string cutWhole = frontEndDeflate(R"({"RootEntity": {"type": "KyUIScreenEntity"}})");
    const std::string cut = cutWhole.substr(0, cutWhole.size() / 2);
    for (const std::string* blob : {&notJson, &unknownType, &array, &cut}) {
        EXPECT_EQ(KyFrontEndGameMode::buildNewsScreen(bytesOf(*blob), blob->size()), nullptr);
        storeNews(*blob);
        broadcast("OnPushNewsScreen");
        EXPECT_EQ(mode->getPendingNewsScreen(), nullptr);
        // The current screen must not be pushed before the news is known to be good, or going back
        // would lead to a screen that was never left.
        EXPECT_TRUE(util->getScreenStack().empty());
    }
    storage->getSharedData()["Cloud"].removeMember("News");
    broadcast("OnPushNewsScreen");
    EXPECT_EQ(mode->getPendingNewsScreen(), nullptr) << "no news stored";
}

TEST_F(FrontEndModeTest, ACareerEventDuringAChampionshipLeavesTheConfigurationButWritesTheEventType) {
    for (const bool championship : {true, false}) {
        SCOPED_TRACE(championship);
        util->setCurrentMultiEventName(championship ? "SampleChamp" : "");
        KyGameConfig::current() = KyGameConfig();
        // A marker: if the career set-up ran, it would replace this name.
        KyGameConfig::current().projectAsset = "Games/Kept_Race";
        // A leftover from an earlier event. The game data is emptied first, so in a championship
        // the member is gone, and otherwise a new one takes its place.
        storage->getGameData()["GameData"]["Boats"].putValue(1);
        KyFrontEndGameMode mode;
        ASSERT_TRUE(mode.enter());
        KyParams kind;
        kind.addString("CareerEvent");
        broadcast("OnStartActionGame", kind);
        EXPECT_EQ(mode.getNextModeName(), "Action");
        mode.exit();
        const KyJsonContainer& gameData = storage->getGameData()["GameData"];
        EXPECT_EQ(gameData["EventType"].asString(), "CareerEvent");
        // Emptied first; only the career set-up puts the player's boat in.
        EXPECT_EQ(gameData.hasMember("Boats"), !championship);
        // Checked for the championship alone, since outside one the career set-up writes the
        // configuration.
        if (championship) EXPECT_EQ(KyGameConfig::current().projectAsset, "Games/Kept_Race");
    }
    util->setCurrentMultiEventName("");
}

TEST_F(FrontEndModeTest, TheOverlayFadesTheLinesAtAShotsEndsAndGlitchesAtItsStart) {
    KyFrontEndGameMode mode;
    ASSERT_TRUE(mode.enter());
    // Sends one camera update and runs a frame. The values are read by position: the first vector
    // is the camera's eye, and the last two floats are the time within the shot and its length.
    auto shot = [&](float time, float length) {
        KyParams p;
        p.addVector3(KyVector3(0, 0, 5));
        p.addVector3(KyVector3(0, 0, 0));
        p.addVector3(KyVector3(0, 0, 0));
        p.addFloat(0.5f);
        p.addFloat(500.0f);
        p.addFloat(1.0f);
        p.addFloat(time);
        p.addFloat(length);
        broadcast("OnCinematicCameraUpdate", p);
        mode.tick(kFrame);
    };
    struct Case {
        float time, length, lineFade, glitch;
        int32_t state;
    };
    // A shot of length 0 leaves the line fade at 1 and the glitch as it was.
    const Case cases[] = {{0.2f, 0.0f, 1.0f, 1.0f, 1},  {0.25f, 4.0f, 0.5f, 0.75f, 1}, {2.0f, 4.0f, 1.0f, 0.75f, 0},
                          {3.9f, 4.0f, 0.2f, 0.4f, 2}, {3.6f, 4.0f, 0.8f, 0.1f, 2}};
    // The same mode runs through the cases in order, so the third still sees the second's glitch
    // of 0.75. The lines fade over 0.5 s: 0.25 / 0.5 = 0.5 at the start, and (4 - 3.9) / 0.5 = 0.2
    // near the end. The glitch falls after the start and grows towards the end, from 0.1 with 0.4
    // s left to 0.4 with 0.1 s left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        shot(c.time, c.length);
        EXPECT_NEAR(mode.getLineFade(), c.lineFade, 1e-5f);
        EXPECT_NEAR(mode.getGlitchAmount(), c.glitch, 1e-5f);
        EXPECT_EQ(mode.getGlitchState(), c.state);
        // "UI/NoGlitch" is not in the content root; the amount and state are worked out without
        // the texture.
        EXPECT_EQ(mode.getGlitchTexture(), nullptr);
    }
    EXPECT_EQ(mode.getCinematicCamera().getEye().z, 5.0f);
    mode.exit();
}

TEST_F(FrontEndModeTest, RandomGlitchesOfNoLengthAreWholeAtOnceAndNoneToChooseFromKeepsWaiting) {
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none);
        KyJsonContainer constants = frontEndDoc(kFrontEndConstants);
        KyJsonContainer& fx = constants["FrontEnd"]["FrontEndFx"];
        // Equal bounds make the random wait a fixed 0.05 s, so the states below can be predicted.
        fx["RandomGlitchWindow"] = frontEndDoc("[0.05, 0.05]");
        fx["RandomGlitches"] = frontEndDoc(none ? "[]" : R"([["UI/NoGlitch", 0]])");
        // Set before the mode is entered, so it starts with the changed constants.
        util->setDatabase("ConstantDB", constants);
        KyFrontEndGameMode mode;
        ASSERT_TRUE(mode.enter());
        std::vector<int32_t> states;
        for (int i = 0; i < 6; ++i) {
            KyParams p;
            for (int v = 0; v < 3; ++v) p.addVector3(KyVector3(0, 0, 0));
            // Two seconds in, with two still to go, is clear of the half-second fades at both
            // ends, so a glitch seen here is a random one.
            for (float f : {0.5f, 500.0f, 1.0f, 2.0f, 4.0f}) p.addFloat(f);  // the middle of a 4 s shot
            broadcast("OnCinematicCameraUpdate", p);
            mode.tick(kFrame);
            states.push_back(mode.getGlitchState());
            // Dividing by a glitch length of 0 would give infinity or not a number, which would
            // then reach the overlay.
            ASSERT_TRUE(std::isfinite(mode.getGlitchAmount()));
        }
        // 1 -> 0 (the wait starts), two frames of 1/30 s pass 0.05 s, then a
        // glitch of no length is whole at once and the wait starts again.
        EXPECT_EQ(states, none ? (std::vector<int32_t>{0, 0, 0, 0, 0, 0}) : (std::vector<int32_t>{0, 0, 3, 0, 0, 3}));
        // The sixth frame ends in state 3, so the amount read here is that of a running glitch.
        if (!none) EXPECT_EQ(mode.getGlitchAmount(), 1.0f);
        mode.exit();
    }
}

TEST_F(FrontEndModeTest, AnEndedCinematicMovesTheLoopOnAndTheStopEventComesFirst) {
    KyFrontEndGameMode mode;
    ASSERT_TRUE(mode.enter());
    std::vector<std::string> heard;
    // Records the events in the order they are sent, which is what the checks below compare.
    listener.registerHandler("OnGenericEvent",
                             [&](const KyParams& p) { heard.push_back(KyParams::KyAccessor(p).getString()); });
    // The front of the queue is the cinematic that is running, so "A" is the one that ends.
    mode.cinematicQueue() = {"A", "B", "C"};
    broadcast("OnFrontEndCinematicEnded");
    EXPECT_EQ(heard, (std::vector<std::string>{"StopAttract", "B"}));
    // The ended cinematic goes to the back, which makes the queue a loop, and the new front is the
    // one whose event was sent.
    EXPECT_EQ(mode.cinematicQueue(), (std::deque<std::string>{"B", "C", "A"}));
    mode.cinematicQueue().clear();
    heard.clear();
    broadcast("OnFrontEndCinematicEnded");
    // With an empty queue the stop event is held back as well, not just the next cinematic.
    EXPECT_TRUE(heard.empty()) << "nothing to advance";
    mode.exit();
}
