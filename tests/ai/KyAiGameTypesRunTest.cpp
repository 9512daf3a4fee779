// The elimination game and the split-screen championship raced by real
// boats on the sample track from data/: AI opponents driven by the AI
// manager as in the quick race, and in the split-screen run two human boats
// steered through their own pads' input channels. The level, databases and
// championship come through the asset factory as the program loads them.
#include "KyAiBehaviorFactory.h"
#include "KyAiBrainFactory.h"
#include "KyAiDriver.h"
#include "KyAiManager.h"
#include "KyAiTestWorld.h"
#include "KyAiWaypointEntity.h"
#include "KyAssetFactory.h"
#include "KyBoatManager.h"
#include "KyBoatWorld.h"
#include "KyContainerEntity.h"
#include "KyDBAsset.h"
#include "KyEliminationGame.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFadeManager.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyGameConfig.h"
#include "KyGameContentRoot.h"
#include "KyGameUtil.h"
#include "KyGenericAsset.h"
#include "KyGridPositionEntity.h"
#include "KyHumanDriver.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KySplitScreenGameMode.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyViewportManager.h"
#include "KyWorkspaceAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
// KY_SOURCE_DIR comes from the build, so the sample data is found whatever directory the test runs
// in.
const fs::path kData = fs::path(KY_SOURCE_DIR) / "data";
// One step length serves input, game, AI, physics, clock and fades, which keeps race times
// comparable with the number of frames run.
constexpr float kFrame = KyBoatWorld::kFrame;

// The sample databases the games and the AI read, and the sample race level.
struct Content : KyGameContentRoot {
    // The lists name the databases and the level to provide under the content root, which SetUp
    // hands to the file component. A test that loads another level or database has to add it here.
    Content()
        : KyGameContentRoot("kyaigames",
                            {"ConstantDB", "BoatDB", "Opponents", "PersonalityDB", "Tracks", "Events", "ChampDB"},
                            {"Sample_Race"}) {}
};

