// Whole races on the sample track from data/ with real boats on flat
// water: seven AI opponents made from the "Opponents" sheet race three laps
// to the finish and the results.
#include "KyReadRest.h"
#include "KyAiTestWorld.h"
#include "KyAiInstance.h"
#include "KyAiTuningVariables.h"
#include "KyAiWaypointEntity.h"
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGameConfig.h"
#include "KyGridPositionEntity.h"
#include "KyInputManager.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KyJsonReader.h"
#include "KyProject.h"
#include "KyParseJson.h"
#include "KyRaceGame.h"
#include "KyTrackTestSupport.h"
#include "KyGameUtil.h"
#include "KyNuisanceBoatEntity.h"
#include "KyNuisanceDriver.h"
#include "KyNuisanceSpawnerEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

namespace {
const std::string kAiRaceData = std::string(KY_SOURCE_DIR) + "/data/";

// A text that does not parse is recorded as a failure with the path and the reader's error, but
// the caller still gets the document as the reader left it. ASSERT cannot be used here, because it
// returns without a value.
KyJsonContainer readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return doc;
}

class AiRace : public ::testing::Test {
protected:
    // The input devices come before the input manager, and the database lines and entity types are
    // in the factory before the level is created. A failed ASSERT leaves SetUp early and skips the
    // test body, but TearDown still runs, so `level` has to be null or valid from the start.
    void SetUp() override {
        keyboard.create()->init();
        pad.create()->init();
        input.create();
        ASSERT_TRUE(input->initFromData(readJson(kAiRaceData + "Data/DBs/InputDB.json"), "Full"));
        entities.create();
        entities->init();
        const KyFastContainerData lines(readJson(kAiRaceData + "Data/DBs/EntityFactoryDB.json"));
        entities->addDatabaseLines(lines.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyAiWaypointEntity>();
        entities->registerType<KyGridPositionEntity>();
        level = new KyProject();
        const KyFastContainerData levelData(readJson(kAiRaceData + "Projects/Games/Sample_Race.kyprj"));
        ASSERT_TRUE(level->createRootEntity(levelData.getRoot(), "Games/Sample_Race", nullptr));
        level->initialize();
        w.installRacerFactory();
        config.lapCount = 3;
        config.eventName = "Sample_Race_Quick";
        for (int i = 1; i <= 7; ++i) config.opponents.push_back({"Opp" + std::to_string(i), float(i % 2)});
    }
    void TearDown() override {
        // Null when SetUp stopped before the level was made. A KyProject is reference counted, so
        // it is given up with removeRef() after release() and not deleted.
        if (level) {
            level->release();
            level->removeRef();
        }
        // The hooks belong to the class and not to an object, so without this they would carry
        // over into the next test of the same process.
        KyEntity::hooks() = {};
    }

    // Declared first, so it is built before the other members and destroyed after them: the input
    // and entity components go while the world still stands.
    KyAiTestWorld w;
    KyScopedComponent<KySdlKeyboard> keyboard;
    KyScopedComponent<KySdlGamePad> pad;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KyEntityFactory> entities;
    KyProject* level = nullptr;
    KyGameConfig config;
};
}  // namespace

