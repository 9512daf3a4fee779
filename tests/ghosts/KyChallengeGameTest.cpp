// The time challenge against the loopback web service: the first run races
// alone and uploads, the second downloads the run and races against it,
// slower, cut-off and failed runs, the participant limit, the clock standing
// still while downloading, and the ghostless run without an address.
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
#include "KyGenericTitleStorageManager.h"
#include "KyTestWebService.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
// The step for all three ticks in frame(); the 300 frames runUntil allows by default are 10 s of
// it.
constexpr float kFrame = 1.0f / 30.0f;

// Carries the boat to the getBoat hook, which is a plain function pointer without access to the
// fixture.
KyBoatEntity* g_challengeBoat = nullptr;
KyBoatEntity* challengeTestBoat(KyRacer&) { return g_challengeBoat; }

class ChallengeGameTest : public ::testing::Test {
protected:
    // Signs in player 1001 as "Me" on the track "Sample". The service's files and scores, the
    // participants and the names checked in the tests all follow from these values.
    void SetUp() override {
        std::string pattern = "/tmp/kychallengeXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        storage.create();
        services.create()->setSignedIn("1001", "Me");
        titles.create()->init();
        boards.create()->init();
        config.trackName = "Sample";
        g_challengeBoat = &world.addBoat({0.0f, 0.0f, 0.5f});
        KyChallengeGame::hooks().getBoat = &challengeTestBoat;
    }
    void TearDown() override {
        // The game must go before its hook and boat are cleared. The managers are left to their
        // members, which are destroyed afterwards in reverse order of declaration.
        game.reset();
        KyChallengeGame::hooks().getBoat = nullptr;
        g_challengeBoat = nullptr;
        fs::remove_all(root);
    }