// Brings up the managers a race needs and lets the games create their racers through a factory
// that also records them. The tests then call frame until a game reaches its end state and read
// the results from the recorded racers and the stored game data.
class AiGameTypesRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion here ends SetUp and skips the test body, but TearDown still runs, so
        // TearDown must cope with a partly built fixture.
        ASSERT_FALSE(content.root.empty());
        file.create()->init(content.root, "");
        ticks.create()->init();
        events.create();
        storage.create();
        keyboard.create()->init();
        pad.create()->init();
        input.create();
        // The input map and the entity lines below are read straight from the source tree, not
        // through the content root or the asset factory.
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
        util.create()->init();
        fade.create()->init();
        projects.create()->init();
        boatManager.create()->init();
        track.create()->init();
        ai.create()->init();
        behaviors.create()->init();
        brains.create()->init();
        viewports.create();
        KyAiDriver::registerDriverType();
        KyGameConfig::current() = KyGameConfig();
        // The factory is static and its lambda captures this fixture, so TearDown has to clear it
        // before the fixture goes away. Each created boat is owned by the world and its racer by
        // the caller; the racers list only observes.
        KyBaseGame::setRacerFactory([this](const std::string& name, const KyJsonContainer& data) {
            auto boat = std::make_unique<KyBoatEntity>();
            boat->setName(name);
            boat->loadProperties(data["Properties"]);
            // A refused boat yields a null racer. The boat is destroyed on return, and neither
            // list has been touched yet.
            if (boat->isRefused()) return std::unique_ptr<KyRacer>();
            boat->getHull().useFluidsMesh(world.mesh);
            auto r = std::make_unique<KyAiTestRacer>(boat.get());
            // The racer already holds the bare boat pointer, which stays valid because moving the
            // unique_ptr does not move the boat.
            world.boats.push_back(std::move(boat));
            racers.push_back(r.get());
            return std::unique_ptr<KyRacer>(std::move(r));
        });
    }
    // Undoes the state that outlives the fixture: the racer factory, the "AI" driver type, the
    // current game configuration and the entity hooks. Left in place, any of them would leak into
    // the next test.
    void TearDown() override {
        KyBaseGame::setRacerFactory(nullptr);
        KyBoatEntity::registerDriverType("AI", nullptr);
        KyGameConfig::current() = KyGameConfig();
        KyEntity::hooks() = {};
    }

    // Each human boat aims 30 m ahead along the sector it is in, full
    // throttle, on its own pad's channels.
    void steerHumans() {
        // Runs before the input manager's tick in each frame, so the axes written here are there
        // when that tick comes.
        for (KyAiTestRacer* r : racers) {
            if (!r->isHuman()) continue;
            KyBoatEntity& boat = *r->getBoatEntity();
            const KyVector3 p = boat.getModelTransform().getTranslation();
            const KyTrackSector* s = track->isBuilt() ? track->findSector(p, r->race.lap, -1) : nullptr;
            // On lap 0, a boat more than halfway through any sector but the start one follows the
            // start sector's line instead. The lap test confines this to the time before the lap
            // count first rises.
            if (s && r->race.lap == 0 && s != track->getStartSector() && s->getProgress(p) > 0.5f)
                s = track->getStartSector();
            // The aim is the closest point on the sector's line pushed 30 m along its direction,
            // which pulls a boat that is off the line back to it gradually. Without a sector the
            // target is the boat's own position.
            const KyVector3 target = s ? s->getClosestLinePoint(p) + s->direction * 30.0f : p;
            const KyVector3 to = target - p;
            const KyVector3 fwd = boat.getModelTransform().getRow(1);
            // The cross and dot products give the signed angle to the target, positive to the
            // left. Facing (0, 1) with the target at offset (-3, 30), the cross is 3 and the dot
            // 30, so the angle is about 0.1 and the steering about -0.2. From half a radian on,
            // the steering is at full lock.
            const float left = std::atan2(fwd.x * to.y - fwd.y * to.x, fwd.x * to.x + fwd.y * to.y);
            input->addAxisInput(r->pad, "Steering", std::clamp(-left * 2.0f, -1.0f, 1.0f));
            input->addAxisInput(r->pad, "Throttle", 1.0f);
        }
    }
    // One frame in the program's phase order around `tickGame`.
    template <typename Tick>
    void frame(Tick&& tickGame) {
        // The order matters: steering is written before input is read, physics results are synced
        // before the game looks at them, and the AI decides before the boats tick. Physics is
        // kicked last, with the forces of this frame, and the next frame collects it.
        steerHumans();
        input->tick(kFrame);
        world.dynamics->onSync(kFrame);
        tickGame();
        // Runs after the game's tick, which may have created racers during this very frame, and
        // before the AI and the boats act.
        for (KyAiTestRacer* r : racers) r->sync();
        ai->tick(kFrame);
        // Boats that are out of play stay in the world's list but make no more decisions.
        for (auto& b : world.boats)
            if (b->isInPlay()) b->tickDecision(kFrame);
        world.dynamics->onKick(kFrame);
        sys.advance(kFrame);
        fade->advance(kFrame);
    }

    // Members are destroyed in reverse order, so those declared later may rely on the earlier ones
    // until they are gone. The fake system comes first and outlives them all.
    KyFakeSys sys;
    Content content;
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
    // Declared ahead of the boat, track and AI managers, so the boats it owns are destroyed after
    // those managers.
    KyBoatWorld world;
    KyScopedComponent<KyBoatManager> boatManager;
    KyScopedComponent<KyTrackManager> track;
    KyScopedComponent<KyAiManager> ai;
    KyScopedComponent<KyAiBehaviorFactory> behaviors;
    KyScopedComponent<KyAiBrainFactory> brains;
    KyScopedComponent<KyViewportManager> viewports;
    // Bare pointers in creation order. The games own the racers, so an entry is good only as long
    // as its game keeps that racer.
    std::vector<KyAiTestRacer*> racers;
};
}  // namespace

