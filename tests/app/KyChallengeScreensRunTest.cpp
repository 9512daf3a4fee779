// The challenge road of the real program walked by keys, headless, against
// the loopback web service: main menu, Right twice to Challenge, the track,
// the boat screen and the challenge screen, whose empty board says so, then
// the race, which submits the time and uploads the run; the run's end of the
// race (as its Continue) goes back to the board, which lists the new time.
// A second run of the same player walks the same road (the main menu opens
// on Career at every start); the board lists his time highlighted, he is 1
// of 1, and the race has his ghost. Offline the board says it cannot
// be reached.
#include "KyProgramRun.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
const std::string kChallengeWalkArgs = "--Menus=On --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 "
                                       "--Laps=1 --Autopilot=Keys --frames 1150 ";
// Title, main menu, (Right, Right), Challenge, its track, the boat, Race.
const std::string kFirstWalk = "--KeyScript=@12:Return,@50:Return,@70:Right,@75:Right,@85:Return,@105:Return,"
                               "@125:Return,@150:Return ";
const std::string kSecondWalk = kFirstWalk;

class ChallengeScreensRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ky_challenge_screens_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        std::filesystem::create_directories(home + "/config/ostrel");
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    RunResult run(const std::string& walk) {
        return runOstrel(kChallengeWalkArgs + walk + "--RootPath=" + std::string(KY_BINARY_DIR) + "/content",
                         "XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                             "/1001' KY_STEAM_USER_ID=1001 KY_STEAM_USER_NAME=Alice");
    }

    std::string home;
};
}  // namespace

TEST_F(ChallengeScreensRun, TheFirstVisitHasNoScoresAndTheSecondListsTheTimeAndRacesTheGhost) {
    PhotonLoopbackProcess web;
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--memory"}));
    std::ofstream(home + "/config/ostrel/WebService.json")
        << "{\"Address\": \"http://" << web.address << "\", \"Key\": \"000102030405060708090a0b0c0d0e0f\", "
        << "\"IV\": \"101112131415161718191a1b1c1d1e1f\"}";

    const RunResult first = run(kFirstWalk);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(linesInOrder(first.output, {
        "frontend: screen Screens/MainMenu", "frontend: screen Screens/Challenge",
        "frontend: screen Screens/ChallengeBoat", "frontend: screen Screens/ChallengeInfo",
        "KyChallengeLeaderboardEntity: VR_Sample: Leaderboard_NoScores",
        "KyChallengeRankTextEntity: \"Not ranked yet\"", "game mode: Action",
        "action: Sample_Race SaveGhost", "action: Sample_Race PostGame", "game mode: FrontEnd",
        "frontend: screen Screens/ChallengeInfo", "KyChallengeLeaderboardEntity: VR_Sample: 1 rows, the player's 1 "}))
        << first.output;
    EXPECT_EQ(first.output.find("racing the ghost of"), std::string::npos) << first.output;

    const RunResult second = run(kSecondWalk);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(linesInOrder(second.output, {
        "frontend: screen Screens/ChallengeInfo", "KyChallengeLeaderboardEntity: VR_Sample: 1 rows, the player's 1 ",
        " highlighted", "KyChallengeRankTextEntity: \"Your place: 1 of 1\"", "game mode: Action",
        "KyChallengeGame: racing the ghost of Alice", "action: Sample_Race PostGame"}))
        << second.output;
}

TEST_F(ChallengeScreensRun, OfflineTheBoardCannotBeReached) {
    const RunResult r = run(kFirstWalk);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The failed request ends the wait for the player's place.
    EXPECT_TRUE(linesInOrder(r.output, {"frontend: screen Screens/ChallengeInfo",
                                        "KyChallengeRankTextEntity: \"Not ranked yet\"", "game mode: Action"}))
        << r.output;
    EXPECT_TRUE(linesInOrder(r.output, {"frontend: screen Screens/ChallengeInfo",
                                            "KyChallengeLeaderboardEntity: VR_Sample: Leaderboard_NotConnected",
                                            "game mode: Action"}))
        << r.output;
}
