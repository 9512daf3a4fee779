// The game types played headless on the sample content from data/ (the
// sample track, its slalom variant and the sample databases), with stand-in
// boats: an elimination against self-steering opponents, a slalom and a
// stunt event steered through the input manager's injected channels, a
// tutorial paused and resumed by its events, and a split-screen
// championship of two players and AI opponents set up as the front end
// does, played through both events with a rematch.
// (The stand-ins move kinematically; tests/ai races the elimination and the
// championship with real boats and AI drivers.)
#include "KyAiWaypointEntity.h"
#include "KyAssetFactory.h"
#include "KyBoatManager.h"
#include "KyContainerEntity.h"
#include "KyDBAsset.h"
#include "KyEliminationGame.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFadeManager.h"
#include "KyFastContainerData.h"
#include "KyGameConfig.h"
#include "KyGameContentRoot.h"
#include "KyGameUtil.h"
#include "KyGenericAsset.h"
#include "KyGridPositionEntity.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KySetFontMacroEntity.h"
#include "KySheetFile.h"
#include "KySlalomGame.h"
#include "KySlalomGateEntity.h"
#include "KySplitScreenGameMode.h"
#include "KyStorageManager.h"
#include "KyStuntGame.h"
#include "KyTickManager.h"
#include "KyTrackTestSupport.h"
#include "KyTutorialGame.h"
#include "KyViewportManager.h"
#include "KyWorkspaceAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// A frame is a thirtieth of a second, so the frame limits written as 30 * n below stand for n
// seconds.
constexpr float kGameTypesRunFrame = 1.0f / 30.0f;

// The text macros the modes set, in order.
std::vector<std::pair<std::string, std::string>>& macros() {
    static std::vector<std::pair<std::string, std::string>> set;
    return set;
}
void recordMacro(const char* name, const char* text) { macros().emplace_back(name, text); }
namespace fs = std::filesystem;
const fs::path kGameTypesRunData = fs::path(KY_SOURCE_DIR) / "data";

// The sample databases and levels under a content root of their own.
struct SampleContent : KyGameContentRoot {
    SampleContent()
        : KyGameContentRoot("kygames", {"ConstantDB", "Tracks", "Events", "ChampDB", "MiniMapDB"}, {"Sample_Race", "Sample_Slalom"}) {}
};

