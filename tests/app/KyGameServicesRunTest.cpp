// Runs the real program headless and checks that the platform services come up
// with the signed-in user, his friends and the game's achievement definition.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(GameServicesRun, SignsInWithFriendsFromTheUserFile) {
    char pattern[] = "/tmp/ky_services_run_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const fs::path stats = fs::path(home) / "Tallowin/Ostrel/Steam/42/UserStats.json";
    fs::create_directories(stats.parent_path());
    std::ofstream(stats) << R"({"Friends": [{"Id": "76561197960265729", "Name": "Ana"}]})";

    const RunResult r = runOstrel("--frames 2 --RootPath='" + std::string(KY_SOURCE_DIR) + "/data'",
                                  "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("KySteamGameServicesManager: signed in as 000000000000002a, 1 friends"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("no achievement or stat definition"), std::string::npos) << r.output;
    fs::remove_all(home);
}
