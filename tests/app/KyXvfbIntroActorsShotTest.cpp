// The intro cinematic's props and effects in the real program on a virtual
// display: a second and a half into the flight the shot (the pass after a
// drawn one, so the glow has passed its ray test) shows the gantry's flag,
// whose banner is the only magenta in the level, right of where the camera
// aims, and the cyan glow on its mast above it. Skipped without xvfb-run.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(XvfbIntroActorsShot, TheFlagWavesWithTheGlowOnItsMast) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_flag_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    // The cinematic starts on the ninth pass; pass 30 is drawn, 31 shot,
    // 22 steps of 1/15 s in.
    const RunResult r = runOstrelOnXvfb(home, "--frames 32 --ScreenShotFrame=31 --fixed-step=0.0666667 "
                                              "--draw-every=15 --Autopilot=Keys --RootPath=" +
                                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<fs::path> shots = findShots(home);
    ASSERT_EQ(shots.size(), 1u) << r.output;
    ProgramShot shot;
    ASSERT_TRUE(shot.read(shots[0]));
    int flag = 0, glow = 0;
    double flagX = 0.0, flagY = 0.0, glowX = 0.0, glowY = 0.0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.bgr[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            const int red = p[2], green = p[1], blue = p[0];
            if (red > 90 && green * 2 < red && blue * 5 > red * 2 && blue < red) {
                ++flag;
                flagX += x;
                flagY += y;
            }
            if (green > 235 && blue > 235 && red < 200) {
                ++glow;
                glowX += x;
                glowY += y;
            }
        }
    ASSERT_GT(flag, 150) << "banner pixels";
    flagX /= double(flag) * shot.width;
    flagY /= double(flag) * shot.height;
    EXPECT_GT(flagX, 0.55) << "right of the aim point";
    ASSERT_GT(glow, 40) << "the mast's glow";
    EXPECT_GT(glowX / double(glow) / shot.width, 0.55) << "by the flag";
    EXPECT_LT(glowY / double(glow) / shot.height, flagY) << "the glow tops the mast, over the banner";
    fs::remove_all(home);
}
