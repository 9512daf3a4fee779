// Runs the real program headless on the content package and checks that the
// sample race level builds from it: its waypoints make a 3-lap graph of 37 sectors
// and the race game it starts reaches its start lights.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <string>

TEST(SampleRaceRun, ProgramBuildsTheSampleTrackAndStartsTheLights) {
    const RunResult r = runOstrel("--frames 20 --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("race: Games/Sample_Race 37 sectors"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("race: Games/Sample_Race PreGame"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("(not loaded)"), std::string::npos) << r.output;
}
