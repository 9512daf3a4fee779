// The time challenge against the local leaderboard and title storage: the
// first run races alone and uploads, the second downloads the run and
// races against it, slower, cut-off and failed runs, the participant
// limit, and the clock standing still while downloading.
#include "KyBoatWorld.h"
#include "KyChallengeGame.h"
#include "KyEventManager.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGhostBoatEntity.h"
#include "KyGhostRecorder.h"
#include "KyLeaderboardManager.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyTestGameServices.h"
#include "KyTitleStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 30.0f;

KyBoatEntity* g_challengeBoat = nullptr;
KyBoatEntity* challengeTestBoat(KyRacer&) { return g_challengeBoat; }

class ChallengeGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/kychallengeXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        storage.create();
        services.create()->setSignedIn("1001", "Me");
        titles.create()->init(root + "Titles/");
        boards.create()->init(root + "Boards.json");
        config.trackName = "Sample";
        g_challengeBoat = &world.addBoat({0.0f, 0.0f, 0.5f});
        KyChallengeGame::hooks().getBoat = &challengeTestBoat;
    }
    void TearDown() override {
        game.reset();
        KyChallengeGame::hooks().getBoat = nullptr;
        g_challengeBoat = nullptr;
        fs::remove_all(root);
    }

    void newGame() {
        game = std::make_unique<KyChallengeGame>(nullptr, &config);
        auto racer = std::make_unique<KyTestRacer>("PlacedBoat01", true);
        player = racer.get();
        game->addRacer(std::move(racer));
        game->setConstants(parse(R"({"StartLightSequence": [{"Time": 0.1, "Event": "Start"}],
                                     "Games": {"Challenge": {"GhostBoat": {"NearFadeDist": 5, "FarFadeDist": 15}}}})"));
        game->begin();
    }
    // One frame: the network answers, then the rules run.
    void frame() {
        titles->tick(kFrame);
        boards->tick(kFrame);
        game->tick(kFrame);
    }
    void runUntil(const char* state, int frames = 300) {
        for (int i = 0; i < frames && !game->getStateMachine().isInState(state); ++i) frame();
        ASSERT_TRUE(game->getStateMachine().isInState(state)) << state;
    }
    void finish(double time, bool dnf = false) {
        player->race.finished = true;
        player->race.raceTime = time;
        player->race.dnf = dnf;
    }
    // A whole run finishing in `time` after `recorded` seconds of recording.
    void race(double time, float recorded = 2.0f, bool dnf = false) {
        newGame();
        runUntil("Game");
        ASSERT_NE(game->getRecorder(), nullptr);
        for (float t = 0.0f; t < recorded; t += 0.1f) game->getRecorder()->tick(0.1f);
        finish(time, dnf);
        runUntil("PostGame");
    }
    std::string ghostPath(const std::string& owner) const { return root + "Titles/" + owner + "/ghost/Sample"; }
    int32_t pauses() const { return frames.tm->getPauseRequestCount(); }

    KyFrameManagers frames;
    KyBoatWorld world;
    std::string root;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyTestGameServices> services;
    KyScopedComponent<KyTitleStorageManager> titles;
    KyScopedComponent<KyLeaderboardManager> boards;
    KyGameConfig config;
    std::unique_ptr<KyChallengeGame> game;
    KyTestRacer* player = nullptr;
};
}  // namespace

TEST_F(ChallengeGameTest, FirstRunUploadsThenTheSecondRacesAgainstIt) {
    newGame();
    EXPECT_EQ(game->getLeaderboardName(), "VR_Sample");
    EXPECT_EQ(game->getGhostFileName(), "ghost/Sample");
    EXPECT_TRUE(game->getStateMachine().isInState("GetLeaderboard"));
    EXPECT_EQ(pauses(), 1);
    runUntil("LoadGhosts");
    EXPECT_EQ(pauses(), 1);  // the clock stands still while the runs download
    EXPECT_EQ(player->race.disableCount, 1);
    runUntil("PreGame");
    EXPECT_EQ(pauses(), 0);
    ASSERT_EQ(game->getParticipants().size(), 1u);
    EXPECT_FALSE(game->getParticipants()[0].hasGhost);
    EXPECT_EQ(storage->getGameData()["ChallengeParticipants"]["Info"].asString(), "Challenge_NoOneRanked");
    runUntil("Game");
    for (int i = 0; i < 30; ++i) game->getRecorder()->tick(0.1f);
    finish(42.0);
    runUntil("SaveGhost", 2);
    runUntil("PostGame");
    ASSERT_TRUE(fs::exists(ghostPath("1001")));

    // The second run finds the run and the time.
    const auto mtime = fs::last_write_time(ghostPath("1001"));
    newGame();
    runUntil("PreGame");
    const KyChallengeGame::Participant& self = game->getParticipants()[0];
    ASSERT_TRUE(self.hasGhost);
    EXPECT_EQ(self.ghost->getName(), "GhostBoat0");
    EXPECT_EQ(self.ghost->getDisplayName(), "Me");
    EXPECT_FLOAT_EQ(self.ghost->getFarFadeDistance(), 15.0f);
    const KyJsonContainer& table = storage->getGameData()["ChallengeParticipants"]["Table"];
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0]["GamerTag"].asString(), "Me");
    EXPECT_NEAR(table[0]["Time"].asFloat(), 3.0f, 1e-3f);
    runUntil("Game");
    EXPECT_TRUE(self.ghost->isPlaying());
    // Slower than the stored run: submitted, not uploaded.
    finish(50.0);
    runUntil("SubmitScore", 2);
    runUntil("PostGame");
    EXPECT_EQ(fs::last_write_time(ghostPath("1001")), mtime);
    auto query = boards->createQuery("VR_Sample");
    boards->tick(0.0f);
    ASSERT_EQ(query->getResults().size(), 1u);
    EXPECT_FLOAT_EQ(query->getResults()[0].value, 42.0f);  // the better time stays
    game->end();
    EXPECT_FALSE(storage->getGameData().hasMember("ChallengeParticipants"));
}

