// The layout view of the program (--GameMode=Layout): a screen project's
// entities drawn by their 2D layout components on a virtual X display,
// read back from its frame buffer. The message box's panel image shows
// without the screen's transition; the touch button, which draws nothing
// in the game, outlines its touch rectangle in white only when it is the
// selected entity (--LayoutSelect).
// Skipped without xvfb-run.
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// 1620 x 1080 authoring pixels, letterboxed into 1280 x 720.
constexpr float kLayoutScale = 720.0f / 1080.0f;
constexpr float kLayoutLeft = (1280.0f - 1620.0f * kLayoutScale) * 0.5f;

// The layout view of Projects/Screens/MessageBoxSimpleA once it has faded in.
bool shootLayout(const std::string& select, XvfbScreenFile& screen, std::string& output) {
    char pattern[] = "/tmp/ky_xvfb_layout_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' --GameMode=Layout --SandboxProject=Projects/Screens/MessageBoxSimpleA.kyprj " +
        (select.empty() ? std::string() : "--LayoutSelect=" + select + " ") + "--GraphicsLevel=Low --RootPath=" +
        std::string(KY_BINARY_DIR) + "/content > " + log +
        " 2>&1 & p=\\$!; for i in \\$(seq 1500); do grep -q 'fade: OnFadeInComplete' " + log +
        " && break; sleep 0.1; done; sleep 2; cp " + dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    output = kyReadRest(in);
    const bool read = screen.read(copy);
    fs::remove_all(dir);
    return read;
}

// White pixels on the touch rectangle's top and left edges (660, 720,
// 300 x 90 authoring pixels), a pixel either side of each.
int whiteOnTouchEdges(const XvfbScreenFile& screen) {
    auto white = [&](int px, int py) {
        int c[3];
        screen.rgb(px, py, c);
        return c[0] > 220 && c[1] > 220 && c[2] > 220;
    };
    const int left = int(kLayoutLeft + 660 * kLayoutScale), top = int(720 * kLayoutScale);
    const int right = int(kLayoutLeft + 960 * kLayoutScale), bottom = int(810 * kLayoutScale);
    int n = 0;
    for (int px = left + 4; px < right - 4; ++px) {
        bool hit = false;
        for (int d = -1; d <= 1; ++d) hit = hit || white(px, top + d);
        n += hit;
    }
    for (int py = top + 4; py < bottom - 4; ++py) {
        bool hit = false;
        for (int d = -1; d <= 1; ++d) hit = hit || white(left + d, py);
        n += hit;
    }
    return n;
}
}  // namespace

TEST(XvfbLayoutView, TheScreensLayoutViewsDrawAndTheSelectedTouchButtonOutlinesItsRectangle) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    XvfbScreenFile plain, selected;
    std::string plainLog, selectedLog;
    ASSERT_TRUE(shootLayout("", plain, plainLog)) << plainLog;
    ASSERT_TRUE(shootLayout("ButtonATouch", selected, selectedLog)) << selectedLog;
    if (const char* png = std::getenv("KY_LAYOUT_VIEW_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, selected.rgba().data(), selected.width, selected.height)) << png;
    EXPECT_NE(selectedLog.find("KySandboxGameMode: the layout views of the project, selected: ButtonATouch"),
              std::string::npos)
        << selectedLog;

    // The panel, left of the button and below the body text: drawn by the
    // image's layout view though the screen never transitioned in.
    int panel[3];
    plain.rgb(int(kLayoutLeft + 380 * kLayoutScale), int(720 * kLayoutScale), panel);
    EXPECT_GT(panel[0] + panel[1] + panel[2], 60) << "the panel image";
    // Outside the panel: the clear.
    int outside[3];
    plain.rgb(int(kLayoutLeft + 100 * kLayoutScale), int(100 * kLayoutScale), outside);
    EXPECT_LT(outside[0] + outside[1] + outside[2], 30) << "outside the panel";

    const int edges = int((300 + 90) * kLayoutScale) - 16;
    EXPECT_GT(whiteOnTouchEdges(selected), edges * 9 / 10) << "the selected touch button's outline";
    EXPECT_LT(whiteOnTouchEdges(plain), edges / 4) << "no outline while another entity is selected";
}