// A stand-in boat on rails: a human one takes throttle and steering from
// its pad's input channels (a "Stunt" press jumps for a second and scores
// 500), an opponent steers itself at the racing line. Throttle 1 is
// 30 m/s; full lock turns 1.5 rad/s; still while disabled.
class StandIn final : public KyTestRacer {
public:
    StandIn(const std::string& name, bool human, float pace) : KyTestRacer(name, human), m_pace(pace) {}
    void drive(float dt) {
        // The jump's time runs down even while the boat is disabled, and max() makes it end at
        // exactly 0, which the comparisons with 0.0f in this class depend on.
        m_air = std::max(0.0f, m_air - dt);
        // Returning before the transform is written keeps a held boat at the very same position;
        // the tutorial test compares the distance with exactly 0.
        if (race.disableCount > 0) return;
        // An opponent uses its own pace and steering; for a human both are replaced by what the
        // pad's channels hold after the input manager's tick.
        float throttle = m_pace, steering = steerToLine();
        if (isHuman()) {
            KyInputManager* input = KyInputManager::instance();
            throttle = std::clamp(input->getAxisValue(pad, "Throttle"), 0.0f, 1.0f);
            steering = std::clamp(input->getAxisValue(pad, "Steering"), -1.0f, 1.0f);
            // A press during a jump is ignored, so one jump scores its 500 once.
            if (input->getButtonWasPressed(pad, "Stunt") && m_air == 0.0f) {
                m_air = 1.0f;
                race.stuntScore += 500;
            }
        }
        const KyMatrix m = getWorldTransform();
        const KyVector3 y = m.getRow(1);
        // Row 1 of the transform points forward. The heading is 0 along +y and grows to the left,
        // so positive steering, which is subtracted, turns right: full lock for one frame is 1.5 /
        // 30 = 0.05 rad.
        const float heading = std::atan2(-y.x, y.y) - steering * 1.5f * dt;
        const KyVector3 forward{-std::sin(heading), std::cos(heading), 0.0f};
        // forward has no z part, so the boat keeps its height. At full throttle it moves 30 / 30 =
        // 1 m per frame.
        setWorldTransform(kyFacing(m.getTranslation() + forward * (throttle * 30.0f * dt), forward));
    }
    // Steering towards the racing line one gate ahead.
    float steerToLine() const {
        const KyTrackManager* track = KyTrackManager::instance();
        const KyTrackSector* s = getCurrentSector();
        // A boat that is in no sector yet heads for the start sector; if there is none either, it
        // goes straight on.
        if (!s) s = track->getStartSector();
        if (!s) return 0.0f;
        const KyVector3 to = s->endLinePoint - position();
        const KyVector3 fwd = getWorldTransform().getRow(1);
        // atan2 of the cross and dot products gives the signed angle to the target, positive to
        // the left. The steering has the opposite sign and is doubled, so it reaches full lock at
        // 0.5 rad, about 29 degrees, and eases off as the boat comes round.
        const float left = std::atan2(fwd.x * to.y - fwd.y * to.x, fwd.x * to.x + fwd.y * to.y);
        return std::clamp(-left * 2.0f, -1.0f, 1.0f);
    }
    bool isHullInWater() const override { return m_air == 0.0f; }
    bool isDriverInStunt() const override { return m_air > 0.0f; }
    void setPad(int32_t p) override { pad = p; }
    void hide() override { hidden = true; }

    int32_t pad = 0;
    bool hidden = false;

private:
    float m_pace;
    float m_air = 0.0f;
};

