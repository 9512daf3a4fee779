// The controls and graphics screens of the real program in a window on the
// virtual display, walked by injected keys; the display's screen is copied
// once the log says the walk is done. Controls: Boost and Menu action 2
// rebound to B on the keyboard (then a capture on Menu action 1 given up with
// Escape); the two rows' keyboard boxes read alike ("Key B") while the
// Recover row between them ("Key R") does not. Graphics: Low is applied at
// once, then Optimize runs the performance test to its end, and the screen
// shows the status line with the level and scale the test stopped at.
// KY_CONTROLS_SHOT_PNG=<path> and KY_GRAPHICS_SHOT_PNG=<path> also write
// the shots (docs/controls-screen.png, docs/graphics-screen.png).
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The UI's 1620 x 1080 authoring space in the window: the full height,
// centred across (in the 1280 x 720 window a row step of 36 is 24 pixels).
float controlsShotScale(const XvfbScreenFile& shot) { return float(shot.height) / 1080.0f; }
float controlsShotLeft(const XvfbScreenFile& shot) {
    return (float(shot.width) - 1620.0f * controlsShotScale(shot)) * 0.5f;
}

// Keys every other pass from pass `at` on.
std::string shotKeys(int& at, const char* key, int count) {
    std::string out;
    for (int i = 0; i < count; ++i, at += 2) out += ",@" + std::to_string(at) + ":" + key;
    return out;
}

// The logo, the title, the main menu along to Settings (as the settings
// screen's run does), then Down `downs` times on Settings and Return.
std::string toSettingsButton(int downs, int& at) {
    std::string keys = "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@70:Left,@72:Right,@74:Right,"
                       "@76:Right,@78:Right,@80:Right,@85:Return";
    at = 100;
    keys += shotKeys(at, "Down", downs);
    keys += ",@" + std::to_string(at + 4) + ":Return";
    at += 20;
    return keys;
}

// The RGB of the window pixels of an authoring box.
std::vector<std::array<double, 3>> shotBox(const XvfbScreenFile& shot, float x, float y, float w, float h) {
    std::vector<std::array<double, 3>> out;
    const float scale = controlsShotScale(shot), left = controlsShotLeft(shot);
    for (int py = int(y * scale) + 1; py < int((y + h) * scale) - 1; ++py)
        for (int px = int(left + x * scale); px < int(left + (x + w) * scale); ++px) {
            int c[3];
            shot.rgb(px, py, c);
            out.push_back({double(c[0]), double(c[1]), double(c[2])});
        }
    return out;
}

int shotDiffering(const std::vector<std::array<double, 3>>& a, const std::vector<std::array<double, 3>>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += std::fabs(a[i][0] - b[i][0]) > 40 || std::fabs(a[i][1] - b[i][1]) > 40 || std::fabs(a[i][2] - b[i][2]) > 40;
    return n;
}

int shotBright(const std::vector<std::array<double, 3>>& box) {
    int n = 0;
    for (const auto& c : box) n += c[0] > 180 && c[1] > 180 && c[2] > 180;
    return n;
}

void writeShotPng(const char* variable, const XvfbScreenFile& shot) {
    if (const char* png = std::getenv(variable))
        EXPECT_TRUE(kyWriteTestPng(png, shot.rgba().data(), shot.width, shot.height)) << png;
}

// The program on a virtual display of `size` (its window as large) with
// `args`, its screen copied 2 s after its log first holds `line`; false when
// no copy was made.
bool shootOnXvfb(const std::string& args, const std::string& line, XvfbScreenFile& shot, std::string& output,
                 const std::string& size = "1280x720") {
    char pattern[] = "/tmp/ky_xvfb_controls_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    // The script goes inside double quotes: its "$" are escaped for the
    // outer shell.
    const std::string script = "'" + std::string(KY_OSTREL_PATH) + "' " + args + " --WindowSize=" + size +
                               " --RootPath=" +
                               std::string(KY_BINARY_DIR) + "/content > " + log +
                               " 2>&1 & p=\\$!; for i in \\$(seq 3000); do grep -q '" + line + "' " + log +
                               " && break; sleep 0.1; done; sleep 2; cp " + dir + "/fb/Xvfb_screen0 " + copy +
                               "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 " + size + "x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    kyReadRestInto(in, output);
    const bool read = shot.read(copy);
    fs::remove_all(dir);
    return read;
}
}  // namespace

