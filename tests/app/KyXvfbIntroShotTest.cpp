// The sample race opens on its intro cinematic: run on a virtual display at
// a fixed step, the shot one second into the flight comes from the
// cinematic camera (the program logs its eye, the path's second key) and
// shows the start gantry's grey beam where the camera aims, under the sky.
// Skipped without xvfb-run.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(XvfbIntroShot, OneSecondInTheCinematicCameraLooksAtTheGantry) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_intro_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    // The level starts its cinematic on the ninth pass; pass 24 draws 15
    // steps of 1/15 s later.
    const RunResult r = runOstrelOnXvfb(home, "--frames 26 --ScreenShotFrame=24 --fixed-step=0.0666667 "
                                              "--draw-every=15 --Autopilot=Keys --RootPath=" +
                                                  std::string(KY_BINARY_DIR) + "/content");
    const std::string& o = r.output;
    ASSERT_EQ(r.exitCode, 0) << o;
    const size_t line = o.find("screen: cinematic camera at ");
    ASSERT_NE(line, std::string::npos) << o;
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(o.c_str() + line, "screen: cinematic camera at %f %f %f", &x, &y, &z), 3);
    EXPECT_NEAR(x, 205.0f, 0.5f);
    EXPECT_NEAR(y, -52.0f, 0.5f);
    EXPECT_NEAR(z, 16.0f, 0.5f);

    const std::vector<fs::path> shots = findShots(home);
    ASSERT_EQ(shots.size(), 1u) << o;
    ProgramShot shot;
    ASSERT_TRUE(shot.read(shots[0]));
    // The camera aims at the beam's middle: untinted grey at the centre.
    int grey = 0;
    for (int py = shot.height / 2 - 30; py <= shot.height / 2 + 30; ++py)
        for (int px = shot.width / 2 - 30; px <= shot.width / 2 + 30; ++px) {
            const std::array<double, 3> c = shot.rgb(px, py, 0);
            if (std::abs(c[0] - c[1]) < 8.0 && std::abs(c[1] - c[2]) < 8.0 && c[0] > 60.0 && c[0] < 150.0) ++grey;
        }
    EXPECT_GT(grey, 40) << "beam pixels round the centre";
    // Faded in by now: the sky at the top is bright blue.
    const std::array<double, 3> sky = shot.rgb(shot.width / 2, 40, 4);
    EXPECT_GT(sky[2], sky[0] + 40.0);
    EXPECT_GT(sky[2], 150.0);
    fs::remove_all(home);
}