class GameTypesRun : public ::testing::Test {
protected:
    // The order follows what needs what: the file system and the managers come first, then the
    // asset factory and the entity types, then the projects, because loading a level draws on the
    // ones before. A new entity type used by a sample level has to be registered here too.
    void SetUp() override {
        ASSERT_FALSE(content.root.empty());
        file.create()->init(content.root, "");
        ticks.create()->init();
        events.create();
        storage.create();
        keyboard.create()->init();
        pad.create()->init();
        input.create();
        ASSERT_TRUE(input->initFromData(readJsonFile(kGameTypesRunData / "Data/DBs/InputDB.json"), "Full"));
        factory.create();
        ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Full"));
        entities.create();
        entities->init();
        const KyFastContainerData lines(readJsonFile(kGameTypesRunData / "Data/DBs/EntityFactoryDB.json"));
        entities->addDatabaseLines(lines.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyAiWaypointEntity>();
        entities->registerType<KyGridPositionEntity>();
        entities->registerType<KySlalomGateEntity>();
        util.create()->init();
        fade.create()->init();
        projects.create()->init();
        boats.create()->init();
        track.create()->init();
        viewports.create();
        KyGameConfig::current() = KyGameConfig();
        KyGameConfig::current().lapCount = 1;
        // The game owns the boats; the fixture keeps plain pointers in order of creation, which
        // hold as long as that game does. A boat's pace is 0.05 below that of the one made before
        // it, 0.8, 0.75, 0.7, so the opponents finish in a fixed order.
        KyBaseGame::setRacerFactory([this](const std::string& name, const KyJsonContainer& data) {
            const bool human = std::string(data["Properties"]["DriverType"].asCString()) == "Human";
            auto r = std::make_unique<StandIn>(name, human, 0.8f - 0.05f * float(racers.size()));
            racers.push_back(r.get());
            return std::unique_ptr<KyRacer>(std::move(r));
        });
    }
    void TearDown() override {
        // The factory captures this fixture but is kept outside it, so it is taken away before the
        // fixture is gone. The configuration and the entity hooks are shared as well and are put
        // back.
        KyBaseGame::setRacerFactory(nullptr);
        KyGameConfig::current() = KyGameConfig();
        KyEntity::hooks() = {};
    }

    // An ASSERT cannot be used in a function that returns a value, so a failed load is noted here
    // and null goes back to the test, which asserts on it before using the level.
    KyProject* loadLevel(const char* name) {
        KyProject* level = projects->load(name);
        EXPECT_NE(level, nullptr) << name;
        if (level) level->initialize();
        return level;
    }
    void unloadLevel(KyProject* level) {
        // Undoes loadLevel() in reverse: the release answers initialize() and comes before the
        // project is unloaded. The tests end their game before this.
        level->release();
        projects->unload(level);
    }
    // The human stand-ins aim at the racing line through their pads.
    void steerHumans() {
        for (StandIn* r : racers) {
            if (!r->isHuman()) continue;
            input->addAxisInput(r->pad, "Steering", r->steerToLine());
            input->addAxisInput(r->pad, "Throttle", 1.0f);
        }
    }
    // The order matters: the steering is injected before the input manager's tick takes it in, the
    // boats read it from there, and the game then sees their new positions within the same frame.
    void frame(KyBaseGame& game) {
        steerHumans();
        input->tick(kGameTypesRunFrame);
        for (StandIn* r : racers) r->drive(kGameTypesRunFrame);
        game.tick(kGameTypesRunFrame);
    }
    bool runUntil(KyBaseGame& game, const char* state, int maxFrames) {
        // The state is tested before each frame and once more at the end, so a change in the last
        // allowed frame still counts.
        for (int i = 0; i < maxFrames && !game.getStateMachine().isInState(state); ++i) frame(game);
        return game.getStateMachine().isInState(state);
    }
    // The event's criteria as the front end copies them from "Events".
    static KyJsonContainer eventCriteria(const char* event) {
        const KyJsonContainer sheet = kyReadSheetFile((kGameTypesRunData / "Data/Spreadsheets/Events.tsv").string());
        // Without a "Criteria" header this stays -1 and the result is an empty array. Otherwise
        // the cells from that column to the end of the event's row are copied.
        int column = -1;
        for (int c = 0; c < sheet[0].size(); ++c)
            if (sheet[0][c].getType() == KyJsonContainer::kString && sheet[0][c].asString() == "Criteria") column = c;
        KyJsonContainer criteria;
        criteria.makeArray();
        for (int r = 1; r < sheet.size(); ++r) {
            if (sheet[r][0].asString() != event) continue;
            for (int c = column; c >= 0 && c < sheet[r].size(); ++c) criteria.append() = sheet[r][c];
        }
        return criteria;
    }

    SampleContent content;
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
    KyScopedComponent<KyViewportManager> viewports;
    std::vector<StandIn*> racers;
};
}  // namespace

