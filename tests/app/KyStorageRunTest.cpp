// Runs the real program headless, twice, over one temporary save folder.
#include "KyFileBytes.h"
#include "KyProgramRun.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A run on the sample content as user 42, saving under `saveHome`.
RunResult runOnSample(const std::string& saveHome, const std::string& args) {
    // The single quotes keep a path with spaces in one argument. The user id 42 set here is also
    // the folder name in the paths the tests read back.
    return runOstrel("--RootPath='" + std::string(KY_SOURCE_DIR) + "/data' " + args,
                     "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + saveHome + "'");
}
}  // namespace

TEST(StorageRun, SecondRunReadsWhatTheFirstSaved) {
    char pattern[] = "/tmp/ky_run_XXXXXX";
    // mkdtemp writes the final name over the six X characters in place, so pattern has to be a
    // writable array. ASSERT stops the test before any path is built from a failed name.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const fs::path remote = fs::path(home) / "Tallowin/Ostrel/Steam/42/RemoteStorage/user.dat";
    const fs::path settings = fs::path(home) / "Tallowin/Ostrel/Steam/42/UserData/settings.dat";

    const RunResult first = runOnSample(home, "--frames 3 --trace-storage");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The folder is new, so the first run has nothing to load and reports null. The second run's
    // trace is matched against real data instead.
    EXPECT_NE(first.output.find("storage: user data null\n"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("storage: exit save ok\n"), std::string::npos) << first.output;

    const std::vector<uint8_t> saved = kyReadFileBytes(remote);
    KyJsonContainer user;
    ASSERT_TRUE(KyStorageManager::readBlob(saved.data(), uint32_t(saved.size()), user)) << remote;
    // ASSERT rather than EXPECT, because the three elements are indexed below to build the date
    // text.
    ASSERT_EQ(user["Date"].size(), 3);
    // A fresh run writes the default profile.
    EXPECT_EQ(user["Game"]["CareerDifficulty"].asInt(), 2);
    EXPECT_EQ(user["Game"]["Decals"].getType(), KyJsonContainer::kObject);
    EXPECT_FALSE(kyReadFileBytes(settings).empty());
    // Rebuilds the array as JSON text without spaces, so elements 7, 8 and 9 give "[7,8,9]". It is
    // taken before the second run starts, since that run uses the same folder.
    const std::string date = "[" + std::to_string(user["Date"][0].asInt()) + "," +
                             std::to_string(user["Date"][1].asInt()) + "," +
                             std::to_string(user["Date"][2].asInt()) + "]";

    const RunResult second = runOnSample(home, "--frames 3 --trace-storage");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // The match runs from the date straight into the opening of Game, so it depends on the key
    // order and on output without spaces.
    EXPECT_NE(second.output.find("storage: user data {\"Date\":" + date + ",\"Game\":{"), std::string::npos)
        << date << "\n" << second.output;
    EXPECT_NE(second.output.find("storage: saving enabled\n"), std::string::npos) << second.output;
    fs::remove_all(home);
}

TEST(StorageRun, AFinishedRaceIsOnDiskBeforeTheProgramIsKilled) {
    char pattern[] = "/tmp/ky_kill_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const fs::path remote = fs::path(home) / "Tallowin/Ostrel/Steam/42/RemoteStorage/user.dat";
    const std::string log = home + "/log";
    // The player's boat drives itself to the finish; the program is killed
    // (no exit save) as soon as it reports the finish.
    const std::string run = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=42 XDG_DATA_HOME='" +
                            home + "' '" + KY_OSTREL_PATH + "' --RootPath='" + KY_SOURCE_DIR +
                            "/data' --frames 4000 --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 "
                            "--Laps=1 --Autopilot=Keys > " + log + " 2>&1 & p=$!; "
                            "for i in $(seq 3000); do grep -q 'checkpoint 4, finished' " + log +
                            " && break; sleep 0.1; done; kill -9 $p; wait $p";
    // env replaces itself with the program, so $! is the program's own process id. The loop polls
    // the log every 0.1 s, up to 3000 times, or about 300 s, and then kills either way. SIGKILL
    // cannot be caught, so no exit code runs, and wait makes sure the process is gone before its
    // files are read.
    runShell(run);
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    // If the polling ran out without a finish, the test stops here and prints the log.
    ASSERT_NE(output.find("checkpoint 4, finished"), std::string::npos) << output;
    // With an exit save in the log, the file read below would not show that finishing the race
    // saved it.
    EXPECT_EQ(output.find("storage: exit save"), std::string::npos) << "killed before its exit save";

    const std::vector<uint8_t> saved = kyReadFileBytes(remote);
    KyJsonContainer user;
    ASSERT_TRUE(KyStorageManager::readBlob(saved.data(), uint32_t(saved.size()), user)) << remote << "\n" << output;
    const KyJsonContainer& stats = user["Stats"];
    EXPECT_GT(stats["TotalTime"].asFloat(), 0.0f) << output;
    EXPECT_GT(stats["TotalDistance"].asFloat(), 0.0f);
    // The save folder started empty, so this one race gives exactly 1.
    EXPECT_EQ(stats["CareerGamesPlayed"].asInt(), 1);
    EXPECT_GE(stats["Events"]["Sample_Race_Quick"]["Place"].asInt(), 1) << "the named event keeps its place";
    EXPECT_GT(stats["Boats"]["Sample"]["TotalTime"].asFloat(), 0.0f);
    EXPECT_EQ(stats["Stunts"].getType(), KyJsonContainer::kObject) << "every stunt group is counted";
    EXPECT_EQ(user["Game"]["CareerDifficulty"].asInt(), 2) << "the profile is saved with it";
    fs::remove_all(home);
}