// Races one human against three opponents until the game reaches "PostGame", then checks the times
// of the eliminations rather than who went out. The outcome on the water may vary, so both a
// beaten and a surviving human are accepted.
TEST_F(AiGameTypesRun, EliminationOfAHumanAgainstThreeAiBoatsToItsResults) {
    constexpr int32_t kPeriod = 20;
    KyProject* level = projects->load("Games/Sample_Race");
    ASSERT_NE(level, nullptr);
    level->initialize();
    KyGameConfig& config = KyGameConfig::current();
    // Three eliminations at 20 s each need 60 s of racing; the high lap count leaves the boats
    // laps to drive for that long.
    config.lapCount = 20;
    config.opponents = {{"Opp1", 0}, {"Opp2", 0}, {"Opp3", 0}};
    std::vector<std::string> out;
    // Declared after the vector its handler captures, so it is destroyed first and can never write
    // to a dead vector.
    KyEventMap listener;
    listener.registerHandler("OnDriverWasEliminated", [&](const KyParams&) { out.push_back("x"); });
    KyEliminationGame game(level, &config);
    game.setEliminationTime(kPeriod);  // short periods keep the run short
    game.load(parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Boat": "Sample", "Driver": "Default"}}]})"));
    ASSERT_EQ(racers.size(), 4u);
    // The load creates the three configured opponents first and the human from the data last,
    // hence index 3.
    KyAiTestRacer* human = racers[3];
    ASSERT_TRUE(human->isHuman());
    game.begin();
    ASSERT_EQ(ai->getInstanceCount(), 3) << "every opponent is driven by the AI manager";
    int frames = 0;
    // The cap of 3000 frames turns a race that never ends into a failure instead of a hang.
    while (!game.getStateMachine().isInState("PostGame") && frames < 30 * 100) {
        frame([&] { game.tick(kFrame); });
        ++frames;
    }
    ASSERT_TRUE(game.getStateMachine().isInState("PostGame")) << frames;
    // The last-placed boat still racing goes out every period of racing.
    std::vector<double> outAt;
    for (KyAiTestRacer* r : racers) {
        EXPECT_GT(r->race.distanceFromStart, 100.0f) << r->getName() << " raced";
        if (r->race.eliminated) outAt.push_back(r->race.raceTime);
    }
    // The times were gathered in creation order; sorted, they line up with the periods: 20, 40 and
    // 60 s, each within a tenth of a second.
    std::sort(outAt.begin(), outAt.end());
    ASSERT_EQ(outAt.size(), out.size());
    ASSERT_GE(outAt.size(), 1u);
    for (size_t i = 0; i < outAt.size(); ++i) EXPECT_NEAR(outAt[i], double(kPeriod) * double(i + 1), 0.1);
    // The event has two endings. If the human goes out, nobody is eliminated later, so the human's
    // time equals the last one. Otherwise all three opponents are out and the human holds place 1.
    if (human->race.eliminated) {
        EXPECT_NEAR(human->race.raceTime, outAt.back(), 1e-6) << "the human's own elimination ended the event";
    } else {
        EXPECT_EQ(out.size(), 3u);
        EXPECT_EQ(human->race.place, 1);
    }
    // The results are read only after one more tick in "PostGame". Their places count from 0,
    // unlike the racer's own place above, where 1 is the winner.
    frame([&] { game.tick(kFrame); });
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i]["Place"].asInt(), i) << "places from 0";
    std::printf("elimination: %zu out, human %s at place %d\n", out.size(),
                human->race.eliminated ? "out" : "standing", int(human->race.place));
    // The game was built on the level, so it ends before the level is released and unloaded.
    game.end();
    level->release();
    projects->unload(level);
}