TEST_F(GameTypesRun, EliminationAgainstOpponentsEndsWithOneBoatLeft) {
    KyProject* level = loadLevel("Games/Sample_Race");
    ASSERT_NE(level, nullptr);
    KyGameConfig& config = KyGameConfig::current();
    config.trackName = "Sample";  // "Elimination Time" 30
    // A high lap count keeps the finish line from deciding the race. With 30 s per elimination the
    // three opponents go at 30, 60 and 90 s, within the 120 s allowed.
    config.lapCount = 20;
    config.opponents = {{"Opp1", 1}, {"Opp2", 1}, {"Opp3", 1}};
    std::vector<std::string> out;
    KyEventMap listener;
    listener.registerHandler("OnDriverWasEliminated", [&](const KyParams&) { out.push_back("x"); });
    KyEliminationGame game(level, &config);
    EXPECT_EQ(game.getEliminationTime(), 30);
    game.load(parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Driver": "Default"}}]})"));
    // The opponents from the configuration are created before the human, so racers[0] to racers[2]
    // are the opponents and racers[3] is the human.
    ASSERT_EQ(racers.size(), 4u);
    game.begin();
    ASSERT_TRUE(runUntil(game, "Game", 30 * 10));
    ASSERT_TRUE(runUntil(game, "PostGame", 30 * 120));
    // The human runs at full throttle, the opponents slower, each slower
    // than the one before: they go out one by one, the slowest first.
    EXPECT_EQ(out.size(), 3u);
    EXPECT_FALSE(racers[3]->race.eliminated);
    EXPECT_EQ(racers[3]->race.place, 1);
    EXPECT_EQ(racers[0]->race.place, 2);
    EXPECT_EQ(racers[1]->race.place, 3);
    EXPECT_EQ(racers[2]->race.place, 4);
    EXPECT_TRUE(racers[2]->hidden);
    // An eliminated boat's race time stops when it goes out; the tolerance of 0.1 s is three
    // frames.
    EXPECT_NEAR(racers[2]->race.raceTime, 30.0, 0.1);
    EXPECT_NEAR(racers[1]->race.raceTime, 60.0, 0.1);
    EXPECT_NEAR(racers[0]->race.raceTime, 90.0, 0.1);
    // The post-game gets one tick of its own before its results are read.
    frame(game);
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0]["Name"].asString(), "PlacedBoat01");
    game.end();
    unloadLevel(level);
}

TEST_F(GameTypesRun, SlalomThroughTheSampleGatesToItsResults) {
    KyProject* level = loadLevel("Games/Sample_Slalom");
    ASSERT_NE(level, nullptr);
    KyGameConfig& config = KyGameConfig::current();
    config.lapCount = 1;
    // The game data is shared by the game types, so the criteria are put there before the game is
    // built.
    KyBaseGame::gameData()["Criteria"] = eventCriteria("Sample_Slalom");
    ASSERT_EQ(KyBaseGame::gameData()["Criteria"].size(), 3);
    KySlalomGame game(level, &config);
    EXPECT_EQ(game.getTimeLimit(), 180);
    std::vector<std::string> sounds;
    // The hook collects the sounds' names instead of playing them; one for each of the ten gates
    // is expected below.
    game.setSoundPlayer([&](const char* name) { sounds.push_back(name); });
    game.load(parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Driver": "Default"}}]})"));
    ASSERT_EQ(racers.size(), 1u);
    game.begin();
    ASSERT_EQ(game.getGates().size(), 10u);
    EXPECT_EQ(racers[0]->race.gatesLeft, 10);
    ASSERT_TRUE(runUntil(game, "Game", 30 * 10));
    EXPECT_TRUE(game.getGates()[0]->isActive()) << "lit in the pre-game";
    // The gates light up in course order, at most "Gate Lookahead" (3) at a
    // time, each with its mini-map icon, and go dark in the same order.
    const std::vector<KySlalomGateEntity*> gates = game.getGates();
    std::vector<size_t> lit, darkened;
    // Starting with all gates dark makes those already lit in the pre-game count as newly lit in
    // the first frame.
    std::vector<bool> was(gates.size(), false);
    size_t mostLit = 0;
    // This loop stands in for runUntil() because the lit gates are checked after every frame. A
    // difference from was[i] is a change: the index goes to lit when a gate turns on and to
    // darkened when it turns off. Adding the bool to litNow counts 1 per lit gate.
    for (int f = 0; f < 30 * 120 && !game.getStateMachine().isInState("PostGame"); ++f) {
        frame(game);
        size_t litNow = 0;
        for (size_t i = 0; i < gates.size(); ++i) {
            const bool active = gates[i]->isActive();
            if (active && !was[i]) lit.push_back(i);
            if (!active && was[i]) darkened.push_back(i);
            was[i] = active;
            litNow += active;
        }
        mostLit = std::max(mostLit, litNow);
        ASSERT_EQ(track->getMiniMapIcons().size(), litNow) << "one icon per lit gate";
    }
    ASSERT_TRUE(game.getStateMachine().isInState("PostGame"));
    EXPECT_EQ(mostLit, 3u);
    ASSERT_EQ(darkened.size(), gates.size()) << "every gate goes dark once passed";
    for (size_t i = 0; i < darkened.size(); ++i) EXPECT_EQ(darkened[i], i);
    for (size_t i = 1; i < lit.size(); ++i) EXPECT_GT(lit[i], lit[i - 1]) << "lit in course order";
    const KyRaceRecord& r = racers[0]->race;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.gatesLeft, 0);
    EXPECT_EQ(r.gatesMissed, 0) << "the racing line passes every gate on its side";
    EXPECT_EQ(sounds.size(), 10u);
    EXPECT_EQ(sounds[0], "Games/SlalomGateCrossed");
    EXPECT_LT(r.raceTime, 150.0);
    // The race record counts places from 1, while "Place" in the results counts from 0, so the 1
    // here and the 0 below are the same first place.
    EXPECT_EQ(r.place, 1);
    frame(game);
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    // The targets' rows come with configured opponents only; the player's is last.
    ASSERT_GE(results.size(), 1);
    const KyJsonContainer& own = results[results.size() - 1];
    EXPECT_TRUE(own["Player"].asBool());
    EXPECT_EQ(own["GatesMissed"].asInt(), 0);
    EXPECT_EQ(own["Place"].asInt(), 0);
    game.end();
    unloadLevel(level);
}

