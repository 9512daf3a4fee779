// The particle system in the program: the race loads the "Generic" particle
// asset, every boat's effects are made from it, and nothing asks for the
// particle service before it exists.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

TEST(PfxRun, TheRaceMakesEveryBoatsEffectsFromTheGenericGroup) {
    const RunResult r = runOstrel("--Races=1 --Autopilot=AI --fixed-step=0.0666667 --draw-every=1000 --frames 400 "
                                  "--WindowSize=320x180 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("KyPfx: effect group \"Generic\" with 21 systems: BigSplash, Boat/Boost, Boat/Hull, "
                            "Boat/Submerge, Boat/Thrust, Explosion, Impact/Boat, Impact/Rock, Level/FinishBurst, "
                            "Level/FireworkSparks, Level/Fireworks, Level/JettySmoke, Level/SprayCurtain, "
                            "Ragdoll/Splash, Scrape/Boat, Scrape/Rock, Stunt/Reward1, Stunt/Reward2, Stunt/Reward3, "
                            "Stunt/Reward4, UI/Sparks\n"),
              std::string::npos)
        << r.output;
    std::istringstream in(r.output);
    int mostInUse = 0;
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.find("hook KyPfxServiceIF"), std::string::npos) << line;
        int inUse = 0;
        if (std::sscanf(line.c_str(), "KyPfx: %d system instances in use", &inUse) == 1 && inUse > mostInUse)
            mostInUse = inUse;
    }
    // Hull, thrust, boost and submerge effects of eight racers, and the
    // jetty's smoke.
    EXPECT_GE(mostInUse, 33) << r.output;
}
