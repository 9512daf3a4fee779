// The split-screen screens of the real program in a window on the virtual
// display, with two virtual game controllers: the championship carousel's
// pick opens the controller assignment, where the first pad moves its icon
// up into Player 1's box and the second pad down into Player 2's, so both
// icons stand in their boxes and none waits in the middle; the first pad's
// A opens the set-up, where each player's boat turns with its driver in the
// preview of its own panel (its own render viewport), over the panel's stat
// bars.
// KY_SPLIT_SELECT_SHOT_PNG=<path> and KY_SPLIT_SETUP_SHOT_PNG=<path> also
// write the screens (docs/split-screen-select.png, docs/split-screen-setup.png).
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// The UI's 1620 x 1080 authoring space in the 1280 x 720 window: the full
// height, centred across.
constexpr float kSplitShotScale = 720.0f / 1080.0f;
constexpr float kSplitShotLeft = (1280.0f - 1620.0f * kSplitShotScale) * 0.5f;

template <typename Test>
int splitShotCount(const XvfbScreenFile& screen, float x, float y, float w, float h, Test test) {
    int n = 0;
    for (int py = int(y * kSplitShotScale); py < int((y + h) * kSplitShotScale); ++py)
        for (int px = int(kSplitShotLeft + x * kSplitShotScale); px < int(kSplitShotLeft + (x + w) * kSplitShotScale);
             ++px) {
            int c[3];
            screen.rgb(px, py, c);
            n += test(c);
        }
    return n;
}

// The pad icons' light body.
bool splitShotWhite(const int* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
// The drivers' grey (the same on every boat).
bool splitShotGrey(const int* c) {
    return c[0] > 110 && std::abs(c[0] - c[1]) < 16 && std::abs(c[1] - c[2]) < 16;
}
// The stat bars' filled layer.
bool splitShotGold(const int* c) { return c[0] > 200 && c[1] > 150 && c[2] < 140; }
}  // namespace

TEST(XvfbSplitScreenShot, TwoPadsInTheirBoxesThenTwoPreviewsInTheirViewports) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_split_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", select = dir + "/select.xwd", setup = dir + "/setup.xwd";
    // Return at 45 cuts the logo screen's wait short, Return at 90 leaves
    // the title, three Rights reach Split Screen; the first pad's shoulder
    // takes the controls from the keys. The assignment is copied once the
    // second pad's move is logged (A comes 300 passes later), the set-up
    // four seconds after it opens.
    {
        std::ofstream script(dir + "/run.sh");
        script << "'" << KY_OSTREL_PATH << "' --Menus=On --fixed-step=0.0333333 --paced --GraphicsLevel=Low"
               << menusOnlyScale("KY_SPLIT_SETUP_SHOT_PNG") << " --KeyScript=@45:Return,@90:Return,@110:Right,@112:Right,@114:Right,@125:Return,@150:Return,"
                  "@185:Pad:leftshoulder,@195:Pad:dpup,@198:Pad2:dpdown,@500:Pad:a --RootPath="
               << KY_BINARY_DIR << "/content > " << log << " 2>&1 &\n"
               << "p=$!\n"
               << "for i in $(seq 1500); do grep -q 'pad 2 to box 2' " << log << " && break; sleep 0.1; done\n"
               << "sleep 1.5; cp " << dir << "/fb/Xvfb_screen0 " << select << "\n"
               << "for i in $(seq 1500); do grep -q 'screen Screens/SplitScreenSetup' " << log
               << " && break; sleep 0.1; done\n"
               << "sleep 4; cp " << dir << "/fb/Xvfb_screen0 " << setup << "; kill $p; wait $p\n";
    }
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh '" + dir + "/run.sh'");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    XvfbScreenFile first, second;
    ASSERT_TRUE(first.read(select)) << output;
    ASSERT_TRUE(second.read(setup)) << output;
    fs::remove_all(dir);
    if (const char* png = std::getenv("KY_SPLIT_SELECT_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, first.rgba().data(), first.width, first.height)) << png;
    if (const char* png = std::getenv("KY_SPLIT_SETUP_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, second.rgba().data(), second.width, second.height)) << png;
    ASSERT_NE(output.find("frontend: screen Screens/SplitScreenSetup"), std::string::npos) << output;

    // Player 1's box spans 460..1160 x 265..445 and Player 2's 460..1160 x
    // 625..805; a lone icon (128 x 96) sits in the middle of its box, 30
    // below the centre; the unassigned area is 160..1460 x 455..615.
    EXPECT_GT(splitShotCount(first, 770, 345, 80, 60, splitShotWhite), 150) << "pad 1 in box 1";
    EXPECT_GT(splitShotCount(first, 770, 705, 80, 60, splitShotWhite), 150) << "pad 2 in box 2";
    EXPECT_LT(splitShotCount(first, 170, 500, 1280, 110, splitShotWhite), 20) << "no icon waits in the middle";

    // The previews: 105..705 and 915..1515 across, 190..610 down.
    for (float x : {105.0f, 915.0f}) {
        EXPECT_GT(splitShotCount(second, x, 190, 600, 420, splitShotGrey), 150) << "a driver in the preview at " << x;
        EXPECT_GT(splitShotCount(second, x - 45, 806, 690, 120, splitShotGold), 40) << "stat bars under " << x;
    }
}
