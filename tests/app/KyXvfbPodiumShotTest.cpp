// The sample race ends on its podium scene: run on a virtual display
// through event E1 with the player's boat steered along the racing line,
// the shot taken a second or so after the player's finish comes from the
// podium's camera (the program logs its eye) and shows the winner's boat
// (the player's, in the black paint of the sample boat's skin, its driver
// seated on it) at the middle mark, the runner-up's
// and the third's boats beside it in their own paints, the banner's orange paint
// behind them and the siren's blue glow on the quay. Skipped without
// xvfb-run.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct PodiumView {
    std::array<double, 3> eye;
    // Where the podium camera (aimed at the winner's mark, 50 degrees of
    // vertical view, 16:9) puts a world point on a 1280 x 720 shot.
    std::array<int, 2> project(double x, double y, double z) const {
        const std::array<double, 3> target{182.0, 22.0, 1.0};
        std::array<double, 3> f{target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
        const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        for (double& c : f) c /= fl;
        std::array<double, 3> r{f[1], -f[0], 0.0};
        const double rl = std::sqrt(r[0] * r[0] + r[1] * r[1]);
        for (double& c : r) c /= rl;
        const std::array<double, 3> u{r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
        const std::array<double, 3> d{x - eye[0], y - eye[1], z - eye[2]};
        const double cx = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
        const double cy = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        const double cz = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
        const double t = std::tan(25.0 * 3.14159265358979 / 180.0);
        return {int(std::lround((cx / (cz * t * 16.0 / 9.0) + 1.0) * 640.0)), int(std::lround((1.0 - cy / (cz * t)) * 360.0))};
    }
};

std::string showPodiumColour(const std::array<double, 3>& c) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%.0f, %.0f, %.0f)", c[0], c[1], c[2]);
    return text;
}
}  // namespace

TEST(XvfbPodiumShot, AfterTheFinishThePodiumShowsTheFirstThreeTheBannerAndTheSiren) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_podium_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    // The player finishes the one lap about 580 passes after the lights go
    // out; the shot follows a second and a quarter later.
    const RunResult r = runOstrelOnXvfb(home, "--Event=E1 --Races=1 --Autopilot=Input --fixed-step=0.0666667 "
                                              "--draw-every=15 --frames 800 --KeyScript=608:Shot --RootPath=" +
                                                  std::string(KY_BINARY_DIR) + "/content");
    const std::string& o = r.output;
    ASSERT_EQ(r.exitCode, 0) << o;
    // The player won; the race's own results are untouched by the podium.
    EXPECT_NE(o.find("results: 1. PlacedBoat01"), std::string::npos) << o;
    const size_t line = o.find("screen: cinematic camera at ");
    ASSERT_NE(line, std::string::npos) << "the shot is not from the podium's camera\n" << o;
    PodiumView view;
    ASSERT_EQ(std::sscanf(o.c_str() + line, "screen: cinematic camera at %lf %lf %lf", &view.eye[0], &view.eye[1],
                          &view.eye[2]),
              3);
    // On the camera's drift from (191, 50) to (185.5, 44) over 8 s, far
    // enough out to frame the three boats with water round them.
    const double t = (191.0 - view.eye[0]) / 5.5 * 8.0;
    ASSERT_GT(t, 0.5) << "faded in";
    ASSERT_LT(t, 3.0);
    EXPECT_NEAR(view.eye[1], 50.0 - (191.0 - view.eye[0]) * 6.0 / 5.5, 0.1);

    const std::vector<fs::path> shots = findShots(home);
    ASSERT_EQ(shots.size(), 1u) << o;
    ProgramShot shot;
    ASSERT_TRUE(shot.read(shots[0]));
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    // The winner at the middle mark, its bow towards the camera in the
    // player's black paint, and its driver, a grey figure, seated above it.
    const auto winner = view.project(182.0, 24.0, 0.7);
    const std::array<double, 3> black = shot.rgb(winner[0], winner[1], 3);
    EXPECT_LT(black[0] + black[1] + black[2], 150.0) << showPodiumColour(black) << " at " << winner[0] << "," << winner[1];
    const auto head = view.project(182.0, 23.6, 1.5);
    int driver = 0;
    for (int y = head[1] - 12; y <= head[1] + 12; ++y)
        for (int x = head[0] - 12; x <= head[0] + 12; ++x) {
            const std::array<double, 3> c = shot.rgb(x, y, 0);
            const double hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
            if (hi - lo < 25.0 && lo > 90.0 && hi < 235.0) ++driver;
        }
    EXPECT_GT(driver, 20) << "the driver's grey round " << head[0] << "," << head[1];
    // Second on the camera's right, third on its left, each in its own
    // paint: which paints the opponents wear is drawn at random with the
    // race's other draws, so only that each is strongly coloured (not the
    // grey water or the black winner) and that the two differ is checked.
    auto saturation = [](const std::array<double, 3>& c) {
        return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
    };
    const auto second = view.project(176.0, 24.0, 0.3);
    const std::array<double, 3> secondPaint = shot.rgb(second[0], second[1], 3);
    EXPECT_GT(saturation(secondPaint), 80.0) << showPodiumColour(secondPaint);
    const auto third = view.project(188.0, 24.0, 0.3);
    const std::array<double, 3> thirdPaint = shot.rgb(third[0], third[1], 3);
    EXPECT_GT(saturation(thirdPaint), 80.0) << showPodiumColour(thirdPaint);
    EXPECT_GT(std::fabs(secondPaint[0] - thirdPaint[0]) + std::fabs(secondPaint[1] - thirdPaint[1]) +
                  std::fabs(secondPaint[2] - thirdPaint[2]),
              90.0)
        << showPodiumColour(secondPaint) << " against " << showPodiumColour(thirdPaint);
    // The banner's orange paint behind the winner.
    const auto banner = view.project(182.0, 19.3, 1.0);
    const std::array<double, 3> paint = shot.rgb(banner[0], banner[1] - 10, 8);
    EXPECT_GT(paint[0], paint[2] + 60.0) << showPodiumColour(paint);
    // The siren glows blue while its pattern is lit (most of each second).
    if (std::fmod(t, 1.0) < 0.65) {
        const auto siren = view.project(183.2, 17.6, 2.4);
        const std::array<double, 3> glow = shot.rgb(siren[0], siren[1], 3);
        EXPECT_GT(glow[2], 220.0) << showPodiumColour(glow);
        EXPECT_GT(glow[2], glow[0] + 40.0) << showPodiumColour(glow);
        EXPECT_GT(glow[2], shot.rgb(siren[0], siren[1] - 40, 3)[2] + 30.0) << "brighter than the sky above it";
    }
    fs::remove_all(home);
}