TEST_F(ChallengeGameTest, ACutOffRunSubmitsAndUploadsNothing) {
    race(10.0, 2.0f, true);
    EXPECT_FALSE(fs::exists(ghostPath("1001")));
    auto query = boards->createQuery("VR_Sample");
    boards->tick(0.0f);
    EXPECT_TRUE(query->getResults().empty());
}

TEST_F(ChallengeGameTest, TakesAtMostThreeOtherPlayersAndDiscardsEmptyRuns) {
    for (int i = 0; i < 5; ++i)
        boards->submitScoreFor("VR_Sample", "p" + std::to_string(i), "P" + std::to_string(i), 30.0f + float(i));
    boards->submitScoreFor("VR_Sample", "1001", "Me", 29.0f);
    // p0 holds an empty run, p1 a damaged one, p2 a real one.
    fs::create_directories(root + "Titles/p0/ghost");
    fs::create_directories(root + "Titles/p1/ghost");
    fs::create_directories(root + "Titles/p2/ghost");
    std::ofstream(ghostPath("p0"), std::ios::binary) << std::string("\x02\x00", 2);
    std::ofstream(ghostPath("p1"), std::ios::binary) << std::string("\x02Sample", 7);
    {
        KyGhostRecorder recorder(g_challengeBoat);
        recorder.start(300.0f, 0.0f);
        recorder.tick(1.5f);
        recorder.stop();
        KyArray<uint8_t> blob;
        recorder.saveBlob(blob);
        std::ofstream(ghostPath("p2"), std::ios::binary).write(reinterpret_cast<const char*>(blob.data()), blob.size());
    }
    newGame();
    runUntil("PreGame");
    const auto& p = game->getParticipants();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].gamerId, "1001");
    EXPECT_EQ(p[1].gamerId, "p0");
    EXPECT_EQ(p[3].gamerId, "p2");
    EXPECT_FALSE(p[1].hasGhost);
    EXPECT_FALSE(p[2].hasGhost);
    EXPECT_TRUE(p[3].hasGhost);
    EXPECT_EQ(p[3].ghost->getName(), "GhostBoat3");
    // No own run yet: any finish improves.
    runUntil("Game");
    finish(100.0);
    runUntil("SaveGhost", 2);
}

TEST_F(ChallengeGameTest, NoConnectionEndsInTheErrorBox) {
    boards->setOffline(true);
    newGame();
    runUntil("Exit");
    EXPECT_EQ(game->getErrorText(), "Challenge_NotConnected");
    EXPECT_EQ(game->getMessageBody(), "Challenge_NotConnected");
    EXPECT_EQ(storage->getGameData()["InitialScreenStack"].asString(), "Challenge");
    EXPECT_EQ(pauses(), 0);

    // The own run failing to download is an error as well.
    boards->setOffline(false);
    titles->setOffline(true);
    newGame();
    runUntil("Exit");
    EXPECT_EQ(game->getErrorText(), "Challenge_NotConnected");
}

TEST_F(ChallengeGameTest, LosingTheSignInBeforeTheStartEndsTheGame) {
    newGame();
    runUntil("PreGame");
    services.reset();  // the player is gone
    runUntil("Exit", 3);
    EXPECT_EQ(game->getMessageHeading(), "Signout_Heading");
    EXPECT_EQ(storage->getGameData()["InitialScreenStack"].asString(), "Main Menu");
}
