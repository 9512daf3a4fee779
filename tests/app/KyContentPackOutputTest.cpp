// The content build as a newcomer's first build runs it: kypack over the
// sample content prints a line for each level its light bake baked and one
// for the package, and nothing else (no child its bake leaves out on
// purpose, no hook it did not install); the package still holds every
// entity of the levels, which the bake's own copies pass over.
#include "KyProgramRun.h"

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

TEST(ContentPackOutput, PackingTheSampleContentPrintsOnlyItsOwnLines) {
    char pattern[] = "/tmp/ky_pack_output_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const RunResult r = runShell("'" + std::string(KY_KYPACK_PATH) + "' '" + std::string(KY_SOURCE_DIR) + "/data/' '" +
                                 dir + "/Assets.apf'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(r.output);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.rfind("kypack: ", 0), 0u) << "not a line of kypack's own: " << line;
    EXPECT_LE(count, 10) << r.output;
    EXPECT_NE(r.output.find(" entries, SKU Full\n"), std::string::npos) << r.output;

    // The race level keeps its water, which the light bake does not create.
    const RunResult race = runOstrel("--RootPath='" + dir + "' --Autopilot=AI --fixed-step=0.0666667 --draw-every=15 "
                                     "--frames 120");
    EXPECT_EQ(race.exitCode, 0) << race.output;
    EXPECT_EQ(race.output.find("left out"), std::string::npos) << race.output;
    EXPECT_NE(race.output.find("action: Games/Sample_Race KyRaceGame"), std::string::npos) << race.output;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
