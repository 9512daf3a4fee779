// The main menu of the real program in a window on the virtual display,
// over the front end's attract cinematics: the sample track's sky and water
// fill the picture behind the menu's band where the menus without them had
// one flat colour, and a few seconds later the camera has moved on (the
// background differs while the menu's heading stays put).
// KY_ATTRACT_SHOT_PNG=<path> also writes the second screen
// (docs/menu-attract.png).
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
struct AttractShotStats {
    double mean[3] = {0, 0, 0};
    double spread = 0.0;  // mean absolute difference from the mean, over channels
};

// Over the pixel rectangle [x0, x1) x [y0, y1).
AttractShotStats attractShotStats(const XvfbScreenFile& screen, int x0, int y0, int x1, int y1) {
    AttractShotStats s;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int c[3];
            screen.rgb(x, y, c);
            for (int k = 0; k < 3; ++k) s.mean[k] += c[k];
            ++n;
        }
    for (double& m : s.mean) m /= n > 0 ? n : 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int c[3];
            screen.rgb(x, y, c);
            for (int k = 0; k < 3; ++k) s.spread += std::fabs(c[k] - s.mean[k]);
        }
    s.spread /= 3.0 * (n > 0 ? n : 1);
    return s;
}

double attractShotDifference(const XvfbScreenFile& a, const XvfbScreenFile& b, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int ca[3], cb[3];
            a.rgb(x, y, ca);
            b.rgb(x, y, cb);
            for (int k = 0; k < 3; ++k) sum += std::abs(ca[k] - cb[k]);
            ++n;
        }
    return sum / (3.0 * (n > 0 ? n : 1));
}
}  // namespace

TEST(XvfbAttractShot, TheMainMenuShowsOverTheMovingAttractCinematic) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_attract_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", first = dir + "/first.xwd", second = dir + "/second.xwd";
    // Return at 45 cuts the logo screen's wait short, Return at 90 leaves
    // the title; the screens are copied 2 s and 5 s after the menu shows.
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' --Menus=On --fixed-step=0.0333333 --paced --GraphicsLevel=Low" +
        menusOnlyScale("KY_ATTRACT_SHOT_PNG") + " --KeyScript=@45:Return,@90:Return --RootPath=" + std::string(KY_BINARY_DIR) + "/content > " + log +
        " 2>&1 & p=\\$!; for i in \\$(seq 1500); do grep -q 'frontend: screen Screens/MainMenu' " + log +
        " && break; sleep 0.1; done; sleep 2; cp " + dir + "/fb/Xvfb_screen0 " + first + "; sleep 3; cp " + dir +
        "/fb/Xvfb_screen0 " + second + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    XvfbScreenFile a, b;
    ASSERT_TRUE(a.read(first)) << output;
    ASSERT_TRUE(b.read(second)) << output;
    fs::remove_all(dir);
    if (const char* png = std::getenv("KY_ATTRACT_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, b.rgba().data(), b.width, b.height)) << png;
    ASSERT_NE(output.find("frontend: cinematics Cinematics/Attract"), std::string::npos) << output;
    // Left of the carousel, above and below its band: the scene, not one
    // flat colour.
    const AttractShotStats sky = attractShotStats(b, 0, 0, 400, 180);
    const AttractShotStats water = attractShotStats(b, 0, 480, 400, 720);
    EXPECT_GT(sky.spread + water.spread, 6.0) << "a flat background\n" << output;
    EXPECT_GT(sky.mean[0] + sky.mean[1] + sky.mean[2], 30.0) << "black above the band\n" << output;
    // The camera flies on behind a menu that stands still: the sky or the
    // water left of the carousel changes (the Low level's water, without the
    // normal map, looks much the same wherever the camera travels).
    const double skyMoved = attractShotDifference(a, b, 0, 0, 400, 180);
    const double waterMoved = attractShotDifference(a, b, 0, 480, 400, 720);
    EXPECT_GT(std::max(skyMoved, waterMoved), 2.0) << output;
    EXPECT_LT(attractShotDifference(a, b, 440, 80, 840, 160), 8.0) << "the heading\n" << output;
}
