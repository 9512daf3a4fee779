// The sample race level from data/, played headless for three laps: the
// project builds through the entity factory, its waypoints and grid slots
// register as the level initialises, a race game begins with one placed
// boat, and a stand-in boat steered through the input manager's injected
// "Throttle" and "Steering" channels goes round until the results are in.
// (The stand-in moves kinematically until the boat entity exists.)
// The level's start lights, run by the same game: lamp props coloured by
// the script that the pre-game state and the start-light steps fire.
#include "KyReadRest.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyBoatManager.h"
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFastContainerData.h"
#include "KyGameConfig.h"
#include "KyGridPositionEntity.h"
#include "KyInputManager.h"
#include "KyJsonReader.h"
#include "KyLensWaterEmitterEntity.h"
#include "KyLensWaterManagerImpl.h"
#include "KyProject.h"
#include "KyPropEntity.h"
#include "KyRaceGame.h"
#include "KySdlGamePad.h"
#include "KySdlKeyboard.h"
#include "KySetPropColorEntity.h"
#include "KyStartLightsEntity.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr float kSampleRaceRunFrame = 1.0f / 30.0f;
const std::string kSampleRaceRunData = std::string(KY_SOURCE_DIR) + "/data/";

KyJsonContainer sampleRaceRunReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return doc;
}

// Drives like a boat on rails of its own: the input channels set its
// throttle (up to 30 m/s) and steering (positive turns right, 1.5 rad/s at
// full lock); while disabled it holds still.
class SteeredRacer final : public KyTestRacer {
public:
    SteeredRacer() : KyTestRacer("PlacedBoat01") {}
    void drive(float dt) {
        KyInputManager* input = KyInputManager::instance();
        if (race.disableCount > 0 || !input) return;
        const float throttle = std::clamp(input->getAxisValue(0, "Throttle"), 0.0f, 1.0f);
        const float steering = std::clamp(input->getAxisValue(0, "Steering"), -1.0f, 1.0f);
        KyMatrix m = getWorldTransform();
        const KyVector3 y = m.getRow(1);
        const float heading = std::atan2(-y.x, y.y) - steering * 1.5f * dt;
        const KyVector3 forward{-std::sin(heading), std::cos(heading), 0.0f};
        KyMatrix next = kyFacing(m.getTranslation() + forward * (throttle * 30.0f * dt), forward);
        setWorldTransform(next);
    }
};

class SampleRaceRun : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        stats.create()->init();
        keyboard.create()->init();
        pad.create()->init();
        input.create();
        ASSERT_TRUE(input->initFromData(sampleRaceRunReadJson(kSampleRaceRunData + "Data/DBs/InputDB.json"), "Full"));
        boats.create()->init();
        track.create()->init();
        factory.create();
        factory->init();
        const KyFastContainerData lines(sampleRaceRunReadJson(kSampleRaceRunData + "Data/DBs/EntityFactoryDB.json"));
        factory->addDatabaseLines(lines.getRoot());
        factory->registerType<KyContainerEntity>();
        factory->registerType<KyAiWaypointEntity>();
        factory->registerType<KyGridPositionEntity>();
    }
    void TearDown() override {
        KyBaseGame::setRacerFactory(nullptr);
        KyEntity::hooks() = {};
    }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyStatsManager> stats;
    KyScopedComponent<KySdlKeyboard> keyboard;
    KyScopedComponent<KySdlGamePad> pad;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KyBoatManager> boats;
    KyScopedComponent<KyTrackManager> track;
    KyScopedComponent<KyEntityFactory> factory;
};
}  // namespace

