// The sample race's AR label in the running program, read back from the X
// server's frame buffer: once the race has reached its pre-game state and
// the tip box before it has gone, the label over the first bend (its
// purple panel) stands ahead and left of the chase camera, high in the
// view, and nowhere else. The sample slalom under way: the gates ahead show
// their side labels. KY_AR_LABEL_PNG=<path> and KY_SLALOM_LABELS_PNG=<path>
// also write the screens as PNGs. Skipped without xvfb-run.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
int purpleIn(const XvfbScreenFile& screen, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0 * screen.height); y < int(y1 * screen.height); ++y)
        for (int x = int(x0 * screen.width); x < int(x1 * screen.width); ++x) {
            int c[3];
            screen.rgb(x, y, c);
            // The purple panel even under a dimming overlay: red and blue well above green.
            n += c[0] >= 30 && c[0] > 3 * c[1] && c[2] > 2 * c[1];
        }
    return n;
}

// The program's screen `settle` seconds after it logged the game state
// `state` (and the race's fade from black), with the log.
void runUntilState(const std::string& args, const std::string& state, int settle, XvfbScreenFile& screen,
                   std::string& output) {
    char pattern[] = "/tmp/ky_xvfb_arlabel_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    // The script goes inside double quotes: its "$" are escaped for the
    // outer shell.
    // The labels lie over the scene, so the scene is drawn at the lowest level.
    const std::string script = "'" + std::string(KY_OSTREL_PATH) + "' --fixed-step=0.0333333 --paced --GraphicsLevel=Low " + args +
                               " --RootPath=" + std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; " +
                               "for i in \\$(seq 1500); do grep -q ' " + state + "\\$' " + log +
                               " && grep -q '^fade: OnFadeInComplete' " + log + " && break; sleep 0.1; done; " +
                               "sleep " + std::to_string(settle) + "; cp " + dir + "/fb/Xvfb_screen0 " + copy +
                               "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    kyReadRestInto(in, output);
    ASSERT_TRUE(screen.read(copy)) << output;
    fs::remove_all(dir);
}

void writePng(const XvfbScreenFile& screen, const char* variable) {
    if (const char* png = std::getenv(variable))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
}
}  // namespace

TEST(XvfbARLabel, TheLabelStandsOverTheFirstBendFromTheChaseCamera) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    XvfbScreenFile screen;
    std::string output;
    runUntilState("", "PreGame", 3, screen, output);
    if (HasFatalFailure()) return;
    writePng(screen, "KY_AR_LABEL_PNG");
    EXPECT_GT(purpleIn(screen, 0.0f, 0.0f, 0.55f, 0.6f), 300) << "the label's panel ahead-left, high in the view\n"
                                                              << output;
    EXPECT_EQ(purpleIn(screen, 0.55f, 0.0f, 1.0f, 1.0f), 0);
    EXPECT_EQ(purpleIn(screen, 0.0f, 0.6f, 0.55f, 1.0f), 0);
}

// The sample slalom under way: the gates ahead are lit and show their side
// labels (orange "< Left" panels, blue "Right >" ones) above the water.
TEST(XvfbARLabel, TheSlalomsGatesAheadShowTheirSideLabels) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    XvfbScreenFile screen;
    std::string output;
    runUntilState("--Event=Sample_Slalom --Autopilot=AI", "Game", 4, screen, output);
    if (HasFatalFailure()) return;
    writePng(screen, "KY_SLALOM_LABELS_PNG");
    int orange = 0, blue = 0;
    for (int y = 0; y < screen.height / 2; ++y)
        for (int x = 0; x < screen.width; ++x) {
            int c[3];
            screen.rgb(x, y, c);
            orange += c[0] > 200 && c[1] > 90 && c[1] < 150 && c[2] < 80;
            blue += c[2] > 200 && c[1] > 130 && c[1] < 190 && c[0] < 90;
        }
    EXPECT_GT(orange, 500) << "a left-hand gate's label\n" << output;
    EXPECT_GT(blue, 500) << "a right-hand gate's label";
}
