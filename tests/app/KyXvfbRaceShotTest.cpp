// Runs the real program in a 1280x720 window on a virtual X display for ten
// seconds of a race, takes a screenshot through the game's own screenshot
// option and looks where the followed camera's projection puts the player's
// boat (the program logs it with the shot): a grey boat there, the blue sky
// above the horizon and the rippled water below it.
// Skipped without xvfb-run.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using Shot = ProgramShot;

std::string show(const std::array<double, 3>& c) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%.0f, %.0f, %.0f)", c[0], c[1], c[2]);
    return text;
}

}  // namespace

TEST(XvfbRaceShot, TheScreenshotShowsSkyWaterAndThePlayersBoatWhereTheCameraPutsThem) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_race_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const RunResult r = runOstrelOnXvfb(home, "--frames 152 --ScreenShotFrame=150 --fixed-step=0.0666667 "
                                              "--draw-every=15 --Autopilot=Keys --RootPath=" +
                                                  std::string(KY_BINARY_DIR) + "/content");
    const std::string& o = r.output;
    ASSERT_EQ(r.exitCode, 0) << o;
    const size_t line = o.find("screen: PlacedBoat01 at ");
    ASSERT_NE(line, std::string::npos) << o;
    float bx = 0, by = 0, horizon = 0;
    ASSERT_EQ(std::sscanf(o.c_str() + line, "screen: PlacedBoat01 at %f %f, horizon at %f", &bx, &by, &horizon), 3)
        << o.substr(line, 80);
    EXPECT_GT(by, horizon) << "the chase camera looks down on its boat";

    const std::vector<fs::path> shots = findShots(home);
    ASSERT_EQ(shots.size(), 1u) << o;
    Shot shot;
    ASSERT_TRUE(shot.read(shots[0]));
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 720);
    // Above the horizon the sky: blue, and bright enough not to be the clear.
    // Sampled on the left: the sun glares ahead of the grid and the start's
    // fireworks rise on the right.
    const int skyY = int((horizon - 0.15f) * float(shot.height));
    std::array<double, 3> sky{};
    for (const int x : {8, shot.width / 8, shot.width / 4}) {
        sky = shot.rgb(x, skyY, 4);
        EXPECT_GT(sky[2], sky[0] + 40.0) << "sky at " << x << "," << skyY << ": " << show(sky);
        EXPECT_GT(sky[2], 150.0) << "sky at " << x << "," << skyY << ": " << show(sky);
    }
    // The boat's hull in the player's orange paint and its driver in
    // untinted grey, unlike the sky, the water and its white foam: a good
    // share of the square round the spot.
    const int cx = int(bx * float(shot.width)), cy = int(by * float(shot.height)), half = 40;
    int grey = 0, all = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const std::array<double, 3> c = shot.rgb(x, y, 0);
            ++all;
            const bool untinted = std::abs(c[2] - c[0]) < 12.0 && std::abs(c[1] - c[0]) < 12.0 && c[0] > 50.0 && c[0] < 225.0;
            const bool orange = c[0] > c[1] && c[1] > c[2] && c[0] - c[2] > 60.0;
            if (untinted || orange) ++grey;
        }
    EXPECT_GT(grey * 10, all) << grey << " grey pixels of " << all << " round " << cx << "," << cy << ": "
                              << show(shot.rgb(cx, cy, 4));
    // Below the horizon, on the left away from the boats, lies the water:
    // lit, and rippled along a row by the ocean's normal map and the foam,
    // where the sky above is smooth. Towards the horizon the water mirrors
    // the sky, so its colour alone need not tell the two apart.
    const int waterY = int((horizon + 0.1f) * float(shot.height));
    auto rowSpread = [&](int cx, int y) {
        double low = 1e9, high = 0.0;
        for (int x = cx - 40; x <= cx + 40; ++x) {
            const std::array<double, 3> c = shot.rgb(x, y, 0);
            low = std::min(low, c[0] + c[1] + c[2]);
            high = std::max(high, c[0] + c[1] + c[2]);
        }
        return high - low;
    };
    for (const int waterX : {shot.width / 20, shot.width / 4}) {
        const std::array<double, 3> water = shot.rgb(waterX, waterY, 4);
        EXPECT_GT(rowSpread(waterX, waterY), rowSpread(waterX, skyY) + 15.0)
            << "water at " << waterX << "," << waterY << ": " << show(water) << ", sky above " << show(sky);
        EXPECT_GT(water[0] + water[1] + water[2], 150.0) << "water at " << waterX << "," << waterY << ": " << show(water);
    }
    fs::remove_all(home);
}

namespace {
// The race on the virtual display shot after frame pass `frame`.
void shootRace(int frame, Shot& shot, float& horizon) {
    std::string error;
    ASSERT_TRUE(shootRaceOnXvfb(frame, shot, horizon, error)) << error;
}

// Pixels of a strong red (or green) above `horizon` (a fraction of the
// height, 0 top) and their mean height. The lamps hang above the horizon;
// below it the boats wear decals with red and green in them.
struct Lit {
    int count = 0;
    double meanY = 0.0;
};
Lit litPixels(const Shot& shot, bool green, float horizon) {
    Lit lit;
    const int rows = std::min(shot.height, int(horizon * float(shot.height)));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.bgr[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            const int main = green ? p[1] : p[2], other1 = green ? p[2] : p[1], other2 = p[0];
            if (main > 180 && other1 < 90 && other2 < 90) {
                ++lit.count;
                lit.meanY += y;
            }
        }
    if (lit.count) lit.meanY /= double(lit.count) * shot.height;
    return lit;
}
}  // namespace

// The grid sees the start gantry's lamps above the horizon: during the
// start-light sequence some are red and none green, a moment after the
// start all of them are green (about as much lit lamp as before, or more)
// and none red.
TEST(XvfbRaceShot, TheStartLampsAreRedOnTheGridAndGreenAfterTheStart) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    Shot before, after;
    float horizonBefore = 0, horizonAfter = 0;
    // The sequence takes 3 s from the pre-game state's start, which follows
    // the level's 3 s intro cinematic (46 passes at 1/15 s a pass): pass 74
    // falls in its middle, pass 104 just after the start.
    constexpr int kIntroPasses = 46;
    ASSERT_NO_FATAL_FAILURE(shootRace(28 + kIntroPasses, before, horizonBefore));
    ASSERT_NO_FATAL_FAILURE(shootRace(58 + kIntroPasses, after, horizonAfter));
    const Lit redBefore = litPixels(before, false, horizonBefore), greenBefore = litPixels(before, true, horizonBefore);
    const Lit redAfter = litPixels(after, false, horizonAfter), greenAfter = litPixels(after, true, horizonAfter);
    EXPECT_GT(redBefore.count, 400) << "red lamps on the grid";
    EXPECT_LT(greenBefore.count, 20) << "no green before the start";
    // Bolts between the gantry's masts at each step of the lights may cross
    // the lamps; their path comes from the shared random stream, which every
    // effect before them (the intro's burst among them) moves on.
    EXPECT_GT(greenAfter.count * 4, redBefore.count * 3) << "every lamp green after the start";
    EXPECT_LT(redAfter.count, 20) << "no red after the start";
}
