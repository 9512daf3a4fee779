// The race's HUDs as the running program draws them, in a window on the
// virtual display: the sample race at a fixed step kept to the wall clock
// (--paced: a fast machine would run through a state before its copy), its
// screen copied a second into each of its first three states. Over the
// intro cinematic the track's name stands in the band along the bottom; on
// the grid "Get ready" stands under the lights and the lap and place in the
// top right corner; in the race the lap and place stay there and the race
// time stands in the top left corner. A HUD text is found as the font's
// white fill beside its dark outline, which the scene behind it (water,
// sky, boats) does not draw.
// KY_RACE_HUD_PNG=<prefix> also writes the three screens as PNGs.
// Skipped without xvfb-run.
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
// The HUD's 1620 x 1080 authoring space in the 1280 x 720 window: the full
// height, centred across.
constexpr float kHudShotScale = 720.0f / 1080.0f;
constexpr float kHudShotLeft = (1280.0f - 1620.0f * kHudShotScale) * 0.5f;

// Pixels of white text fill with a dark outline pixel within two pixels to
// the right or below, in an authoring rectangle.
int outlinedWhitePixels(const XvfbScreenFile& screen, float x0, float y0, float x1, float y1) {
    auto white = [&](int x, int y) {
        int c[3];
        screen.rgb(x, y, c);
        return c[0] > 225 && c[1] > 225 && c[2] > 225;
    };
    auto dark = [&](int x, int y) { return screen.peak(x, y) < 70; };
    const int left = std::max(0, int(kHudShotLeft + x0 * kHudShotScale));
    const int right = std::min(screen.width - 2, int(kHudShotLeft + x1 * kHudShotScale));
    const int top = std::max(0, int(y0 * kHudShotScale)), bottom = std::min(screen.height - 2, int(y1 * kHudShotScale));
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (white(x, y) && (dark(x + 1, y) || dark(x + 2, y) || dark(x, y + 1) || dark(x, y + 2))) ++count;
    return count;
}
}  // namespace

TEST(XvfbRaceHudShot, TheIntroPreGameAndGameHudsDrawTheirTextsWhereTheyStand) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_race_hud_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log";
    // The script goes inside double quotes: its "$" are escaped for the outer
    // shell. Each state's screen is copied a second after the log lines that
    // show it drawn in full: the intro's once it has faded in and the start's
    // tip box has gone (the seat's autopilot answers it; the intro goes on for
    // two seconds of race time), the grid's once the fade after the cinematic
    // has come in (the lights last three seconds of race time), the race's
    // after its state begins. Under load a fade takes many seconds.
    const struct {
        const char* name;
        const char* line;   // the line opening the state
        const char* after;  // a line that must follow it, or empty
        const char* also;   // a line that must be there too, or empty
    } states[] = {{"Intro", "Sample_Race Intro\\$", "fade: OnFadeInComplete", "MessageBoxes .SimpleAB. gone"},
                  {"PreGame", "Sample_Race PreGame\\$", "fade: OnFadeInComplete", ""},
                  {"Game", "Sample_Race Game\\$", "", ""}};
    std::string copies;
    for (const auto& state : states) {
        std::string seen = *state.after ? std::string("grep -A100000 '") + state.line + "' " + log + " | grep -q '" +
                                              state.after + "'"
                                        : std::string("grep -q '") + state.line + "' " + log;
        if (*state.also) seen += std::string(" && grep -q '") + state.also + "' " + log;
        copies += "for i in \\$(seq 1500); do " + seen + " && break; sleep 0.1; done; sleep 1; cp " + dir +
                  "/fb/Xvfb_screen0 " + dir + "/" + state.name + ".xwd; ";
    }
    const std::string script = "'" + std::string(KY_OSTREL_PATH) +
                               "' --fixed-step=0.0333333 --paced --GraphicsLevel=Low" + menusOnlyScale("KY_RACE_HUD_PNG") +
                               " --Autopilot=AI --Laps=1 --RootPath=" +
                               std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; " + copies +
                               "kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    XvfbScreenFile intro, grid, race;
    ASSERT_TRUE(intro.read(dir + "/Intro.xwd")) << output;
    ASSERT_TRUE(grid.read(dir + "/PreGame.xwd")) << output;
    ASSERT_TRUE(race.read(dir + "/Game.xwd")) << output;
    fs::remove_all(dir);
    if (const char* png = std::getenv("KY_RACE_HUD_PNG")) {
        EXPECT_TRUE(kyWriteTestPng((std::string(png) + "intro.png").c_str(), intro.rgba().data(), intro.width,
                                   intro.height));
        EXPECT_TRUE(kyWriteTestPng((std::string(png) + "pregame.png").c_str(), grid.rgba().data(), grid.width,
                                   grid.height));
        EXPECT_TRUE(kyWriteTestPng((std::string(png) + "game.png").c_str(), race.rgba().data(), race.width,
                                   race.height));
    }
    EXPECT_EQ(output.find("playing without the HUD screens Intro"), std::string::npos) << output;
    EXPECT_EQ(output.find("PreGame, "), std::string::npos) << output;

    // Authoring rectangles of the HUDs' texts.
    const struct {
        const char* what;
        const XvfbScreenFile& screen;
        float x0, y0, x1, y1;
        bool drawn;
    } cases[] = {
        {"intro: the track's name and description", intro, 110, 840, 1510, 1000, true},
        {"intro: no lap and place yet", intro, 1300, 40, 1620, 240, false},
        {"grid: get ready", grid, 410, 778, 1210, 868, true},
        {"grid: lap and place", grid, 1300, 40, 1620, 240, true},
        {"grid: the intro's description gone", grid, 110, 940, 1510, 996, false},
        {"race: lap and place", race, 1300, 40, 1620, 240, true},
        {"race: the race time", race, 60, 40, 320, 240, true},
        {"race: get ready gone", race, 410, 778, 1210, 868, false},
    };
    for (const auto& c : cases) {
        const int n = outlinedWhitePixels(c.screen, c.x0, c.y0, c.x1, c.y1);
        if (c.drawn)
            EXPECT_GT(n, 60) << c.what;
        else
            EXPECT_LT(n, 10) << c.what;
    }
}
