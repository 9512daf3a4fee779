// The settings screen of the real program in a window on the virtual
// display: from the main menu, Down and Return open Settings with the music
// volume focused, and two presses of Left take it from 0.8 to 0.6, so its
// row lights 6 of its 10 bars while the effect volume's row lights all 10,
// and the music stream follows on the same frame (its log line).
// KY_SETTINGS_SHOT_PNG=<path> also writes the screen (docs/settings-screen.png).
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// The UI's 1620 x 1080 authoring space in the 1280 x 720 window: the full
// height, centred across.
constexpr float kSettingsShotScale = 720.0f / 1080.0f;
constexpr float kSettingsShotLeft = (1280.0f - 1620.0f * kSettingsShotScale) * 0.5f;

// Bars of the slider row at authoring (x, y) whose middle is mostly gold.
int settingsShotLitBars(const XvfbScreenFile& screen, float x, float y) {
    int lit = 0;
    for (int k = 0; k < 10; ++k) {
        const float bx = x + 352 + 32 * k;
        int gold = 0, n = 0;
        for (int py = int((y + 22) * kSettingsShotScale); py < int((y + 42) * kSettingsShotScale); ++py)
            for (int px = int(kSettingsShotLeft + (bx + 8) * kSettingsShotScale);
                 px < int(kSettingsShotLeft + (bx + 18) * kSettingsShotScale); ++px) {
                int c[3];
                screen.rgb(px, py, c);
                gold += c[0] > 200 && c[1] > 140 && c[2] < 150;
                ++n;
            }
        lit += n > 0 && gold * 2 > n;
    }
    return lit;
}
}  // namespace

TEST(XvfbSettingsShot, LeftTwiceLightsSixOfTheMusicVolumesBars) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_settings_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    // The script goes inside double quotes: its "$" are escaped for the outer
    // shell. Return at 45 cuts the logo screen's wait short (once it has
    // faded in), Return at 90 leaves the title.
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' --Menus=On --fixed-step=0.0333333 --paced --GraphicsLevel=Low" +
        menusOnlyScale("KY_SETTINGS_SHOT_PNG") + " --KeyScript=@45:Return,@90:Return,@110:Right,@112:Right,@114:Right,@116:Right,@118:Right,@125:Return,@145:Left,"
        "@147:Left --RootPath=" + std::string(KY_BINARY_DIR) +
        "/content > " + log + " 2>&1 & p=\\$!; for i in \\$(seq 1500); do grep -q 'music volume 0.60' " + log +
        " && break; sleep 0.1; done; sleep 2; cp " + dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    XvfbScreenFile screen;
    ASSERT_TRUE(screen.read(copy)) << output;
    fs::remove_all(dir);
    if (const char* png = std::getenv("KY_SETTINGS_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
    EXPECT_NE(output.find("KyGameUtil: music volume 0.70"), std::string::npos) << output;
    EXPECT_NE(output.find("KyGameUtil: music volume 0.60"), std::string::npos) << output;
    EXPECT_EQ(settingsShotLitBars(screen, 90, 230), 6) << "music volume 0.6\n" << output;
    EXPECT_EQ(settingsShotLitBars(screen, 90, 310), 10) << "effect volume 1.0";
}
