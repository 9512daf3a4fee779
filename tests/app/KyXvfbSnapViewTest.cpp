// The snap view of the running game, read back from the X server's frame
// buffer: the program races in a window 400 wide and 720 high (narrower
// than 0.8 of its height) on a virtual display whose screen is kept as a
// file, copied every second for eight seconds once the action mode has
// logged the snap view (on a loaded machine its first frame can come late),
// the copy with the most backdrop checked. The window
// shows the snap-view screen: its dark blue backdrop across the whole
// window, the logo's orange hull and the white message below it.
// KY_SNAPVIEW_PNG=<path> also writes the window's part of the screen as a
// PNG. Skipped without xvfb-run.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;


TEST(XvfbSnapView, ANarrowWindowShowsTheSnapViewScreen) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_snap_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    constexpr int kCopies = 8;
    const std::string log = dir + "/log", copy = dir + "/screen";
    const std::string script = "'" + std::string(KY_OSTREL_PATH) + "' --fixed-step=0.0333333 --paced --WindowSize=400x720 " +
                               "--RootPath=" + std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; " +
                               "for i in \\$(seq 600); do grep -q 'snap view shown' " + log +
                               " && break; sleep 0.1; done; " + "for i in \\$(seq " + std::to_string(kCopies) +
                               "); do sleep 1; cp " + dir + "/fb/Xvfb_screen0 " + copy + "\\$i.xwd; done; " +
                               "kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    ASSERT_NE(output.find("action: window narrowed, snap view shown"), std::string::npos) << output;
    XvfbScreenFile screen;
    // The window: the columns where the backdrop's colour runs down the rows.
    int left = 0, right = -1, backdrop = -1, orange = 0, white = 0;
    for (int k = 1; k <= kCopies; ++k) {
        XvfbScreenFile shot;
        if (!shot.read(copy + std::to_string(k) + ".xwd")) continue;
        int l = shot.width, r = -1, count = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                int c[3];
                shot.rgb(x, y, c);
                if (std::abs(c[0] - 14) < 6 && std::abs(c[1] - 30) < 6 && std::abs(c[2] - 56) < 6) {
                    ++count;
                    l = std::min(l, x);
                    r = std::max(r, x);
                }
            }
        if (count > backdrop) {
            backdrop = count;
            left = l;
            right = r;
            screen = shot;
        }
    }
    ASSERT_GE(backdrop, 0) << "no copy of the screen could be read\n" << output;
    ASSERT_GT(backdrop, 200000) << "most of the 400 x 720 window";
    EXPECT_NEAR(right - left + 1, 400, 4);
    for (int y = 0; y < screen.height; ++y)
        for (int x = left; x <= right; ++x) {
            int c[3];
            screen.rgb(x, y, c);
            orange += c[0] > 200 && c[1] > 90 && c[1] < 190 && c[2] < 90;
            white += y > 360 && c[0] > 200 && c[1] > 200 && c[2] > 200;
        }
    EXPECT_GT(orange, 300) << "the logo's hull";
    EXPECT_GT(white, 600) << "the message's glyphs in the lower half";
    if (const char* png = std::getenv("KY_SNAPVIEW_PNG")) {
        const int w = right - left + 1, h = screen.height;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int c[3];
                screen.rgb(left + x, y, c);
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(c[0]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[2]), p[3] = 255;
            }
        EXPECT_TRUE(kyWriteTestPng(png, rgba.data(), w, h)) << png;
    }
    fs::remove_all(dir);
}
