// The paint screen's colour wheels in the real program on the virtual
// display (the screen in the sandbox, a fresh profile whose career boat
// wears the sample boat's own skin: the primary wheel shows its Black and
// the boat is black). Two presses of Up turn the primary wheel two slots,
// to Orange, and the boat turns orange; a drag of the mouse one slot down
// the wheel and a release there settle it on Yellow, and the boat turns
// yellow; Accept keeps the choice, so Undo afterwards leaves it yellow,
// while Undo without Accept brings back the Black.
// KY_PAINT_WHEEL_PNG=<path> also writes the last screen
// (docs/paint-wheels.png).
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// The UI's 1620 x 1080 authoring space in the 1280 x 720 window.
constexpr float kWheelShotScale = 720.0f / 1080.0f;
constexpr float kWheelShotLeft = (1280.0f - 1620.0f * kWheelShotScale) * 0.5f;

int wheelShotX(float x) { return int(kWheelShotLeft + x * kWheelShotScale); }
int wheelShotY(float y) { return int(y * kWheelShotScale); }

// Pixels near `want` (each channel within 40) in the authoring rectangle.
int wheelShotCount(const XvfbScreenFile& screen, float x, float y, float w, float h, const int want[3]) {
    int n = 0;
    for (int py = wheelShotY(y); py < wheelShotY(y + h); ++py)
        for (int px = wheelShotX(x); px < wheelShotX(x + w); ++px) {
            int c[3];
            screen.rgb(px, py, c);
            n += std::abs(c[0] - want[0]) < 40 && std::abs(c[1] - want[1]) < 40 && std::abs(c[2] - want[2]) < 40;
        }
    return n;
}

// Runs the paint screen with `script` and copies the screen once the
// script is long done; the log in `output`.
bool wheelShotRun(const std::string& script, XvfbScreenFile& screen, std::string& output) {
    char pattern[] = "/tmp/ky_xvfb_wheel_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    // The screen is up by pass 100 and the last entry is at pass 342: the
    // shot (of the scene alone) at 420 says the script is done.
    const std::string shell =
        "'" + std::string(KY_OSTREL_PATH) + "' --GameMode=Sandbox --SandboxProject=Projects/Screens/Paint.kyprj " +
        "--GraphicsLevel=Low --fixed-step=0.0333333 --paced --draw-every=2 --KeyScript=" + script + ",@420:Shot --RootPath=" +
        std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; for i in \\$(seq 1800); do find " + dir +
        " -name '*.tga' | grep -q . && break; sleep 0.1; done; sleep 2; cp " + dir + "/fb/Xvfb_screen0 " + copy +
        "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + shell + "\"");
    std::ifstream in(log);
    kyReadRestInto(in, output);
    const bool ok = screen.read(copy);
    fs::remove_all(dir);
    return ok;
}

const int kWheelOrange[3] = {240, 120, 16};
const int kWheelYellow[3] = {250, 210, 20};
const int kWheelBlack[3] = {0, 0, 0};
}  // namespace

TEST(XvfbPaintWheel, UpAndADragTurnThePrimaryWheelAndRepaintTheBoatAndAcceptKeepsIt) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    // The primary wheel stands at (90, 430): window pixel (130, 286); one
    // slot (100) is 67 pixels. Accept's middle is (870, 600), Undo's (610, 600).
    const std::string up = "@150:Up,@165:Up";
    const std::string drag = ",@200:Press:130/286,@202:Move:130/300,@204:Move:130/320,@206:Move:130/340,"
                             "@208:Move:130/353,@260:Release:130/353";
    const std::string acceptThenUndo = ",@300:Press:870/600,@302:Release:870/600,@340:Press:610/600,@342:Release:610/600";

    struct Case {
        const char* what;
        std::string script;
        const int* wheel;  // the primary wheel's middle swatch
        const int* boat;   // the boat's paint (null: neither of the two)
    };
    const Case cases[] = {
        {"Up twice", up, kWheelOrange, kWheelOrange},
        {"then a drag, Accept and Undo", up + drag + acceptThenUndo, kWheelYellow, kWheelYellow},
        {"then a drag and Undo without Accept", up + drag + ",@340:Press:610/600,@342:Release:610/600", kWheelBlack,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XvfbScreenFile screen;
        std::string output;
        ASSERT_TRUE(wheelShotRun(c.script, screen, output)) << output;
        ASSERT_NE(output.find("KySandboxGameMode: the project is a screen"), std::string::npos) << output;
        if (const char* png = std::getenv("KY_PAINT_WHEEL_PNG"); png && c.wheel == kWheelYellow)
            EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
        // The middle swatch of the primary wheel: (45..135, 385..475).
        EXPECT_GT(wheelShotCount(screen, 50, 390, 80, 80, c.wheel), 2000) << "the primary wheel's middle swatch";
        // The boat in the preview's rectangle.
        for (const int* paint : {kWheelOrange, kWheelYellow}) {
            const int n = wheelShotCount(screen, 360, 150, 900, 560, paint);
            if (paint == c.boat)
                EXPECT_GT(n, 5000) << "the boat in the chosen paint";
            else
                EXPECT_LT(n, 200) << "no boat in paint " << paint[0] << "," << paint[1] << "," << paint[2];
        }
    }
}