TEST_F(GameTypesRun, StuntEventScoresThroughTheStuntButtonUntilTheTimeIsUp) {
    KyProject* level = loadLevel("Games/Sample_Race");
    ASSERT_NE(level, nullptr);
    KyGameConfig& config = KyGameConfig::current();
    // A lap count out of reach leaves the end of the event to the time limit.
    config.lapCount = 99;
    KyBaseGame::gameData()["Criteria"] = eventCriteria("Sample_Stunt");
    KyStuntGame game(level, &config);
    EXPECT_EQ(game.getTimeLimit(), 60);
    game.load(parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Driver": "Default"}}]})"));
    game.begin();
    ASSERT_TRUE(runUntil(game, "Game", 30 * 10));
    EXPECT_EQ(racers[0]->race.countdown, 60);
    int frames = 0;
    // A jump every 10 s from 5 s on, the last one at 59.9 s, over the end.
    while (!game.getStateMachine().isInState("PostGame") && frames < 30 * 80) {
        // Frames 150, 450, 750, 1050, 1350 and 1650 give six jumps, from 5 s to 55 s, and frame
        // 1797 a seventh: 7 x 500 = 3500. The seventh lasts until about frame 1827, past the 1800
        // frames of the limit, so the event has to wait for the landing.
        if (frames % 300 == 150 || frames == 1797) input->pressButton(0, "Stunt");
        frame(game);
        ++frames;
    }
    ASSERT_TRUE(game.getStateMachine().isInState("PostGame"));
    EXPECT_GT(frames, 30 * 60) << "the jump under way at 60 s lands first";
    EXPECT_EQ(racers[0]->race.stuntScore, 3500);
    EXPECT_EQ(racers[0]->race.place, 1);
    frame(game);
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_GE(results.size(), 1);
    EXPECT_EQ(results[results.size() - 1]["Score"].asInt(), 3500);
    game.end();
    unloadLevel(level);
}