TEST(XvfbControlsShot, TheRowsBoundToBShowTheNewCaption) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    int at = 0;
    // Settings' Controls button is the fourteenth in its chain. On Controls:
    // Up, Right to the keyboard's switch, Down to its first row, fourteen
    // more to Boost, Return and B; five more to Menu action 2, Return and B;
    // Up to Menu action 1, Return and Escape.
    std::string keys = toSettingsButton(13, at) + ",@" + std::to_string(at) + ":Up,@" + std::to_string(at + 2) + ":Right";
    at += 4;
    keys += shotKeys(at, "Down", 15) + ",@" + std::to_string(at + 2) + ":Return,@" + std::to_string(at + 16) + ":B";
    at += 40;
    keys += shotKeys(at, "Down", 5) + ",@" + std::to_string(at + 2) + ":Return,@" + std::to_string(at + 16) + ":B";
    at += 40;
    keys += ",@" + std::to_string(at) + ":Up,@" + std::to_string(at + 4) + ":Return,@" + std::to_string(at + 20) +
            ":Escape";
    XvfbScreenFile shot;
    std::string output;
    ASSERT_TRUE(shootOnXvfb("--Menus=On --fixed-step=0.0666667 --paced --GraphicsLevel=Low" +
                                menusOnlyScale("KY_CONTROLS_SHOT_PNG") + " --KeyScript=" + keys,
                            "UIAction1 keeps its binding", shot, output))
        << output;
    writeShotPng("KY_CONTROLS_SHOT_PNG", shot);
    EXPECT_NE(output.find("controls: Boost on the keyboard is now Key/B"), std::string::npos) << output;
    EXPECT_NE(output.find("controls: UIAction2 on the keyboard is now Key/B"), std::string::npos) << output;
    ASSERT_EQ(shot.width, 1280);
    // The keyboard boxes of the rows (kyscreens_controls.py): x 1060, w 470,
    // rows from y 236 every 36, 34 high.
    auto row = [&](int i) { return shotBox(shot, 1060 + 16, 236 + 36.0f * i, 470 - 32, 34); };
    EXPECT_GT(shotBright(row(14)), 30) << "Boost's row shows a caption";
    EXPECT_LE(shotDiffering(row(14), row(19)), 6) << "both read \"Key B\"";
    EXPECT_GT(shotDiffering(row(14), row(15)), 20) << "Recover keeps \"Key R\"";
}

TEST(XvfbControlsShot, OptimizeStopsAtALevelAndScaleTheStatusLineShows) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    int at = 0;
    // Settings' Graphics button is the thirteenth; Low has the focus there.
    // Return on Low, Down four times to Optimize and Return; the test takes
    // its 5 s delay (75 passes) and at most sixteen steps of 30 frames.
    std::string keys = toSettingsButton(12, at) + ",@" + std::to_string(at) + ":Return";
    at += 6;
    keys += shotKeys(at, "Down", 4) + ",@" + std::to_string(at + 2) + ":Return";
    // The test draws its steps from High down, hundreds of frames at the
    // window's size: the window is 640 x 360 but for the documentation's
    // copy.
    XvfbScreenFile shot;
    std::string output;
    const bool docs = std::getenv("KY_GRAPHICS_SHOT_PNG") != nullptr;
    ASSERT_TRUE(shootOnXvfb("--Menus=On --fixed-step=0.0666667 --paced --KeyScript=" + keys,
                            "graphics: the performance test ends at", shot, output, docs ? "1280x720" : "640x360"))
        << output;
    writeShotPng("KY_GRAPHICS_SHOT_PNG", shot);
    EXPECT_NE(output.find("frontend: screen Screens/Graphics\n"), std::string::npos) << output;
    // The attract loop gives way to the test's own cinematic while it runs.
    const size_t test = output.find("frontend: performance-test cinematic PerfTest\n");
    const size_t ended = output.find("graphics: the performance test ends at");
    ASSERT_NE(test, std::string::npos) << output;
    EXPECT_LT(test, ended) << output;
    // The status line: x 420, y 770, 780 x 70; its text lights 200 pixels
    // or more of them in the 1280 x 720 window, and as many for the area at
    // other sizes.
    const float area = controlsShotScale(shot) / (720.0f / 1080.0f);
    EXPECT_GT(shotBright(shotBox(shot, 420, 770, 780, 70)), int(200 * area * area)) << output;
}