TEST_F(SampleRaceRun, ThreeLapsRoundTheSampleTrackEndInResults) {
    KyProject* level = new KyProject();
    const KyFastContainerData levelData(sampleRaceRunReadJson(kSampleRaceRunData + "Projects/Games/Sample_Race.kyprj"));
    ASSERT_TRUE(level->createRootEntity(levelData.getRoot(), "Games/Sample_Race", nullptr));
    level->initialize();
    ASSERT_EQ(boats->getGridPositions().size(), 8u);
    EXPECT_EQ(boats->getGridPositions()[0]->getName(), "Grid01");

    SteeredRacer* boat = nullptr;
    KyBaseGame::setRacerFactory([&](const std::string& name, const KyJsonContainer& data) -> std::unique_ptr<KyRacer> {
        EXPECT_EQ(std::string(data["Properties"]["DriverType"].asCString()), "Human");
        auto r = std::make_unique<SteeredRacer>();
        EXPECT_EQ(name, r->getName());
        boat = r.get();
        return r;
    });
    KyGameConfig config;
    config.lapCount = 3;
    config.eventName = "Sample_Race_Quick";
    std::vector<std::string> lights;
    KyEventMap listener;
    listener.registerHandler("OnStartLightSequence",
                             [&](const KyParams& p) { lights.push_back(KyParams::KyAccessor(p).getString()); });

    KyRaceGame game(level, &config);
    game.setConstants(sampleRaceRunReadJson(kSampleRaceRunData + "Data/DBs/ConstantDB.json"));
    const KyJsonContainer event = parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Driver": "Default"}}]})");
    game.load(event);
    ASSERT_NE(boat, nullptr);
    EXPECT_TRUE(boat->race.solo);
    game.begin();
    ASSERT_TRUE(track->isBuilt());
    EXPECT_EQ(track->getSectorCount(), 12 * 3 + 1);
    EXPECT_NEAR(boat->position().y, -8.0f, 1e-3f);  // on the first grid slot

    int frames = 0;
    double lightsOutAt = -1;
    while (!game.getStateMachine().isInState("PostGame") && frames < 30 * 200) {
        // Aim at the racing line one gate ahead of the sector the boat is in.
        const KyTrackSector* s = boat->getCurrentSector();
        const KyVector3 target = s ? s->endLinePoint : track->getStartSector()->endLinePoint;
        const KyVector3 to = target - boat->position();
        const KyVector3 fwd = boat->getWorldTransform().getRow(1);
        const float left = std::atan2(fwd.x * to.y - fwd.y * to.x, fwd.x * to.x + fwd.y * to.y);
        input->addAxisInput(0, "Steering", std::clamp(-left * 2.0f, -1.0f, 1.0f));
        input->addAxisInput(0, "Throttle", 1.0f);
        input->tick(kSampleRaceRunFrame);
        boat->drive(kSampleRaceRunFrame);
        game.tick(kSampleRaceRunFrame);
        if (lightsOutAt < 0 && game.areLightsOut()) lightsOutAt = frames * kSampleRaceRunFrame;
        ++frames;
    }
    ASSERT_TRUE(game.getStateMachine().isInState("PostGame")) << "lap " << boat->race.lap;
    EXPECT_EQ(lights, (std::vector<std::string>{"BoostStartActive", "BoostStartAllowed", "Start"}));
    EXPECT_NEAR(lightsOutAt, 3.0, 0.2);
    EXPECT_TRUE(boat->race.finished);
    EXPECT_EQ(boat->race.lap, 4);
    EXPECT_LT(boat->race.bestLapTime, float(boat->race.raceTime) / 2.0f);
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0]["Name"].asString(), "PlacedBoat01");
    EXPECT_TRUE(results[0]["HasFinished"].asBool());
    EXPECT_NEAR(results[0]["TotalTime"].asFloat(), float(boat->race.raceTime), 1e-4f);
    EXPECT_GT(boat->race.raceTime, 60.0);
    const KyJsonContainer& user = storage->getUserData();
    EXPECT_EQ(user["Stats"]["Events"]["Sample_Race_Quick"]["Place"].asInt(), 1);
    EXPECT_NEAR(user["Stats"]["TotalTime"].asFloat(), float(boat->race.raceTime), 1e-3f) << "the race's totals";

    game.end();
    EXPECT_FALSE(track->isBuilt());
    level->release();
    EXPECT_TRUE(boats->getGridPositions().empty());
    level->removeRef();
}

namespace {
// The level's start-light node is built from the ConstantDB of data/.
KyJsonContainer& sampleConstants() {
    static KyJsonContainer constants;
    return constants;
}

// 'R' red, 'G' green, '-' dark (the lamp's colour is neither).
char lampState(const KyEntity* lamp) {
    const KyColor c = static_cast<const KyPropEntity*>(lamp)->getModel()->color;
    if (c.r > 200 && c.g < 80 && c.b < 80) return 'R';
    if (c.g > 200 && c.r < 80 && c.b < 80) return 'G';
    return '-';
}
}  // namespace