TEST_F(GameTypesRun, TutorialPausedAndResumedByItsEvents) {
    KyProject* level = loadLevel("Games/Sample_Race");
    ASSERT_NE(level, nullptr);
    KyTutorialGame game(level, &KyGameConfig::current());
    game.load(parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Driver": "Default"}}]})"));
    game.begin();
    const KyVector3 start = racers[0]->position();
    // Full throttle covers 1 m a frame, so 30 frames give up to 30 m; asking for 10 leaves room
    // for a curved path.
    for (int i = 0; i < 30; ++i) frame(game);
    EXPECT_GT((racers[0]->position() - start).length(), 10.0f) << "the boat drives from the start";
    events->broadcast("PauseTutorialBoats", KyParams());
    // No frame runs between the broadcast and this reading, so the boats have to be disabled by
    // the next frame for the distance to be exactly 0.
    const KyVector3 held = racers[0]->position();
    for (int i = 0; i < 30; ++i) frame(game);
    EXPECT_EQ((racers[0]->position() - held).length(), 0.0f);
    // Holding the boats and pausing the tutorial are separate: the first stops the racers, the
    // second puts a request to the tick manager, and each has its own event to take it back. The
    // count returning to 0 shows that no request stays behind.
    events->broadcast("PauseTutorial", KyParams());
    EXPECT_EQ(ticks->getPauseRequestCount(), 1);
    events->broadcast("UnpauseTutorial", KyParams());
    events->broadcast("UnpauseTutorialBoats", KyParams());
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    for (int i = 0; i < 30; ++i) frame(game);
    EXPECT_GT((racers[0]->position() - held).length(), 10.0f);
    EXPECT_EQ(util->getPauseBlockCount(), 0);
    game.end();
    unloadLevel(level);
}

