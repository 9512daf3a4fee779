// The career's screens of the real program in a window on the virtual
// display, reached from the main menu's Career by keys: the series screen
// shows the tier strip over the carousel (the first tier opened on its
// series, a gold disc with the white marker, the second tier a sky-blue
// pill), and the first series' event screen the race's red badge on the
// centred picture with its name, type and prizes filled in below.
// KY_SERIES_SHOT_PNG=<path> and KY_EVENTS_SHOT_PNG=<path> also write the
// screens (docs/career-series.png, docs/career-events.png).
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
constexpr float kCareerShotScale = 720.0f / 1080.0f;
constexpr float kCareerShotLeft = (1280.0f - 1620.0f * kCareerShotScale) * 0.5f;

// The logo, the title, five Lefts to Career, Return to the series.
const char* const kCareerShotKeys = "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@85:Return";

// Runs the keys, waits for `line` in the log and two seconds more, and
// copies the virtual screen.
bool shootCareer(const std::string& keys, const std::string& line, XvfbScreenFile& screen, std::string& output) {
    char pattern[] = "/tmp/ky_xvfb_career_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' --Menus=On --fixed-step=0.0666667 --paced --GraphicsLevel=Low" + menusOnlyScale("KY_SERIES_SHOT_PNG") +
        " --KeyScript=" + keys + " --RootPath=" + std::string(KY_BINARY_DIR) + "/content > " + log +
        " 2>&1 & p=\\$!; for i in \\$(seq 1500); do grep -q '" + line + "' " + log +
        " && break; sleep 0.1; done; sleep 2; cp " + dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    kyReadRestInto(in, output);
    const bool read = screen.read(copy);
    fs::remove_all(dir);
    return read;
}

// Pixels passing `test` in an authoring-pixel box of the window.
int careerShotCount(const XvfbScreenFile& screen, float x0, float y0, float x1, float y1,
                    const std::function<bool(const int*)>& test) {
    int n = 0;
    for (int y = int(y0 * kCareerShotScale); y < int(y1 * kCareerShotScale); ++y)
        for (int x = int(kCareerShotLeft + x0 * kCareerShotScale); x < int(kCareerShotLeft + x1 * kCareerShotScale);
             ++x) {
            int c[3];
            screen.rgb(x, y, c);
            n += test(c);
        }
    return n;
}
}  // namespace

TEST(XvfbCareerShot, TheSeriesStripAndTheEventScreenComeUpFromTheMainMenu) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    XvfbScreenFile series, events;
    std::string output;
    ASSERT_TRUE(shootCareer(kCareerShotKeys, "frontend: screen Screens/SeriesOverview", series, output)) << output;
    if (const char* png = std::getenv("KY_SERIES_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, series.rgba().data(), series.width, series.height)) << png;
    auto white = [](const int* c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; };
    auto gold = [](const int* c) { return c[0] > 200 && c[1] > 140 && c[2] < 150 && c[0] > c[2] + 80; };
    auto sky = [](const int* c) { return c[2] > 200 && c[1] > 130 && c[0] < 140; };
    auto red = [](const int* c) { return c[0] > 160 && c[1] < 80 && c[2] < 80; };
    // The strip's layout as the read-back test of the screens finds it.
    EXPECT_GT(careerShotCount(series, 767, 274, 776, 283, white), 4) << "the marker\n" << output;
    EXPECT_GT(careerShotCount(series, 756, 270, 764, 286, gold), 4) << "S1's disc";
    EXPECT_GT(careerShotCount(series, 806, 270, 858, 286, sky), 100) << "the second tier's pill";
    EXPECT_NE(output.find("series: S1 (tier 0), stars 0 of 12\n"), std::string::npos) << output;

    ASSERT_TRUE(shootCareer(std::string(kCareerShotKeys) + ",@100:Return", "frontend: screen Screens/EventOverview",
                            events, output))
        << output;
    if (const char* png = std::getenv("KY_EVENTS_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, events.rgba().data(), events.width, events.height)) << png;
    EXPECT_GT(careerShotCount(events, 635, 395, 667, 427, red), 50) << "the race's badge\n" << output;
    EXPECT_NE(output.find("events: S1_Race1 (Race, 2 laps, open), best -, stars 0 of 12\n"), std::string::npos)
        << output;
}

// X on the series screen opens the skills: the first page's three rows with
// the owned Basic group's teal tiles; Z opens the statistics over their
// blue wave background. KY_SKILLS_SHOT_PNG=<path> and
// KY_STATS_SHOT_PNG=<path> also write the screens (docs/skills.png,
// docs/statistics.png).
TEST(XvfbCareerShot, TheSkillAndStatisticsScreensComeUpFromTheSeriesScreen) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    XvfbScreenFile skills, stats;
    std::string output;
    ASSERT_TRUE(shootCareer(std::string(kCareerShotKeys) + ",@100:X", "frontend: screen Screens/Skills", skills,
                            output))
        << output;
    if (const char* png = std::getenv("KY_SKILLS_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, skills.rgba().data(), skills.width, skills.height)) << png;
    auto teal = [](const int* c) { return c[1] > 130 && c[2] > 120 && c[0] < 90 && c[1] > c[0] + 60; };
    // Basic's first tile: (214, 518) to (270, 574) in authoring pixels.
    EXPECT_GT(careerShotCount(skills, 214, 518, 270, 574, teal), 200) << "the Basic group's tile\n" << output;
    EXPECT_NE(output.find("skills: Ability_StuntBoost1 on level 1: cost 1 of 2 points, not owned, open\n"),
              std::string::npos)
        << output;

    ASSERT_TRUE(shootCareer(std::string(kCareerShotKeys) + ",@100:Z", "frontend: screen Screens/Statistics", stats,
                            output))
        << output;
    if (const char* png = std::getenv("KY_STATS_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, stats.rgba().data(), stats.width, stats.height)) << png;
    auto blue = [](const int* c) { return c[2] > 40 && c[2] > c[0] + 20; };
    EXPECT_GT(careerShotCount(stats, 1100, 300, 1300, 900, blue), 5000) << "the table's background\n" << output;
    EXPECT_NE(output.find("stats: 27 rows\n"), std::string::npos) << output;
}