TEST_F(AiRace, SevenOpponentsRaceThreeLapsToTheFinish) {
    KyRaceGame game(level, &config);
    game.setConstants(readJson(kAiRaceData + "Data/DBs/ConstantDB.json"));
    game.load(parse("{}"));
    ASSERT_EQ(game.getRacerCount(), 7);
    game.begin();
    ASSERT_TRUE(w.track->isBuilt());
    ASSERT_EQ(w.ai->getInstanceCount(), 7);
    EXPECT_EQ(w.ai->getState(), 2);
    for (int i = 0; i < 7; ++i) {
        const KyAiInstance& a = w.ai->getInstance(i);
        EXPECT_EQ(a.boat->opponentName, "Opp" + std::to_string(i + 1));
        ASSERT_NE(a.tuning, nullptr);
        EXPECT_EQ(a.tuning->brainName, "Default");
        ASSERT_NE(a.brain, nullptr);
        EXPECT_NE(a.sector, nullptr) << "every grid slot lies on the course";
        EXPECT_EQ(a.driver->getPlan().getSector(0), a.sector);
    }

    int frames = 0;
    auto allFinished = [&] {
        for (int i = 0; i < game.getRacerCount(); ++i)
            if (!game.getRacer(i).race.finished) return false;
        return true;
    };
    // 9000 frames are 300 s at 30 frames a second. The cap turns a boat that does not finish into
    // a failure at the ASSERT below and not an endless loop.
    while (!allFinished() && frames < 30 * 300) {
        w.frame(&game);
        ++frames;
        if (frames == 30 * 10) {
            // Ten seconds in: racing, and every boat has left the grid.
            EXPECT_TRUE(w.ai->isRacing());
            for (int i = 0; i < game.getRacerCount(); ++i)
                EXPECT_GT(game.getRacer(i).race.distanceFromStart, 100.0f) << game.getRacer(i).getName();
        }
    }
    ASSERT_TRUE(allFinished()) << "after " << frames << " frames";
    // The last boat can cross the line in a physics step after the game's
    // update of that frame; the game then moves on at its next update.
    for (int extra = 0; extra < 30 && !game.getStateMachine().isInState("PostGame"); ++extra) w.frame(&game);
    EXPECT_TRUE(game.getStateMachine().isInState("PostGame"));
    EXPECT_EQ(w.ai->getInstanceCount(), 0) << "finished boats leave the AI";
    std::set<int32_t> places;
    for (int i = 0; i < game.getRacerCount(); ++i) {
        const KyRaceRecord& r = game.getRacer(i).race;
        // The lap is 0 on the grid and 1 once the line is first crossed, so with a lapCount of 3
        // the finish is the crossing that makes it 4.
        EXPECT_EQ(r.lap, 4);
        EXPECT_FALSE(r.dnf);
        EXPECT_GT(r.raceTime, 60.0);
        places.insert(r.place);
    }
    EXPECT_EQ(places.size(), 7u);
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(results[i]["HasFinished"].asBool());
        EXPECT_EQ(results[i]["Place"].asInt(), i) << "places from 0";
        // Each opponent's row names the opponent it raced as, for the standings.
        if (!results[i]["Player"].asBool()) EXPECT_FALSE(results[i]["Opponent"].asString().empty()) << i;
        if (i > 0) EXPECT_GE(results[i]["TotalTime"].asFloat(), results[i - 1]["TotalTime"].asFloat());
    }
    game.end();
    EXPECT_EQ(w.ai->getState(), 1);
}

TEST_F(AiRace, AHumanSteeredThroughTheInputChannelsRacesTheOpponentsToTheResults) {
    KyRaceGame game(level, &config);
    game.setConstants(readJson(kAiRaceData + "Data/DBs/ConstantDB.json"));
    game.load(parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Boat": "Sample", "Driver": "Default"}}]})"));
    ASSERT_EQ(game.getRacerCount(), 8);
    KyRacer* human = nullptr;
    for (int i = 0; i < game.getRacerCount(); ++i)
        if (game.getRacer(i).isHuman()) human = &game.getRacer(i);
    ASSERT_NE(human, nullptr);
    game.begin();
    ASSERT_EQ(w.ai->getInstanceCount(), 7);
    KyBoatEntity& boat = *human->getBoatEntity();
    int frames = 0;
    // Runs to PostGame and not until each racer has finished: the race is over once the human is
    // home, so slower opponents may still be on the water.
    while (!game.getStateMachine().isInState("PostGame") && frames < 30 * 300) {
        // Aim at the racing line 30 m ahead in the sector the boat is in.
        const KyVector3 p = boat.getModelTransform().getTranslation();
        const KyTrackSector* s = w.track->findSector(p, human->race.lap, -1);
        // On lap 0 the boat starts behind the line, in a sector before the start sector. Past half
        // of it the aim moves on to the start sector; on later laps the answer of findSector() is
        // used as it is.
        if (s && human->race.lap == 0 && s != w.track->getStartSector() && s->getProgress(p) > 0.5f)
            s = w.track->getStartSector();  // behind the line: head for the first sector
        KyVector3 target = s ? s->getClosestLinePoint(p) + s->direction * 30.0f : p;
        const KyVector3 to = target - p;
        const KyVector3 fwd = boat.getModelTransform().getRow(1);
        // The signed angle from the bow to the target, from the cross and dot products, positive
        // to the left. With the bow along (0, 1) and the target towards (-1, 1) both products are
        // 1, so `left` is 0.785; times -2 that is -1.57, held at -1. Full lock is reached from 0.5
        // rad on.
        const float left = std::atan2(fwd.x * to.y - fwd.y * to.x, fwd.x * to.x + fwd.y * to.y);
        input->addAxisInput(0, "Steering", std::clamp(-left * 2.0f, -1.0f, 1.0f));
        input->addAxisInput(0, "Throttle", 1.0f);
        // w.frame() does not tick the input manager, so the axis values just added are processed
        // here, ahead of the boats' decisions in that frame.
        input->tick(KyAiTestWorld::kFrame);
        w.frame(&game);
        ++frames;
    }
    ASSERT_TRUE(game.getStateMachine().isInState("PostGame")) << "lap " << human->race.lap;
    EXPECT_TRUE(human->race.finished);
    EXPECT_EQ(human->race.lap, 4);
    EXPECT_FALSE(w.ai->isRacing()) << "the race ended with the only racer";
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 8);
    int ahead = 0;
    for (int i = 0; i < 8; ++i) {
        // The loop stops at the human's row, so `ahead` is both the number of opponents before it
        // and its index. Rows after it are not checked for HasFinished, as the race can end before
        // those boats arrive.
        if (results[i]["Player"].asBool()) break;
        ++ahead;
        EXPECT_TRUE(results[i]["HasFinished"].asBool()) << "an opponent ahead of the human has finished";
    }
    EXPECT_LT(ahead, 8);
    EXPECT_EQ(results[ahead]["Name"].asString(), "PlacedBoat01");
    EXPECT_NEAR(results[ahead]["TotalTime"].asFloat(), float(human->race.raceTime), 1e-3f);
    game.end();
}

