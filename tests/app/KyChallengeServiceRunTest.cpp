// The sample time challenge against the loopback web service, headless, by
// two users of the local Steam stand-in: the first races alone, submits his
// time and uploads his run; the second, who has the first as a friend, gets
// the board with the friend's row, loads that run and races it. Without the
// service's settings the challenge races ghostless and says so once a race.
#include "KyLoopbackWebService.h"
#include "KyProgramRun.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
const std::string kServiceRunArgs = "--RootPath=" + std::string(KY_BINARY_DIR) +
                                    "/content --StartEvent=ChallengeEvent --fixed-step=0.0666667 --draw-every=15 "
                                    "--WindowSize=320x180 --Laps=1 --Autopilot=Keys --frames 900";

size_t serviceRunCount(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

class ChallengeServiceRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ky_challenge_service_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        std::filesystem::create_directories(home + "/config/ostrel");
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    // User `id` (decimal) of the stand-in, saving under a folder of his own.
    RunResult run(const std::string& id, const std::string& name) {
        return runOstrel(kServiceRunArgs, "XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home + "/" + id +
                                              "' KY_STEAM_USER_ID=" + id + " KY_STEAM_USER_NAME=" + name);
    }

    std::string home;
};
}  // namespace

TEST_F(ChallengeServiceRun, TheFirstUserUploadsHisRunAndHisFriendRacesIt) {
    PhotonLoopbackProcess web;
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--memory"}));
    std::ofstream(home + "/config/ostrel/WebService.json")
        << "{\"Address\": \"http://" << web.address << "\", \"Key\": \"000102030405060708090a0b0c0d0e0f\", "
        << "\"IV\": \"101112131415161718191a1b1c1d1e1f\"}";
    // The second user's friends list in the stand-in's user file.
    const std::string friends = home + "/1002/Tallowin/Ostrel/Steam/1002";
    std::filesystem::create_directories(friends);
    std::ofstream(friends + "/UserStats.json") << R"({"Friends": [{"Id": "1001", "Name": "Alice"}]})";

    const RunResult first = run("1001", "Alice");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    for (const char* line : {"action: Sample_Race GetLeaderboard", "action: Sample_Race LoadGhosts",
                             "action: Sample_Race PreGame", "action: Sample_Race Game", "action: Sample_Race SaveGhost",
                             "action: Sample_Race PostGame"})
        EXPECT_NE(first.output.find(line), std::string::npos) << line << "\n" << first.output;
    EXPECT_EQ(first.output.find("Challenge_NotConnected"), std::string::npos) << first.output;

    const RunResult second = run("1002", "Bob");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("KyChallengeGame: Alice's run on the board at"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("KyChallengeGame: racing the ghost of Alice"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("action: Sample_Race PostGame"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Challenge_NotConnected"), std::string::npos) << second.output;
    // Neither the key nor an enciphered id reaches the log.
    const KyLoopbackWebService cipher;
    for (const RunResult* r : {&first, &second})
        for (const std::string& secret : {std::string("000102030405060708090a0b0c0d0e0f"),
                                          cipher.encipher("00000000000003e9"), cipher.encipher("00000000000003ea")})
            EXPECT_EQ(r->output.find(secret), std::string::npos) << secret;
}

TEST_F(ChallengeServiceRun, WithoutSettingsTheChallengeRacesGhostlessAndSaysSoOnceARace) {
    const RunResult r = run("1001", "Alice");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // One line for each challenge the run plays (the front end starts it again after the first).
    const size_t challenges = serviceRunCount(r.output, "action: Sample_Race GetLeaderboard");
    EXPECT_GE(challenges, 1u) << r.output;
    EXPECT_EQ(serviceRunCount(r.output, "no web service address is set"), challenges) << r.output;
    EXPECT_NE(r.output.find("action: Sample_Race PostGame"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("action: Sample_Race SaveGhost"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Challenge_NotConnected"), std::string::npos) << r.output;
}