    // Can be called again within a test: the new game is built before the assignment destroys the
    // old one. The web service is not reset, so the next game finds what the last one uploaded.
    void newGame() {
        game = std::make_unique<KyChallengeGame>(nullptr, &config);
        auto racer = std::make_unique<KyTestRacer>("PlacedBoat01", true);
        // Taken before the racer is moved into the game, which owns it from then on. The pointer
        // is good until the game is replaced or reset.
        player = racer.get();
        game->addRacer(std::move(racer));
        // Short lights keep the tests quick. The fade distances travel through these constants to
        // each ghost, as the 15 read back in the first test shows.
        game->setConstants(parse(R"({"StartLightSequence": [{"Time": 0.1, "Event": "Start"}],
                                     "Games": {"Challenge": {"GhostBoat": {"NearFadeDist": 5, "FarFadeDist": 15}}}})"));
        game->begin();
    }
    // One frame: the network answers, then the rules run.
    void frame() {
        // Waiting for the transfers first means each frame acts on answers already in, however
        // slow the loopback server is.
        ASSERT_TRUE(KyTestWebService::waitFor([&] { return !titles->isTransferPending() && !boards->isTransferPending(); }));
        titles->tick(kFrame);
        boards->tick(kFrame);
        game->tick(kFrame);
    }
    // Tests the state before every frame, so it runs none when the game is already there. A state
    // entered and left within a single tick would be missed and use up the limit; small limits
    // check that a state follows at once.
    void runUntil(const char* state, int frames = 300) {
        for (int i = 0; i < frames && !game->getStateMachine().isInState(state); ++i) frame();
        ASSERT_TRUE(game->getStateMachine().isInState(state)) << state;
    }
    // Only writes the racer's result; the rules notice it in the next frame.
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
        // The recorder is driven directly, so the length of the recording has nothing to do with
        // the finish time: a run of 42 s may hold 2 s of frames.
        for (float t = 0.0f; t < recorded; t += 0.1f) game->getRecorder()->tick(0.1f);
        finish(time, dnf);
        runUntil("PostGame");
    }
    // Asks the service's own store, not the title storage manager, so it proves that the upload
    // arrived.
    bool hasGhost(const std::string& owner) {
        std::vector<uint8_t> bytes;
        return web.service.getFile(owner, "ghost/Sample", bytes);
    }
    // The best time of the player on the board, seconds; -1 when none.
    double boardTime(const std::string& owner) {
        int64_t value = 0;
        // Scores are negative milliseconds, which makes the faster time the larger number: 42 s is
        // stored as -42000, and -42000 * -0.001 gives 42.
        return web.service.getScore("VR_Sample", owner, value) ? double(value) * -0.001 : -1.0;
    }
    int32_t pauses() const { return frames.tm->getPauseRequestCount(); }

    // Declared in the order of dependence, since destruction runs backwards: the game goes first
    // and the frame managers last.
    KyFrameManagers frames;
    KyBoatWorld world;
    std::string root;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyTestGameServices> services;
    KyTestWebService web;
    KyScopedComponent<KyGenericTitleStorageManager> titles;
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
    // The game holds one pause request from its beginning until PreGame, which gives it back.
    EXPECT_EQ(pauses(), 1);
    runUntil("LoadGhosts");
    EXPECT_EQ(pauses(), 1);  // the clock stands still while the runs download
    EXPECT_EQ(player->race.disableCount, 1);
    runUntil("PreGame");
    EXPECT_EQ(pauses(), 0);
    // The player is listed even without a stored run, just without a ghost.
    ASSERT_EQ(game->getParticipants().size(), 1u);
    EXPECT_FALSE(game->getParticipants()[0].hasGhost);
    EXPECT_EQ(storage->getGameData()["ChallengeParticipants"]["Info"].asString(), "Challenge_NoOneRanked");
    runUntil("Game");
    // Thirty steps of 0.1 s record 3 s. That length, not the finish time of 42 s, is what the
    // participants' table shows in the second run.
    for (int i = 0; i < 30; ++i) game->getRecorder()->tick(0.1f);
    finish(42.0);
    runUntil("SaveGhost", 2);
    runUntil("PostGame");
    ASSERT_TRUE(hasGhost("1001"));
    // PostGame does not wait for the score to reach the service, so the test has to.
    ASSERT_TRUE(KyTestWebService::waitFor([&] { return boardTime("1001") == 42.0; }));

    // The second run finds the run and the time.
    std::vector<uint8_t> stored;
    // Kept to show byte for byte that the slower run leaves the upload alone.
    ASSERT_TRUE(web.service.getFile("1001", "ghost/Sample", stored));
    newGame();
    runUntil("PreGame");
    // Refers into this game's participants, so it must not be used after another newGame().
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
    // A slower finish goes to SubmitScore, where the first run went to SaveGhost.
    runUntil("SubmitScore", 2);
    runUntil("PostGame");
    std::vector<uint8_t> after;
    ASSERT_TRUE(web.service.getFile("1001", "ghost/Sample", after));
    EXPECT_EQ(after, stored);
    // The submission arrives; the service keeps the better time.
    ASSERT_TRUE(KyTestWebService::waitFor([&] {
        int submits = 0;
        for (const auto& r : web.server.received()) submits += r.target == "/leaderboards/submit";
        // One submission from each run. Without waiting for the second, the check on the best time
        // would pass on the first alone and prove nothing.
        return submits == 2;
    }));
    EXPECT_EQ(boardTime("1001"), 42.0);
    // Ending the game removes the participants from the shared data, so the table reference above
    // is no longer used from here on.
    game->end();
    EXPECT_FALSE(storage->getGameData().hasMember("ChallengeParticipants"));
}

TEST_F(ChallengeGameTest, ACutOffRunSubmitsAndUploadsNothing) {
    // Ten seconds would be a first time on an empty board and so worth storing; only the cut-off
    // flag holds it back. The server's log must then show nothing but the two kinds of reading
    // request.
    race(10.0, 2.0f, true);
    EXPECT_FALSE(hasGhost("1001"));
    for (const auto& r : web.server.received())
        EXPECT_TRUE(r.target == "/leaderboards/retrieve" || r.target == "/title_storage/load") << r.target;
}

