// The quick race's boat screen of the real program in a window on the
// virtual display: from the main menu, Right and Return open the track
// carousel, Return on the sample track opens the boat screen, whose boat
// turns with its driver over the three strips; each strip's gold cursor
// sits on its chosen icon.
// KY_BOAT_SHOT_PNG=<path> also writes the screen (docs/boat-screen.png).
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
constexpr float kBoatShotScale = 720.0f / 1080.0f;
constexpr float kBoatShotLeft = (1280.0f - 1620.0f * kBoatShotScale) * 0.5f;

// Gold pixels in the authoring rectangle (x, y, w, h).
int boatShotGold(const XvfbScreenFile& screen, float x, float y, float w, float h) {
    int gold = 0;
    for (int py = int(y * kBoatShotScale); py < int((y + h) * kBoatShotScale); ++py)
        for (int px = int(kBoatShotLeft + x * kBoatShotScale); px < int(kBoatShotLeft + (x + w) * kBoatShotScale); ++px) {
            int c[3];
            screen.rgb(px, py, c);
            gold += c[0] > 200 && c[1] > 150 && c[2] < 140;
        }
    return gold;
}
}  // namespace

TEST(XvfbBoatScreenShot, TheBoatScreenShowsItsStripsWithTheirCursors) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_boat_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    // Return at 45 cuts the logo screen's wait short, Return at 90 leaves
    // the title; the boat screen opens at 170.
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' --Menus=On --fixed-step=0.0333333 --paced --GraphicsLevel=Low" +
        menusOnlyScale("KY_BOAT_SHOT_PNG") + " --KeyScript=@45:Return,@90:Return,@110:Right,@125:Return,@150:Return,@175:Down --RootPath=" +
        std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; for i in \\$(seq 1500); do grep -q " +
        "'screen Screens/QuickRaceBoat' " + log + " && break; sleep 0.1; done; sleep 4; cp " + dir +
        "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    XvfbScreenFile screen;
    ASSERT_TRUE(screen.read(copy)) << output;
    fs::remove_all(dir);
    if (const char* png = std::getenv("KY_BOAT_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
    EXPECT_NE(output.find("frontend: screen Screens/QuickRaceBoat"), std::string::npos) << output;
    // The strips lie across x 510..1110 at y 862, 928 and 994, each 56 high.
    for (float y : {862.0f, 928.0f, 994.0f}) EXPECT_GT(boatShotGold(screen, 500, y, 620, 56), 20) << "strip at " << y;
}

// The paint screen in the sandbox (a screen project shown over the scene):
// the current career boat turns in the paint the paint action holds, over
// Randomize, Undo and Accept: the driver stands in the preview's
// rectangle (the sample boat's own paint is black, as on the podium).
// KY_PAINT_SHOT_PNG=<path> also writes the screen (docs/paint-screen.png).
TEST(XvfbBoatScreenShot, ThePaintScreenShowsTheCareerBoatOverItsButtons) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_paint_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' --GameMode=Sandbox --SandboxProject=Projects/Screens/Paint.kyprj " +
        "--GraphicsLevel=Low --RootPath=" + std::string(KY_BINARY_DIR) + "/content > " +
        log + " 2>&1 & p=\\$!; for i in \\$(seq 1500); do grep -q 'fade: OnFadeInComplete' " + log +
        " && break; sleep 0.1; done; sleep 4; cp " + dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    XvfbScreenFile screen;
    ASSERT_TRUE(screen.read(copy)) << output;
    fs::remove_all(dir);
    if (const char* png = std::getenv("KY_PAINT_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
    EXPECT_NE(output.find("KySandboxGameMode: the project is a screen"), std::string::npos) << output;
    // The driver (grey) stands inside the preview's rectangle.
    int grey = 0;
    for (int py = int(150 * kBoatShotScale); py < int(710 * kBoatShotScale); ++py)
        for (int px = int(kBoatShotLeft + 360 * kBoatShotScale); px < int(kBoatShotLeft + 1260 * kBoatShotScale); ++px) {
            int c[3];
            screen.rgb(px, py, c);
            grey += c[0] > 60 && std::abs(c[0] - c[1]) < 20 && std::abs(c[1] - c[2]) < 20;
        }
    EXPECT_GT(grey, 200) << "the driver in the preview";
}