TEST_F(GameTypesRun, SplitScreenChampionshipOfTwoPlayersAndAiWithARematch) {
    // As the front end leaves it: the championship, two opponents and the
    // players' boats.
    KyGameConfig& config = KyGameConfig::current();
    config.champName = "SampleChamp";
    config.opponents = {{"Opp1", 1}, {"Opp2", 0}};
    storage->getGameData()["GameData"] = parse(R"({"Boats": [
        {"Properties": {"DriverType": "Human", "Driver": "Default"}},
        {"Properties": {"DriverType": "Human", "Driver": "Default"}}]})");
    // The pad list and the macro list are static and may hold entries of an earlier test.
    KySplitScreenGameMode::padList().clear();
    macros().clear();
    KySetFontMacroEntity::services().setMacro = &recordMacro;
    KySplitScreenGameMode mode;
    ASSERT_TRUE(mode.enter());
    EXPECT_EQ(viewports->getViewportCount(), 2);
    std::vector<int> pointsAfter;
    std::string next;
    int frames = 0;
    // Each pass runs one event to its post-game, checks the championship table and then sends the
    // event that leads on.
    for (int event = 0; event < 2; ++event) {
        // These pointers belong to the previous event's game. The next event's boats are created
        // after this point, and the count of 4 below relies on the list starting empty.
        racers.clear();
        // getGame() is tested for null before its state is asked. frames is not reset between the
        // passes, so 400 s is the budget for both events together.
        while (!(mode.getStateMachine().isInState("Run") && mode.getGame() &&
                 mode.getGame()->getStateMachine().isInState("PostGame")) &&
               frames < 30 * 400) {
            steerHumans();
            input->tick(kGameTypesRunFrame);
            for (StandIn* r : racers) r->drive(kGameTypesRunFrame);
            next = mode.tick(kGameTypesRunFrame);
            // This test does not run the tick manager, so the fade is moved on by hand along with
            // the mode.
            fade->advance(kGameTypesRunFrame);
            ++frames;
        }
        ASSERT_NE(mode.getGame(), nullptr) << "event " << event;
        ASSERT_TRUE(mode.getGame()->getStateMachine().isInState("PostGame")) << "event " << event;
        EXPECT_EQ(mode.getCurrentEventIndex(), event);
        EXPECT_EQ(KyGameConfig::current().lapCount, event + 1);
        ASSERT_EQ(racers.size(), 4u);
        for (int i = 0; i < 5; ++i) next = mode.tick(kGameTypesRunFrame);
        const KyJsonContainer& table = storage->getGameData()["ChampTable"];
        ASSERT_EQ(table.size(), 4);
        int total = 0;
        // The sum does not depend on who finishes where: one race hands out 10 + 8 + 6 + 5 = 29
        // points, two hand out 58.
        for (int i = 0; i < 4; ++i) total += table[i]["Points"].asInt();
        pointsAfter.push_back(total);
        // Both humans drive on their own pads.
        EXPECT_EQ(racers[2]->pad, 0);
        EXPECT_EQ(racers[3]->pad, 1);
        // The rematch moves on to the championship's next event, whereas OnEndActionGame leads out
        // to "FrontEnd".
        events->broadcast(event == 0 ? "OnGameRematch" : "OnEndActionGame", KyParams());
        if (event == 0) {
            for (int i = 0; i < 300 && !mode.getStateMachine().isInState("LoadLevel"); ++i) {
                mode.tick(kGameTypesRunFrame);
                fade->advance(kGameTypesRunFrame);
            }
            ASSERT_TRUE(mode.getStateMachine().isInState("LoadLevel"));
            // Grid positions count from 0, and the next race starts in reverse order: the two
            // players at full throttle, ahead of the slower opponents, get 3 and 2, and Opp1 gets
            // 1.
            const KyJsonContainer& grid = storage->getGameData()["GameData"]["StartingGrid"];
            EXPECT_EQ(grid["Opponents"][0]["GridPos"].asInt(), 1);
            EXPECT_EQ(grid["Boats"][0]["GridPos"].asInt(), 3);
            EXPECT_EQ(grid["Boats"][1]["GridPos"].asInt(), 2);
        }
    }
    EXPECT_EQ(pointsAfter[0], 10 + 8 + 6 + 5);
    EXPECT_EQ(pointsAfter[1], 2 * (10 + 8 + 6 + 5)) << "the second race adds to the first";
    for (int i = 0; i < 300 && next.empty(); ++i) {
        next = mode.tick(kGameTypesRunFrame);
        fade->advance(kGameTypesRunFrame);
    }
    EXPECT_EQ(next, "FrontEnd");
    mode.exit();
    EXPECT_EQ(viewports->getViewportCount(), 0);
    KySetFontMacroEntity::services().setMacro = nullptr;
    // Each event names the championship and its place in it; the third
    // request finds no event and sets nothing.
    using Macro = std::pair<std::string, std::string>;
    const std::vector<Macro> expected = {
        {"CHAMP_NAME", "SampleChamp"}, {"CHAMP_EVENT_NUMBER", "1"}, {"CHAMP_TOTAL_EVENTS", "2"},
        {"CHAMP_NAME", "SampleChamp"}, {"CHAMP_EVENT_NUMBER", "2"}, {"CHAMP_TOTAL_EVENTS", "2"}};
    EXPECT_EQ(macros(), expected);
}

TEST_F(GameTypesRun, ChampionshipQueriesAnswerNoneActiveOutsideAChampionship) {
    KyJsonContainer& champ = storage->getUserData()["MultiEventData"]["SampleChamp"];
    // The record has a player row and some progress that could be changed, so the unchanged values
    // below show that both calls give up when no championship is current, instead of falling back
    // on this one.
    champ = parse(R"({"Progress": 1, "Table": [{"Player": true, "Rank": 1, "BasePoints": 10}]})");
    const KyJsonContainer results = parse(R"([{"Player": true, "Opponent": "", "Place": 1}])");
    util->setCurrentMultiEventName("");
    EXPECT_FALSE(util->isMultiEventActive());
    util->advanceMultiEvent();
    util->updateMultiEventStandings(results);
    EXPECT_EQ(champ["Progress"].asInt(), 1);
    EXPECT_EQ(champ["Table"][0]["Points"].getType(), KyJsonContainer::kNull) << "the table is left alone";
    EXPECT_EQ(util->getMultiEventPlayerRank("SampleChamp"), 1) << "the stored table still answers";
    EXPECT_EQ(util->getMultiEventPlayerRank("NoSuchChamp"), -1);
    champ["Table"][0]["Player"].putValue(false);
    EXPECT_EQ(util->getMultiEventPlayerRank("SampleChamp"), -1) << "no player row";
}

