// The challenge screen of the real program in a window on the virtual
// display, against the loopback web service: after a headless challenge
// run of the player, the walk from the main menu to the challenge screen
// lists his time on the board's first line in the gold highlight, and the
// line under it is empty. KY_CHALLENGE_SHOT_PNG=<path> also writes the
// screen (docs/challenge-screen.png).
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// The UI's 1620 x 1080 authoring space in the 1280 x 720 window: the full
// height, centred across.
constexpr float kChallengeShotScale = 720.0f / 1080.0f;
constexpr float kChallengeShotLeft = (1280.0f - 1620.0f * kChallengeShotScale) * 0.5f;

// Pixels in an authoring box passing `test`.
template <typename Test>
int challengeShotCount(const XvfbScreenFile& screen, float x0, float y0, float x1, float y1, Test test) {
    int n = 0;
    for (int py = int(y0 * kChallengeShotScale); py < int(y1 * kChallengeShotScale); ++py)
        for (int px = int(kChallengeShotLeft + x0 * kChallengeShotScale);
             px < int(kChallengeShotLeft + x1 * kChallengeShotScale); ++px) {
            int c[3];
            screen.rgb(px, py, c);
            n += test(c);
        }
    return n;
}
}  // namespace

TEST(XvfbChallengeShot, ThePlayersTimeIsListedInTheHighlight) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_challenge_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    fs::create_directories(dir + "/config/ostrel");
    PhotonLoopbackProcess web;
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--memory"}));
    std::ofstream(dir + "/config/ostrel/WebService.json")
        << "{\"Address\": \"http://" << web.address << "\", \"Key\": \"000102030405060708090a0b0c0d0e0f\", "
        << "\"IV\": \"101112131415161718191a1b1c1d1e1f\"}";
    const std::string user = "XDG_CONFIG_HOME='" + dir + "/config' XDG_DATA_HOME='" + dir +
                             "/saves' KY_STEAM_USER_ID=1001 KY_STEAM_USER_NAME=Alice";
    const RunResult first = runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 "
                                      "--Laps=1 --Autopilot=Keys --frames 1150 --KeyScript=@12:Return,@50:Return,"
                                      "@70:Right,@75:Right,@85:Return,@105:Return,@125:Return,@150:Return --RootPath=" +
                                          std::string(KY_BINARY_DIR) + "/content",
                                      user);
    ASSERT_NE(first.output.find("action: Sample_Race PostGame"), std::string::npos) << first.output;

    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    // Inside double quotes: the "$" are escaped for the outer shell. The main
    // menu opens on Career: two Rights reach Challenge.
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' --Menus=On --fixed-step=0.0333333 --paced --GraphicsLevel=Low" +
        menusOnlyScale("KY_CHALLENGE_SHOT_PNG") + " --KeyScript=@45:Return,@90:Return,@130:Right,@140:Right,@190:Return,@240:Return,@290:Return --RootPath=" +
        std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; for i in \\$(seq 900); do grep -q " +
        "'KyChallengeLeaderboardEntity: VR_Sample: 1 rows' " + log + " && break; sleep 0.1; done; sleep 2; cp " +
        dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + user + " xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " +
             dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    XvfbScreenFile screen;
    ASSERT_TRUE(screen.read(copy)) << output;
    fs::remove_all(dir);
    if (const char* png = std::getenv("KY_CHALLENGE_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
    EXPECT_NE(output.find("KyChallengeRankTextEntity: \"Your place: 1 of 1\""), std::string::npos) << output;
    auto goldText = [](const int* c) { return c[0] > 180 && c[1] > 120 && c[2] < 130 && c[0] > c[2] + 70; };
    auto whiteText = [](const int* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    // Lines of 56 every 64 from 250 across 110..910.
    EXPECT_GT(challengeShotCount(screen, 110, 250, 910, 306, goldText), 20) << "the player's line\n" << output;
    EXPECT_EQ(challengeShotCount(screen, 110, 320, 910, 370, goldText) +
                  challengeShotCount(screen, 110, 320, 910, 370, whiteText),
              0)
        << "no second line";
}
