// The rewards of a career event on the post-game HUD: the winner of E1 sees its
// 130 money and 100 experience counted up over two seconds with the tick
// sound, the experience crossing into level 2, and both saved as soon as
// the count is done; the next run starts from those balances. On a virtual
// display the screen copied while the count runs shows the panel with the
// winner's three stars and the counter's text; the log at that moment has
// the count part of the way up. That part is skipped without xvfb-run.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string rewardRunArgs() {
    return "--Event=E1 --Races=1 --Autopilot=Input --fixed-step=0.0666667 --frames 3000 --RootPath=" +
           std::string(KY_BINARY_DIR) + "/content";
}

// The last "reward: Currency N of 130" before `end`; -1 without one.
int rewardShownBefore(const std::string& log, size_t end) {
    const std::string tag = "reward: Currency ";
    int shown = -1;
    for (size_t at = log.find(tag); at != std::string::npos && at < end; at = log.find(tag, at + 1)) {
        int n = 0, of = 0;
        if (std::sscanf(log.c_str() + at + tag.size(), "%d of %d", &n, &of) == 2 && of == 130) shown = n;
    }
    return shown;
}
}  // namespace

TEST(CareerRewardRun, TheResultScreenCountsTheRewardsInAndTheNextRunStartsWithThem) {
    char saves[] = "/tmp/ky_career_reward_XXXXXX";
    ASSERT_NE(mkdtemp(saves), nullptr);
    const std::string env = std::string("XDG_DATA_HOME=") + saves;
    const std::string args = rewardRunArgs() + " --draw-every=1000 --WindowSize=320x180 --trace-storage";

    RunResult r = runOstrel(args, env);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    ASSERT_NE(o.find("results: 1. PlacedBoat01"), std::string::npos) << o;
    const size_t shown = o.find("action: Sample_Race PostGame\n");
    ASSERT_NE(shown, std::string::npos) << o;
    // Counted in steps (one per frame whose number moved), ending on the
    // amount, with the level crossed on the way and a save at the end.
    int steps = 0;
    for (size_t at = o.find(" of 130\n", shown); at != std::string::npos; at = o.find(" of 130\n", at + 1)) ++steps;
    EXPECT_GE(steps, 25) << "about one step a frame over 2 s at 15 frames a second\n" << o;
    EXPECT_LE(steps, 31) << o;
    EXPECT_NE(o.find("reward: Experience 100 of 100\n", shown), std::string::npos) << o;
    const size_t level = o.find("reward: level up to 2\n", shown);
    EXPECT_NE(level, std::string::npos) << o;
    const size_t money = o.find("reward: Currency 130 credited, saved\n", shown);
    EXPECT_NE(money, std::string::npos) << o;
    EXPECT_NE(o.find("reward: Experience 100 credited, saved\n", shown), std::string::npos) << o;
    EXPECT_LT(money, o.find("storage: exit save")) << "saved before the program ends";

    // The next run reads the credited reward back: 130 earned, 100
    // experience (level 2 pays its own 500 on top in the balance).
    r = runOstrel(args, env);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t start = r.output.find("storage: user data ");
    ASSERT_NE(start, std::string::npos) << r.output;
    const std::string startup = r.output.substr(start, r.output.find('\n', start) - start);
    EXPECT_NE(startup.find("\"Experience\":100"), std::string::npos) << startup;
    EXPECT_NE(startup.find("\"Earned\":130"), std::string::npos) << startup;
    // A second win: the money again, no level crossed by 100 more.
    EXPECT_NE(r.output.find("reward: Currency 130 credited, saved\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("reward: level up"), std::string::npos) << r.output;
    std::error_code ignored;
    std::filesystem::remove_all(saves, ignored);
}

TEST(CareerRewardRun, OnAVirtualDisplayTheCountIsPartWayUpUnderTheStars) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_reward_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::filesystem::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd", seen = dir + "/seen";
    // The screen is copied as soon as the money counter has passed half
    // way (the screen lags the log by a few frames), and the log as it stands right after the copy, which tells
    // how far the count had gone. The script goes inside double quotes: its
    // "$" are escaped for the outer shell.
    const std::string script = "'" + std::string(KY_OSTREL_PATH) + "' " + rewardRunArgs() +
                               " --GraphicsLevel=Low --draw-every=3" + menusOnlyScale("KY_CAREER_RESULT_PNG") + " > " + log + " 2>&1 & p=\\$!; " +
                               "for i in \\$(seq 3000); do grep -qE '^reward: Currency (6[5-9]|[7-9][0-9]|1[01][0-9]) of 130' " +
                               log + " && break; sleep 0.05; done; cp " + dir + "/fb/Xvfb_screen0 " + copy +
                               "; cp " + log + " " + seen + "; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(seen);
    const std::string o = kyReadRest(in);
    ASSERT_NE(o.find("action: Sample_Race PostGame\n"), std::string::npos) << o;
    const int counted = rewardShownBefore(o, o.size());
    EXPECT_GE(counted, 130 / 2) << o;
    EXPECT_LT(counted, 130) << "the count still runs when the screen is copied\n" << o;

    XvfbScreenFile screen;
    ASSERT_TRUE(screen.read(copy)) << o;
    ASSERT_EQ(screen.width, 1280);
    ASSERT_EQ(screen.height, 720);
    // 1620 x 1080 authoring units on 1280 x 720.
    auto at = [](double x, double y) { return std::array<int, 2>{int(x * 1280 / 1620), int(y * 720 / 1080)}; };
    // The winner's three gold stars, and the dark blue panel beside them.
    for (double x : {745.0, 810.0, 875.0}) {
        const auto p = at(x, 965);
        int c[3];
        screen.rgb(p[0], p[1], c);
        EXPECT_GT(c[0], 190) << x;
        EXPECT_GT(c[1], 150) << x;
        EXPECT_LT(c[2], c[1] - 40) << x;
    }
    const auto panel = at(400, 965);
    int blue[3];
    screen.rgb(panel[0], panel[1], blue);
    EXPECT_GT(blue[2], blue[0] + 40);
    // Bright glyphs of the money counter in its box.
    int bright = 0;
    const auto a = at(380, 850), b = at(800, 930);
    for (int y = a[1]; y < b[1]; ++y)
        for (int x = a[0]; x < b[0]; ++x) {
            int c[3];
            screen.rgb(x, y, c);
            bright += c[0] > 180 && c[1] > 180 && c[2] > 180;
        }
    EXPECT_GT(bright, 100) << "the counter's text";
    if (const char* png = std::getenv("KY_CAREER_RESULT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
