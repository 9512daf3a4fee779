// The development modes in the built program, headless on the sample
// content: the unused-assets walk ends with its list and count in the log,
// the sandbox runs the flat course's project file and refuses to start
// without one, and the test mode runs its square.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kDevModesContent = std::string("--RootPath=") + KY_BINARY_DIR + "/content";
}  // namespace

TEST(DevelopmentModesRun, TheUnusedAssetsWalkLogsEachUnusedAssetAndThenTheirNumber) {
    // A project a pass: the walk takes longer as the content grows.
    const RunResult r = runOstrel(kDevModesContent + " --GameMode=UnusedAssets --frames 240 --draw-every=20");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("game mode: UnusedAssets"), std::string::npos) << r.output;
    // Every test boat was made with its AI driver.
    EXPECT_EQ(r.output.find("no boat entity"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("TestEntity: no driver class"), std::string::npos) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    std::vector<std::string> listed;
    int count = -1;
    const std::regex entry("unused asset: (Ky[A-Za-z]+Asset):(.+)"), total("unused assets: (\\d+)");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, entry)) {
            EXPECT_EQ(count, -1) << "listed after the count: " << line;
            listed.push_back(m[1].str() + ":" + m[2].str());
        } else if (std::regex_match(line, m, total)) {
            count = std::stoi(m[1].str());
        }
    }
    ASSERT_GE(count, 0) << "no count in the log\n" << r.output;
    EXPECT_EQ(count, int(listed.size()));
    // The walk made the boat and loaded every project: what they use is not listed.
    for (const char* used : {"KyProjectAsset:Games/Sample_Race", "KyProjectAsset:Sandbox/FlatCourse",
                             "KyDBAsset:BoatDB", "KyTextureAsset:Pfx/Chicken"}) {
        const bool expectListed = std::string(used) == "KyTextureAsset:Pfx/Chicken";  // only the test mode draws it
        EXPECT_EQ(std::find(listed.begin(), listed.end(), used) != listed.end(), expectListed) << used;
    }
}

TEST(DevelopmentModesRun, TheSandboxNeedsItsProjectFileAndRunsTheFlatCourse) {
    struct Case {
        const char* args;
        int exitCode;
        const char* logged;
    };
    const Case cases[] = {
        {"--GameMode=Sandbox --frames 20", 255, "Unable to enter new game mode."},
        {"--GameMode=Sandbox --SandboxProject=Projects/Sandbox/Missing.kyprj --frames 20", 255,
         "Unable to enter new game mode."},
        {"--GameMode=Sandbox --SandboxProject=Projects/Sandbox/FlatCourse.kyprj --frames 30 --draw-every=10", 0,
         "KySandboxGameMode: Projects/Sandbox/FlatCourse.kyprj"},
        {"--GameMode=Test --frames 30 --draw-every=10", 0, "game mode: Test"},
    };
    for (const Case& c : cases) {
        const RunResult r = runOstrel(kDevModesContent + " " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.logged), std::string::npos) << c.args << "\n" << r.output;
        if (c.exitCode == 0) {
            EXPECT_EQ(r.output.find("Unable to enter"), std::string::npos) << r.output;
        }
    }
}
