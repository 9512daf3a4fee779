// The career's boat screen and the garage of the real program in a window
// on the virtual display. From the first event, the boat screen shows the
// boat's four stat bars beside the preview: the level it races with in
// gold, the next upgrade in blue, the rest dark. X opens the garage: the
// decal grid shows the owned decals (the chicken's white), and the number
// grid its gold selection picture round the boat's number and the numbers
// in the sample boat's second and third colours ("Night": blue digits
// edged in silver) over the water. KY_CAREER_BOAT_SHOT_PNG=<path> and
// KY_GARAGE_SHOT_PNG=<path> also write the screens (docs/career-boat-screen.png,
// docs/garage-screen.png).
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// The UI's 1620 x 1080 authoring space in the 1280 x 720 window: the full
// height, centred across.
constexpr float kGarageShotScale = 720.0f / 1080.0f;
constexpr float kGarageShotLeft = (1280.0f - 1620.0f * kGarageShotScale) * 0.5f;

// Pixels passing `test` in the authoring rectangle (x, y, w, h).
int garageShotCount(const XvfbScreenFile& screen, float x, float y, float w, float h,
                    const std::function<bool(const int*)>& test) {
    int n = 0;
    for (int py = int(y * kGarageShotScale); py < int((y + h) * kGarageShotScale); ++py)
        for (int px = int(kGarageShotLeft + x * kGarageShotScale); px < int(kGarageShotLeft + (x + w) * kGarageShotScale);
             ++px) {
            int c[3];
            screen.rgb(px, py, c);
            n += test(c);
        }
    return n;
}

bool garageGold(const int* c) { return c[0] > 200 && c[1] > 150 && c[2] < 150; }
bool garageBarBlue(const int* c) { return c[0] < 160 && c[1] > 150 && c[2] > 200; }
bool garageWhite(const int* c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; }
bool garageNumberBlue(const int* c) { return c[0] < 90 && c[1] > 40 && c[1] < 140 && c[2] > 150; }
bool garageSilver(const int* c) {
    return c[0] > 140 && c[0] < 220 && c[1] > 140 && c[1] < 220 && c[2] > 150 && c[2] < 225 && std::abs(c[0] - c[2]) < 30;
}

// Runs the program under Xvfb with `keys` and copies the screen 4 s after
// `line` appears in its log.
bool garageShoot(const std::string& keys, const char* line, XvfbScreenFile& screen, std::string& output) {
    char pattern[] = "/tmp/ky_xvfb_garage_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' --Menus=On --fixed-step=0.0666667 --paced --GraphicsLevel=Low --KeyScript=" +
        keys + " --RootPath=" + std::string(KY_BINARY_DIR) + "/content > " + log +
        " 2>&1 & p=\\$!; for i in \\$(seq 1500); do grep -q '" + line + "' " + log +
        " && break; sleep 0.1; done; sleep 4; cp " + dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    kyReadRestInto(in, output);
    const bool read = screen.read(copy);
    fs::remove_all(dir);
    return read;
}

// The logo, the title, five Lefts to Career, Return to the series, Return
// to its events and Return on the first event.
const char* const kGarageShotKeys =
    "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@85:Return,@100:Return,@115:Return";
}  // namespace

TEST(XvfbGarageShot, TheCareerBoatScreenShowsTheStatBarsInTheirColours) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    XvfbScreenFile screen;
    std::string output;
    ASSERT_TRUE(garageShoot(kGarageShotKeys, "screen Screens/CareerBoat", screen, output)) << output;
    if (const char* png = std::getenv("KY_CAREER_BOAT_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
    // The bars lie across x 1290..1560, 18 high, at y 210 + 74 i.
    const float speedBar = 210.0f + 74.0f;
    EXPECT_GT(garageShotCount(screen, 1290, speedBar, 270, 18, garageGold), 100) << "the speed the boat races with";
    EXPECT_GT(garageShotCount(screen, 1290, speedBar, 270, 18, garageBarBlue), 10) << "its next upgrade";
    EXPECT_EQ(garageShotCount(screen, 1565, 200, 50, 300, garageGold), 0) << "nothing right of the bars";
    const float boostBar = 210.0f + 3 * 74.0f;
    EXPECT_EQ(garageShotCount(screen, 1290, boostBar, 270, 18, garageGold), 0) << "boost at its lowest level";
    EXPECT_GT(garageShotCount(screen, 1290, boostBar, 270, 18, garageBarBlue), 100) << "boost's next upgrade";
}

TEST(XvfbGarageShot, TheGarageShowsItsDecalsAndTheNumbersInTheBoatsColours) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    XvfbScreenFile screen;
    std::string output;
    ASSERT_TRUE(garageShoot(std::string(kGarageShotKeys) + ",@135:X", "screen Screens/DecalAndNumber", screen, output))
        << output;
    if (const char* png = std::getenv("KY_GARAGE_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
    EXPECT_NE(output.find("frontend: screen Screens/DecalAndNumber"), std::string::npos) << output;
    // The decal grid's first cell (x 60..160, y 200..300) holds the chicken.
    EXPECT_GT(garageShotCount(screen, 60, 200, 100, 100, garageWhite), 200) << "the chicken decal";
    // The number grid's clip: x 1200..1545, y 200..760.
    EXPECT_GT(garageShotCount(screen, 1200, 200, 345, 560, garageGold), 100) << "the selection picture";
    EXPECT_EQ(garageShotCount(screen, 1200, 770, 345, 60, garageGold), 0) << "nothing below the clip";
    // Its lower rows lie over the water, where neither colour is found
    // without the numbers (as under the decal grid).
    EXPECT_GT(garageShotCount(screen, 1200, 450, 345, 310, garageNumberBlue), 2000) << "the digits";
    EXPECT_GT(garageShotCount(screen, 1200, 450, 345, 310, garageSilver), 800) << "their outline";
    EXPECT_LT(garageShotCount(screen, 60, 450, 345, 310, garageNumberBlue) +
                  garageShotCount(screen, 60, 450, 345, 310, garageSilver),
              200)
        << "the water under the decal grid";
}
