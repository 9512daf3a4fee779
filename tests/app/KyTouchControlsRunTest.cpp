// The race HUD's on-screen controls in the real program: with
// --touch-screen the machine reports a touch screen, the control method
// becomes touch and the mouse stands in for a finger. A finger held on the
// throttle area (the right half of the screen's middle) from just after the
// lights drives the player's boat to its first checkpoint; the same press
// without a touch screen is no control at all and the boat stays on its
// grid slot. The window is 960 x 640, the HUD's 1620 x 1080 layout at 0.593.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {
RunResult touchRace(bool touchScreen) {
    return runOstrel(std::string(touchScreen ? "--touch-screen " : "") +
                     "--Races=1 --fixed-step=0.0666667 --draw-every=1000 --frames 400 --WindowSize=960x640 "
                     "--KeyScript=6:Press:720/320 --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
}
}  // namespace

TEST(TouchControlsRun, AFingerOnTheThrottleAreaDrivesThePlayersBoatOnlyOnATouchScreen) {
    const RunResult touch = touchRace(true);
    EXPECT_EQ(touch.exitCode, 0) << touch.output;
    EXPECT_NE(touch.output.find("KyControlMethodManager: OnControlMethodChanged to 3\n"), std::string::npos)
        << touch.output;
    EXPECT_NE(touch.output.find("race run: PlacedBoat01 checkpoint 1, lap 1\n"), std::string::npos) << touch.output;

    const RunResult mouse = touchRace(false);
    EXPECT_EQ(mouse.exitCode, 0) << mouse.output;
    EXPECT_EQ(mouse.output.find("OnControlMethodChanged to 3"), std::string::npos) << mouse.output;
    EXPECT_NE(mouse.output.find("action: Sample_Race Game\n"), std::string::npos) << mouse.output;
    EXPECT_EQ(mouse.output.find("race run: PlacedBoat01 checkpoint"), std::string::npos) << mouse.output;
}