TEST_F(GameTypesRun, ChampionshipStandingsAddPointsByPlaceAndReRankStably) {
    util->setCurrentMultiEventName("SampleChamp");
    KyJsonContainer& champ = storage->getUserData()["MultiEventData"]["SampleChamp"];
    champ = parse(R"({"Progress": 0, "Table": [
        {"Player": true, "Opponent": "", "BasePoints": 0, "Rank": 1},
        {"Player": false, "Opponent": "Opp1", "BasePoints": 2, "Rank": 2},
        {"Player": false, "Opponent": "Opp2", "BasePoints": 2, "Rank": 3},
        {"Player": false, "Opponent": "Opp3", "BasePoints": 0, "Rank": 4}]})");
    // Places from 0 as the race results give them; Opp3 is not in them and
    // scores nothing.
    const KyJsonContainer results = parse(R"([
        {"Player": false, "Opponent": "Opp2", "Place": 0},
        {"Player": true, "Opponent": "", "Place": 1},
        {"Player": false, "Opponent": "Opp1", "Place": 2}])");
    util->updateMultiEventStandings(results);
    const KyJsonContainer& table = champ["Table"];
    ASSERT_EQ(table.size(), 4);
    // Opp2 2 + 10; the player 0 + 8 and Opp1 2 + 6 tie and keep their
    // table order.
    const char* order[] = {"Opp2", "", "Opp1", "Opp3"};
    const int points[] = {12, 8, 8, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i]["Opponent"].asString(), order[i]) << i;
        EXPECT_EQ(table[i]["Points"].asInt(), points[i]) << i;
        // Ranks are renumbered from 1 by position, so the two rows tied at 8 points still get
        // different ranks, 2 and 3.
        EXPECT_EQ(table[i]["Rank"].asInt(), i + 1);
    }
    EXPECT_EQ(util->getMultiEventPlayerRank("SampleChamp"), 2);
    util->advanceMultiEvent();
    EXPECT_EQ(champ["Progress"].asInt(), 1);
    util->setCurrentMultiEventName("");
}

TEST_F(GameTypesRun, MusicRequestsNameTheirStreamAndTheVolumeFollowsGainAndFade) {
    // No audio here: nothing plays, but each request names its entry and the
    // race list moves on.
    EXPECT_FALSE(util->playMusic(0));
    EXPECT_EQ(util->getMusicStreamName(), "Music/Theme");
    // The gain is in decibels and the volume is 10^(gain / 20): about 0.501 for -6 and 0.251 for
    // -12.
    EXPECT_NEAR(util->getMusicVolume(), std::pow(10.0f, -6.0f / 20.0f), 1e-4f);
    EXPECT_FALSE(util->playMusic(1));
    EXPECT_NEAR(util->getMusicVolume(), std::pow(10.0f, -12.0f / 20.0f), 1e-4f);
    util->setMusicFade(0.75f);
    // A fade of 0.75 takes off three quarters of the volume: 0.25 x 0.251 = 0.063.
    EXPECT_NEAR(util->getMusicVolume(), 0.25f * std::pow(10.0f, -12.0f / 20.0f), 1e-4f);
    util->setMusicFade(std::nanf(""));
    EXPECT_NEAR(util->getMusicVolume(), std::pow(10.0f, -12.0f / 20.0f), 1e-4f) << "a fade that is no number is none";
    util->stopMusic();
    EXPECT_FALSE(util->isMusicPlaying());
}