TEST_F(AiRace, APoliceBoatSpawnedMidRaceChasesTheLeaderSwipesAndRetires) {
    KyScopedComponent<KyGameUtil> util;
    util.create()->init();
    // The driver registry is static and outlives the test, so the last line of the test takes the
    // entry out again.
    KyNuisanceDriver::registerDriverType();
    KyRaceGame game(level, &config);
    game.setConstants(readJson(kAiRaceData + "Data/DBs/ConstantDB.json"));
    game.load(parse("{}"));
    game.begin();
    for (int i = 0; i < 30 * 30; ++i) w.frame(&game);
    ASSERT_TRUE(w.ai->isRacing());
    KyRacer* leader = &game.getRacer(0);
    for (int i = 0; i < game.getRacerCount(); ++i)
        if (game.getRacer(i).race.distanceFromStart > leader->race.distanceFromStart) leader = &game.getRacer(i);
    KyBoatEntity* leaderBoat = leader->getBoatEntity();
    ASSERT_NE(leaderBoat, nullptr);

    // The spawner stands 40 m behind the leader, facing its way.
    const KyMatrix m = leaderBoat->getModelTransform();
    // The height is taken out of the bow direction and the rest brought back to length 1, so the
    // spawner stands level and a full 40 m behind even when the leader's bow is pitched.
    KyVector3 forward = m.getRow(1);
    forward.z = 0.0f;
    forward.normalize();
    KyNuisanceSpawnerEntity spawner;
    spawner.setName("Police");
    spawner.getTransform()->setWorldTransform(kyFacing(m.getTranslation() - forward * 40.0f, forward), false);
    spawner.finishLoad(nullptr, 0x811c9dc5u);
    spawner.statLevel = 1.0f;
    spawner.initialSpeed = 40.0f;
    spawner.despawnDelay = 2.0f;
    ASSERT_TRUE(spawner.createBoat());
    KyNuisanceBoatEntity* police = spawner.getBoat();
    // The spawner's boat does not come through makeBoat(), so it is given the world's water mesh
    // here.
    police->getHull().useFluidsMesh(w.world.mesh);
    spawner.spawn(leaderBoat);
    ASSERT_TRUE(police->isInPlay());
    auto& driver = static_cast<KyNuisanceDriver&>(*police->getDriver());
    EXPECT_EQ(driver.getTargetRacer(), leader);
    EXPECT_EQ(police->race.lap, leader->race.lap);

    // Handed to w.frame() as its decision step: the police boat is not in world.boats, so the
    // frame would not tick it otherwise. It runs after the racers' decisions and before the
    // physics kick. The spawner is ticked even when the boat is out of play.
    const auto policeTick = [&] {
        if (police->isInPlay()) police->tickDecision(KyAiTestWorld::kFrame);
        spawner.tick(KyAiTestWorld::kFrame);
    };
    float closest = 1e9f;
    int swipeFrame = -1;
    for (int i = 0; i < 30 * 40 && swipeFrame < 0 && police->isInPlay(); ++i) {
        w.frame(&game, policeTick);
        if (driver.getTargetRacer() == leader)
            closest = std::min(closest, (police->getModelTransform().getTranslation() -
                                         leaderBoat->getModelTransform().getTranslation()).length());
        if (driver.getSwipeTimer() > 0.0f) swipeFrame = i;
    }
    EXPECT_LT(closest, 10.0f) << "the police caught up with the leader";
    EXPECT_GE(swipeFrame, 0) << "and swiped at it";
    EXPECT_GT(driver.distanceFromStart, 0.0f) << "the police boat keeps its own progress";

    spawner.giveUp(nullptr);
    EXPECT_TRUE(spawner.isRetiring() || !police->isInPlay());
    int frames = 0;
    // The despawn delay of 2 s is 60 frames; the cap of 300 leaves room for the removal and still
    // ends the loop.
    while (police->isInPlay() && frames < 30 * 10) {
        w.frame(&game, policeTick);
        ++frames;
    }
    EXPECT_FALSE(police->isInPlay()) << "removed after retiring with no camera near";
    KyBoatEntity::registerDriverType("Nuisance", nullptr);
}
