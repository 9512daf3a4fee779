// A time challenge on the sample track against the local leaderboard and
// title storage, played headless twice: the first run races alone, uploads
// its recording and submits its time; the second downloads that recording
// and races a little slower against the ghost, which is invisible beside
// the player at the start and shows once it has pulled away.
#include "KyBoatManager.h"
#include "KyBoatWorld.h"
#include "KyChallengeGame.h"
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyFastContainerData.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGameServicesManager.h"
#include "KyGhostBoatEntity.h"
#include "KyGhostRecorder.h"
#include "KyGridPositionEntity.h"
#include "KyJsonReader.h"
#include "KyLeaderboardManager.h"
#include "KyProject.h"
#include "KyStorageManager.h"
#include "KyTitleStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 30.0f;
const std::string kData = std::string(KY_SOURCE_DIR) + "/data/";

KyJsonContainer readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path;
    return doc;
}

class SampleServices final : public KyGameServicesManager {
public:
    static SampleServices* create() { return new SampleServices(); }
    const char* getComponentName() const override { return "SampleServices"; }
    void resetInstance() override { clearInstance(); }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string&) override {}
};

// Follows the racing line at a fixed speed while enabled.
class LineRacer final : public KyTestRacer {
public:
    explicit LineRacer(float speed) : KyTestRacer("PlacedBoat01"), m_speed(speed) {}
    void drive(float dt) {
        const KyTrackManager* track = KyTrackManager::instance();
        if (race.disableCount > 0 || !track || !track->isBuilt()) return;
        const KyTrackSector* s = getCurrentSector();
        const KyVector3 target = s ? s->endLinePoint : track->getStartSector()->endLinePoint;
        KyVector3 to = target - position();
        to.z = 0.0f;
        if (to.length() < 1e-3f) return;
        const KyVector3 forward = to.normalized();
        setWorldTransform(kyFacing(position() + forward * (m_speed * dt), forward));
    }

private:
    float m_speed;
};

KyBoatEntity* g_sampleBoat = nullptr;
KyBoatEntity* sampleBoatOf(KyRacer&) { return g_sampleBoat; }

class SampleChallengeRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/kysamplechallengeXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        storage.create();
        services.create()->setSignedIn("2002", "Pilot");
        titles.create()->init(root + "Titles/");
        boards.create()->init(root + "Leaderboards.json");
        boats.create()->init();
        track.create()->init();
        factory.create();
        factory->init();
        const KyFastContainerData lines(readJson(kData + "Data/DBs/EntityFactoryDB.json"));
        factory->addDatabaseLines(lines.getRoot());
        factory->registerType<KyContainerEntity>();
        factory->registerType<KyAiWaypointEntity>();
        factory->registerType<KyGridPositionEntity>();
        g_sampleBoat = &world.addBoat({0.0f, 0.0f, 0.5f});
        KyChallengeGame::hooks().getBoat = &sampleBoatOf;
    }
    void TearDown() override {
        KyChallengeGame::hooks().getBoat = nullptr;
        KyBaseGame::setRacerFactory(nullptr);
        KyEntity::hooks() = {};
        g_sampleBoat = nullptr;
        fs::remove_all(root);
    }

    struct Run {
        bool hadGhost = false;
        float minAlpha = 2.0f, maxAlpha = -1.0f;
        double time = 0.0;
        std::string endState;
    };

    // Each run loads the level afresh, as the action mode does.
    Run race(float speed) {
        Run run;
        KyProject* level = new KyProject();
        const KyFastContainerData levelData(readJson(kData + "Projects/Games/Sample_Race.kyprj"));
        EXPECT_TRUE(level->createRootEntity(levelData.getRoot(), "Games/Sample_Race", nullptr));
        level->initialize();
        LineRacer* racer = nullptr;
        KyBaseGame::setRacerFactory([&](const std::string&, const KyJsonContainer&) -> std::unique_ptr<KyRacer> {
            auto r = std::make_unique<LineRacer>(speed);
            racer = r.get();
            return r;
        });
        KyGameConfig config;
        config.lapCount = 1;
        config.trackName = "Sample";
        config.gameType = "Challenge";
        KyChallengeGame game(level, &config);
        game.setConstants(readJson(kData + "Data/DBs/ConstantDB.json"));
        game.load(parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Driver": "Default"}}]})"));
        EXPECT_NE(racer, nullptr);
        game.begin();
        EXPECT_TRUE(track->isBuilt());
        for (int frame = 0; frame < 30 * 300 && !game.getStateMachine().isInState("PostGame") &&
                            !game.getStateMachine().isInState("Exit");
             ++frame) {
            titles->tick(kFrame);
            boards->tick(kFrame);
            racer->drive(kFrame);
            g_sampleBoat->setModelTransform(racer->getWorldTransform());
            game.tick(kFrame);
            if (KyGhostRecorder* recorder = game.getRecorder(); recorder && recorder->isRecording())
                recorder->tick(kFrame);
            const KyChallengeGame::Participant& self = game.getParticipants().empty()
                                                           ? KyChallengeGame::Participant()
                                                           : game.getParticipants()[0];
            if (self.ghost && self.ghost->isPlaying()) {
                run.hadGhost = true;
                self.ghost->tickBuild(kFrame);
                run.minAlpha = std::min(run.minAlpha, self.ghost->getAlpha());
                run.maxAlpha = std::max(run.maxAlpha, self.ghost->getAlpha());
            }
        }
        run.time = racer->race.raceTime;
        run.endState = game.getStateMachine().getCurrentState()->name;
        game.end();
        level->release();
        level->removeRef();
        return run;
    }

    KyFrameManagers frames;
    KyBoatWorld world;
    std::string root;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<SampleServices> services;
    KyScopedComponent<KyTitleStorageManager> titles;
    KyScopedComponent<KyLeaderboardManager> boards;
    KyScopedComponent<KyBoatManager> boats;
    KyScopedComponent<KyTrackManager> track;
    KyScopedComponent<KyEntityFactory> factory;
};
}  // namespace

TEST_F(SampleChallengeRun, FirstRunUploadsAndTheSecondRacesTheFadingGhost) {
    const Run first = race(30.0f);
    EXPECT_EQ(first.endState, "PostGame");
    EXPECT_FALSE(first.hadGhost);
    EXPECT_GT(first.time, 10.0);
    const std::string ghost = root + "Titles/2002/ghost/Sample";
    ASSERT_TRUE(fs::exists(ghost));
    const auto uploaded = fs::last_write_time(ghost);
    auto query = boards->createQuery("VR_Sample");
    boards->tick(0.0f);
    ASSERT_EQ(query->getResults().size(), 1u);
    EXPECT_EQ(query->getResults()[0].gamerTag, "Pilot");
    EXPECT_NEAR(query->getResults()[0].value, first.time, 1e-3);

    const Run second = race(27.0f);
    EXPECT_EQ(second.endState, "PostGame");
    EXPECT_TRUE(second.hadGhost);
    EXPECT_GT(second.time, first.time);
    EXPECT_FLOAT_EQ(second.minAlpha, 0.0f);  // beside the player: invisible
    EXPECT_FLOAT_EQ(second.maxAlpha, 1.0f);  // pulled away: fully shown
    EXPECT_EQ(fs::last_write_time(ghost), uploaded);  // slower: not uploaded again
}
