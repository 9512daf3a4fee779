// Runs the real program headless on the content package: the game modes go
// from the start-up modes through the stand-in front end's quick race into
// the action mode, which builds the sample race level from the package (its
// waypoints make a 3-lap graph of 37 sectors) and begins the race game. With
// "--GameMode=Action" the action mode comes first, finds no level configured
// and goes back to the front end, which starts the quick race.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {
size_t at(const std::string& text, const char* what, size_t from = 0) { return text.find(what, from); }
}  // namespace

TEST(SampleRaceRun, TheQuickRaceBuildsTheSampleTrackAndStartsTheLights) {
    // Past the level's 3 s intro cinematic at 1/15 s a pass. The log is all
    // this reads: a small window, every tenth pass drawn.
    const RunResult r = runOstrel("--frames 70 --fixed-step=0.0666667 --draw-every=10 --WindowSize=320x180 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const size_t title = at(o, "game mode: TitleSequence\n");
    const size_t front = at(o, "game mode: FrontEnd\n", title);
    const size_t action = at(o, "game mode: Action\n", front);
    EXPECT_NE(action, std::string::npos) << o;
    EXPECT_NE(at(o, "action: Games/Sample_Race KyRaceGame", action), std::string::npos) << o;
    EXPECT_NE(at(o, "37 sectors"), std::string::npos) << o;
    EXPECT_NE(at(o, "action: Sample_Race PreGame", at(o, "action: Sample_Race Intro")), std::string::npos) << o;
    EXPECT_EQ(at(o, "back to the front end"), std::string::npos) << o;
    // The level's start lights and scenery are all built and their models packed.
    EXPECT_EQ(at(o, "left out: unknown entity type"), std::string::npos) << o;
    EXPECT_EQ(at(o, "no asset KyStaticModelAsset"), std::string::npos) << o;
    EXPECT_EQ(at(o, "no asset KyMaterialAsset"), std::string::npos) << o;
}

// At a fixed step: the fades' seconds are then passes, which a quiet fast
// machine otherwise ran through 200 of before the front end came in.
TEST(SampleRaceRun, ActionFirstWithoutALevelGoesToTheFrontEndAndThenRaces) {
    const RunResult r =
        runOstrel("--frames 200 --fixed-step=0.0333333 --draw-every=10 --WindowSize=320x180 --GraphicsLevel=Low "
                  "--GameMode=Action --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const size_t first = at(o, "game mode: Action\n", at(o, "game mode: ExpansionFile\n"));
    ASSERT_NE(first, std::string::npos) << o;
    const size_t missing = at(o, "action: no level is configured; back to the front end", first);
    const size_t front = at(o, "game mode: FrontEnd\n", missing);
    const size_t again = at(o, "game mode: Action\n", front);
    ASSERT_NE(again, std::string::npos) << o;
    EXPECT_NE(at(o, "action: Sample_Race PreGame", again), std::string::npos) << o;
    EXPECT_EQ(at(o, "TitleSequence"), std::string::npos) << o;
}
