// The sample race's AR label in the running program, read back from the X
// server's frame buffer: once the race has reached its pre-game state and
// the tip box before it has gone, the label over the first bend (its
// magenta panel) stands ahead and left of the chase camera, high in the
// view, and nowhere else. KY_AR_LABEL_PNG=<path> also writes the screen as a PNG.
// Skipped without xvfb-run.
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
int magentaIn(const XvfbScreenFile& screen, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0 * screen.height); y < int(y1 * screen.height); ++y)
        for (int x = int(x0 * screen.width); x < int(x1 * screen.width); ++x) {
            int c[3];
            screen.rgb(x, y, c);
            // Magenta even under a dimming overlay: red and blue well above green.
            n += c[0] >= 30 && c[0] > 3 * c[1] && c[2] > 2 * c[1];
        }
    return n;
}
}  // namespace

TEST(XvfbARLabel, TheLabelStandsOverTheFirstBendFromTheChaseCamera) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_arlabel_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    // The script goes inside double quotes: its "$" are escaped for the
    // outer shell.
    const std::string script = "'" + std::string(KY_OSTREL_PATH) + "' --fixed-step=0.0333333 --RootPath=" +
                               std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; " +
                               "for i in \\$(seq 1500); do grep -q ' PreGame\\$' " + log +
                               " && grep -q '^fade: OnFadeInComplete' " + log + " && break; sleep 0.1; done; " +
                               "sleep 3; cp " + dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    XvfbScreenFile screen;
    ASSERT_TRUE(screen.read(copy)) << output;
    if (const char* png = std::getenv("KY_AR_LABEL_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
    EXPECT_GT(magentaIn(screen, 0.0f, 0.0f, 0.55f, 0.6f), 300) << "the label's panel ahead-left, high in the view\n"
                                                              << output;
    EXPECT_EQ(magentaIn(screen, 0.55f, 0.0f, 1.0f, 1.0f), 0);
    EXPECT_EQ(magentaIn(screen, 0.0f, 0.6f, 0.55f, 1.0f), 0);
    fs::remove_all(dir);
}
