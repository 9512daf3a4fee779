// Runs the real program on a virtual X display and shoots the grid's view
// one frame pass after a drawn one (glows need the frame before to pass
// their ray test): the lit start lamps glow well beyond their own squares,
// red during the start-light sequence and green after the start, and the
// low sun ahead-left of the grid glares white above the horizon.
// Skipped without xvfb-run.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
// Above the horizon: pixels of the lamps' own colour (a strong red or
// green, the rest dark), pixels where that colour leads (a lamp or the
// glow over the sky and the gantry), those where it also leads blue (a
// red glow, not the purple of the track's label over the bend blended with
// the bolts and the glare), and near-white ones with their mean position.
struct SkyCount {
    int lamp = 0, tinted = 0, pure = 0, white = 0;
    double whiteX = 0.0, whiteY = 0.0;
};
SkyCount countSky(const ProgramShot& shot, bool green, float horizon) {
    SkyCount c;
    const int rows = std::min(shot.height, int(horizon * float(shot.height)));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.bgr[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            const int r = p[2], g = p[1], b = p[0];
            const int main = green ? g : r, other = green ? r : g;
            if (main > 180 && other < 90 && b < 90) ++c.lamp;
            if (main > 150 && main > other + (green ? 60 : 40)) {
                ++c.tinted;
                if (main > b + 40) ++c.pure;
            }
            if (r > 240 && g > 240 && b > 230) {
                ++c.white;
                c.whiteX += x;
                c.whiteY += y;
            }
        }
    if (c.white) c.whiteX /= double(c.white) * shot.width, c.whiteY /= double(c.white) * shot.height;
    return c;
}
}  // namespace

TEST(XvfbGlowShot, LitLampsGlowRedThenGreenAndTheSunGlaresAheadOfTheGrid) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    // The level's 3 s intro takes 46 passes at 1/15 s. Pass 75 is drawn
    // (every 15th), 76 shot: in the sequence's middle. Pass 106 follows
    // drawn pass 105, a moment after the start.
    ProgramShot during, after;
    float horizonDuring = 0, horizonAfter = 0;
    std::string error;
    ASSERT_TRUE(shootRaceOnXvfb(76, during, horizonDuring, error)) << error;
    ASSERT_TRUE(shootRaceOnXvfb(106, after, horizonAfter, error)) << error;
    const SkyCount red = countSky(during, false, horizonDuring);
    const SkyCount green = countSky(after, true, horizonAfter);
    EXPECT_GT(red.tinted, 3 * std::max(red.lamp, 300)) << "red lamps glow beyond their squares: " << red.lamp
                                                        << " lamp pixels, " << red.tinted << " red ones";
    EXPECT_GT(green.tinted, 5000) << "green glows after the start";
    EXPECT_EQ(countSky(after, false, horizonAfter).pure, 0) << "no red glow after the start";
    for (const SkyCount* c : {&red, &green}) {
        EXPECT_GT(c->white, 1500) << "the sun's glare";
        EXPECT_LT(c->whiteX, 0.5) << "the sun stands left of the course's heading";
        EXPECT_GT(c->whiteY, 0.05) << "low over the horizon";
    }
}