// Plays the same championship event twice, the second time through a rematch, and then leaves for
// the front end. The mode builds and loads its games itself, so the test only ticks it, broadcasts
// the menu events and looks at state and stored tables.
TEST_F(AiGameTypesRun, SplitScreenChampionshipOfTwoPadsAgainstAiBoatsWithARematch) {
    KyGameConfig& config = KyGameConfig::current();
    config.champName = "SampleChamp";
    config.opponents = {{"Opp1", 1}, {"Opp2", 0}};
    storage->getGameData()["GameData"] = parse(R"({"Boats": [
        {"Properties": {"DriverType": "Human", "Boat": "Sample", "Driver": "Default"}},
        {"Properties": {"DriverType": "Human", "Boat": "Sample", "Driver": "Default"}}]})");
    // The pad list is static and may still hold entries from earlier use in this process, so it is
    // emptied before the mode is entered.
    KySplitScreenGameMode::padList().clear();
    KySplitScreenGameMode mode;
    ASSERT_TRUE(mode.enter());
    EXPECT_EQ(viewports->getViewportCount(), 2);
    std::string next;
    int frames = 0;
    std::vector<int> pointsAfter;
    for (int event = 0; event < 2; ++event) {
        // The racer factory appends to both lists, so they start empty for each event; otherwise
        // the later check for four racers would count the first event's as well.
        racers.clear();
        world.boats.clear();
        bool sawAi = false;
        // A race counts as over only when the mode is in "Run" and its game exists and is in
        // "PostGame". The frame counter is not reset between events, so both share the cap of
        // 12000.
        while (!(mode.getStateMachine().isInState("Run") && mode.getGame() &&
                 mode.getGame()->getStateMachine().isInState("PostGame")) &&
               frames < 30 * 400) {
            frame([&] { next = mode.tick(kFrame); });
            // Remembered across frames because the AI instances need to be seen together only at
            // some moment of the race, not at its end.
            sawAi = sawAi || ai->getInstanceCount() == 2;
            ++frames;
        }
        ASSERT_NE(mode.getGame(), nullptr) << "event " << event;
        ASSERT_TRUE(mode.getGame()->getStateMachine().isInState("PostGame")) << "event " << event;
        EXPECT_TRUE(sawAi) << "both opponents raced under the AI manager";
        EXPECT_EQ(mode.getCurrentEventIndex(), event);
        ASSERT_EQ(racers.size(), 4u);
        int humans = 0;
        std::set<int32_t> pads;
        for (KyAiTestRacer* r : racers) {
            EXPECT_GT(r->race.distanceFromStart, 100.0f) << r->getName() << " raced";
            if (!r->isHuman()) continue;
            ++humans;
            pads.insert(r->pad);
            EXPECT_TRUE(r->race.finished) << r->getName() << " steered round on pad " << r->pad;
        }
        EXPECT_EQ(humans, 2);
        // A set drops duplicates, so two humans on the same pad would leave one entry and fail
        // here.
        EXPECT_EQ(pads, (std::set<int32_t>{0, 1})) << "each human on a pad of its own";
        // A few more frames let the mode act on the finished game before the championship table is
        // read.
        for (int i = 0; i < 5; ++i) frame([&] { next = mode.tick(kFrame); });
        const KyJsonContainer& table = storage->getGameData()["ChampTable"];
        ASSERT_EQ(table.size(), 4);
        int total = 0;
        for (int i = 0; i < 4; ++i) total += table[i]["Points"].asInt();
        pointsAfter.push_back(total);
        events->broadcast(event == 0 ? "OnGameRematch" : "OnEndActionGame", KyParams());
        if (event == 0) {
            // The next round must not begin while the old game still sits in "PostGame", or its
            // waiting loop would end at once with empty lists. Only the mode and the fades are
            // stepped here, so physics and boats stand still.
            for (int i = 0; i < 300 && !mode.getStateMachine().isInState("LoadLevel"); ++i) {
                mode.tick(kFrame);
                fade->advance(kFrame);
            }
            ASSERT_TRUE(mode.getStateMachine().isInState("LoadLevel"));
        }
    }
    EXPECT_EQ(pointsAfter[0], 10 + 8 + 6 + 5);
    // Four racers share 10 + 8 + 6 + 5 = 29 points per event. The rematch adds to the table
    // instead of starting a new one, so the second total is 58.
    EXPECT_EQ(pointsAfter[1], 2 * (10 + 8 + 6 + 5));
    // The mode's tick returns an empty name until it wants to leave. Fades have to advance
    // alongside it, since the frame helper that normally moves them is not used here.
    for (int i = 0; i < 300 && next.empty(); ++i) {
        next = mode.tick(kFrame);
        fade->advance(kFrame);
    }
    EXPECT_EQ(next, "FrontEnd");
    mode.exit();
}