TEST_F(SampleRaceRun, TheStartLampsTurnRedOneByOneThenAllGreenAtTheStart) {
    sampleConstants() = sampleRaceRunReadJson(kSampleRaceRunData + "Data/DBs/ConstantDB.json");
    factory->registerType<KyPropEntity>();
    factory->registerType<KySetPropColorEntity>();
    factory->registerType<KyOnPreGameEnterEntity>();
    factory->registerCreateFunction("KyStartLightsEntity",
                                    [](const char*) -> KyEntity* { return new KyStartLightsEntity(sampleConstants()); });
    for (const char* name : {"Sample_Race", "Sample_Slalom"}) {
        SCOPED_TRACE(name);
        KyProject* level = new KyProject();
        const KyFastContainerData levelData(sampleRaceRunReadJson(kSampleRaceRunData + "Projects/Games/" + name + ".kyprj"));
        ASSERT_TRUE(level->createRootEntity(levelData.getRoot(), std::string("Games/") + name, nullptr));
        level->initialize();
        std::vector<const KyEntity*> lamps;
        for (const char* lamp : {"Root/StartLights/Lamp1", "Root/StartLights/Lamp2", "Root/StartLights/Lamp3"}) {
            lamps.push_back(level->getRootEntity()->findEntity(lamp));
            ASSERT_NE(lamps.back(), nullptr) << lamp;
            ASSERT_EQ(lamps.back()->getTypeRecord(), &KyPropEntity::kTypeRecord);
        }
        auto states = [&] {
            std::string s;
            for (const KyEntity* lamp : lamps) s += lampState(lamp);
            return s;
        };
        EXPECT_EQ(states(), "---") << "dark before the game";

        KyBaseGame::setRacerFactory([](const std::string&, const KyJsonContainer&) -> std::unique_ptr<KyRacer> {
            return std::make_unique<SteeredRacer>();
        });
        KyGameConfig config;
        config.lapCount = 1;
        KyRaceGame game(level, &config);
        game.setConstants(sampleConstants());
        const KyJsonContainer event = parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Driver": "Default"}}]})");
        game.load(event);
        // Each change of the lamps with the step that came with it.
        std::vector<std::string> seen;
        std::string step;
        KyEventMap listener;
        listener.registerHandler("OnStartLightSequence",
                                 [&](const KyParams& p) { step = KyParams::KyAccessor(p).getString(); });
        game.begin();
        std::string last = states();
        for (int frame = 0; frame < 30 * 5 && !game.areLightsOut(); ++frame) {
            game.tick(kSampleRaceRunFrame);
            if (states() != last) seen.push_back((step.empty() ? "PreGame" : step) + " " + (last = states()));
        }
        ASSERT_TRUE(game.areLightsOut());
        EXPECT_EQ(seen, (std::vector<std::string>{"PreGame R--", "BoostStartActive RR-", "BoostStartAllowed RRR",
                                                  "Start GGG"}));
        game.end();
        level->release();
        level->removeRef();
    }
}

// The spray curtain across the course a little after the line: loading the
// level registers its lens-water emitter, which rains on a camera passing
// under it on the racing line and not on one behind the grid; releasing the
// level takes it away again.
TEST_F(SampleRaceRun, TheSprayCurtainRainsOnACameraUnderItUntilTheLevelGoes) {
    KyScopedComponent<KyLensWaterManager> lens(std::in_place);
    auto& impl = static_cast<KyLensWaterManagerImpl&>(*lens.get());
    factory->registerType<KyLensWaterEmitterEntity>();
    KyProject* level = new KyProject();
    const KyFastContainerData levelData(sampleRaceRunReadJson(kSampleRaceRunData + "Projects/Games/Sample_Race.kyprj"));
    ASSERT_TRUE(level->createRootEntity(levelData.getRoot(), "Games/Sample_Race", nullptr));
    level->initialize();
    ASSERT_EQ(impl.getEmitterCount(), 1);
    const auto* drops = dynamic_cast<const KyLensWaterEmitterEntity*>(
        level->getRootEntity()->findEntity("Root/Effects/SprayDrops"));
    ASSERT_NE(drops, nullptr);
    // The racing line's circle of 150 m, 60 degrees round from the line.
    const float a = 60.0f * 3.14159265f / 180.0f;
    EXPECT_GT(drops->getDropsPerSecond(KyVector3(150.0f * std::cos(a), 150.0f * std::sin(a), 3.0f)), 0.0f);
    EXPECT_EQ(drops->getDropsPerSecond(KyVector3(156.0f, -40.0f, 3.0f)), 0.0f) << "behind the grid";
    level->release();
    EXPECT_EQ(impl.getEmitterCount(), 0);
    level->removeRef();
}