TEST_F(ChallengeGameTest, TakesAtMostThreeOtherPlayersAndDiscardsEmptyRuns) {
    for (int i = 0; i < 5; ++i) {
        const std::string id = "p" + std::to_string(i);
        services->addFriend(id, "P" + std::to_string(i));
        // The friends' times run from 30 s for p0 to 34 s for p4, so the ranking follows the index
        // and p3 and p4 are the ones left out.
        web.service.putScore("VR_Sample", id, -30000 - 1000 * i);
    }
    web.service.putScore("VR_Sample", "1001", -29000);
    // p0 holds an empty run, p1 a damaged one, p2 a real one.
    web.service.putFile("p0", "ghost/Sample", {0x02, 0x00});
    web.service.putFile("p1", "ghost/Sample", {0x02, 'S', 'a', 'm', 'p', 'l', 'e'});
    {
        // A recording from the real recorder, so that one of the three downloads is known to be
        // readable.
        KyGhostRecorder recorder(g_challengeBoat);
        recorder.start(300.0f, 0.0f);
        recorder.tick(1.5f);
        recorder.stop();
        KyArray<uint8_t> blob;
        recorder.saveBlob(blob);
        web.service.putFile("p2", "ghost/Sample", std::vector<uint8_t>(blob.data(), blob.data() + blob.size()));
    }
    newGame();
    runUntil("PreGame");
    const auto& p = game->getParticipants();
    // The player and three others. An unusable run costs a participant the ghost, not the place in
    // the list.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].gamerId, "1001");
    EXPECT_EQ(p[1].gamerId, "p0");
    EXPECT_EQ(p[3].gamerId, "p2");
    EXPECT_FALSE(p[1].hasGhost);
    EXPECT_FALSE(p[2].hasGhost);
    EXPECT_TRUE(p[3].hasGhost);
    // Ghosts are numbered by participant, not by how many exist: the only one here is number 3.
    EXPECT_EQ(p[3].ghost->getName(), "GhostBoat3");
    // No own run yet: any finish improves.
    runUntil("Game");
    // Slower than the 29 s on the board, yet saved: a score without a stored run does not hold the
    // upload back.
    finish(100.0);
    runUntil("SaveGhost", 2);
}

TEST_F(ChallengeGameTest, NoConnectionEndsInTheErrorBox) {
    // Nothing answers at the address.
    KyWebService::current().configure("http://127.0.0.1:1", KyLoopbackWebService::kTestKey,
                                      KyLoopbackWebService::kTestIv);
    newGame();
    runUntil("Exit");
    EXPECT_EQ(game->getErrorText(), "Challenge_NotConnected");
    EXPECT_EQ(game->getMessageBody(), "Challenge_NotConnected");
    // Tells the menus to open at the challenge screen again.
    EXPECT_EQ(storage->getGameData()["InitialScreenStack"].asString(), "Challenge");
    // The error path has to give back the pause request too, or the clock would stay stopped.
    EXPECT_EQ(pauses(), 0);

    // The own run failing to download is an error as well.
    KyWebService::current().configure(web.server.url(""), KyLoopbackWebService::kTestKey,
                                      KyLoopbackWebService::kTestIv);
    // Only the storage request fails; the leaderboard still answers, so the error comes from
    // LoadGhosts and not from the state before it.
    web.server.setHandler("/title_storage/load", [](const KyLoopbackHttpServer::Received&) {
        return KyLoopbackHttpServer::Answer{500, "no such service!"};
    });
    newGame();
    runUntil("Exit");
    EXPECT_EQ(game->getErrorText(), "Challenge_NotConnected");
}

TEST_F(ChallengeGameTest, WithoutAnAddressTheRaceRunsGhostlessAndSendsNothing) {
    // Having no address is not the same as a failed connection: the race goes on without ghosts
    // and no error text is set.
    KyWebService::current().clear();
    race(42.0);
    EXPECT_TRUE(game->isGhostless());
    ASSERT_EQ(game->getParticipants().size(), 1u);
    EXPECT_FALSE(game->getParticipants()[0].hasGhost);
    EXPECT_TRUE(game->getErrorText().empty());
    EXPECT_EQ(storage->getGameData()["ChallengeParticipants"]["Info"].asString(), "Challenge_NoOneRanked");
    EXPECT_TRUE(web.server.received().empty());
}

TEST_F(ChallengeGameTest, AGameGoneWhileItsRunsDownloadIsNotCalledBack) {
    newGame();
    // frame() waits before the game's tick, so the requests made on entering this state are still
    // unanswered when the loop stops.
    runUntil("LoadGhosts");
    ASSERT_GT(titles->getPendingCount(), 0u);
    game.reset();
    ASSERT_TRUE(KyTestWebService::waitFor([&] { return !titles->isTransferPending(); }));
    // A finished transfer stays in the pending count until a tick hands out its answer. By now the
    // game is destroyed, so the answer has to be dropped without touching it.
    titles->tick(kFrame);
    EXPECT_EQ(titles->getPendingCount(), 0u);
}

TEST_F(ChallengeGameTest, LosingTheSignInBeforeTheStartEndsTheGame) {
    newGame();
    runUntil("PreGame");
    // Nothing in frame() uses the services, so only the game's own check can notice the loss, and
    // it has three frames to do so.
    services.reset();  // the player is gone
    runUntil("Exit", 3);
    EXPECT_EQ(game->getMessageHeading(), "Signout_Heading");
    // The way back leads to the main menu, not to the challenge screen as after a connection
    // error.
    EXPECT_EQ(storage->getGameData()["InitialScreenStack"].asString(), "Main Menu");
}
