// The sample time challenge started from the program's front end
// (--StartEvent=ChallengeEvent). Headless with scripted keys: the download
// toast comes in while the leaderboard and the ghosts load and goes out
// once the start lights are done; the player signed out during the race
// gets the sign-out box, Enter answers it with "OnA", the game exits and
// the run goes back to the front end. Under Xvfb the same run, kept to the
// wall clock, the virtual display's screen copied once the toast is in and
// once the box is up: the toast's panel at the top of the race, the box's
// panel, heading and button over the race dimmed to alpha 90. KY_CHALLENGE_TOAST_PNG and
// KY_CHALLENGE_SIGNOUT_PNG (paths) also write both screens as PNGs.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>

namespace {
const std::string kChallengeArgs = "--RootPath=" + std::string(KY_BINARY_DIR) +
                                   "/content --StartEvent=ChallengeEvent --fixed-step=0.0333333 ";

// Each line found in `log` after the one before it; the first missing one
// is named.
::testing::AssertionResult challengeLinesInOrder(const std::string& log, std::initializer_list<const char*> lines) {
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = log.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << line << "\" missing or out of order";
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

std::string challengeTempDir() {
    char pattern[] = "/tmp/ky_challenge_run_XXXXXX";
    return mkdtemp(pattern) ? std::string(pattern) : std::string();
}

// Pixels of a rectangle of the screen that pass `test`.
int challengeCount(const XvfbScreenFile& s, int x0, int y0, int x1, int y1, const std::function<bool(const int*)>& test) {
    int n = 0;
    for (int y = y0; y < y1 && y < s.height; ++y)
        for (int x = x0; x < x1 && x < s.width; ++x) {
            int c[3];
            s.rgb(x, y, c);
            n += test(c);
        }
    return n;
}
bool challengePanel(const int* c) { return c[2] > 40 && c[2] < 130 && c[0] < 60 && c[2] > c[0] + 20; }
bool challengeYellow(const int* c) { return c[0] > 180 && c[1] > 140 && c[2] < 170 && c[0] > c[2] + 60; }
}  // namespace

TEST(ChallengeRun, TheToastComesAndGoesAndEnterAnswersTheSignOutBoxThenTheFrontEnd) {
    const std::string home = challengeTempDir();
    ASSERT_FALSE(home.empty());
    const RunResult r = runOstrel(kChallengeArgs + "--draw-every=10 --KeyScript=30:SignOut,90:Return --frames 900",
                                  "XDG_DATA_HOME='" + home + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(challengeLinesInOrder(r.output, {"game mode: FrontEnd", "game mode: Action",
                                                 "action: Games/Sample_Race KyChallengeGame, 1 racers",
                                                 "action: Sample_Race GetLeaderboard",
                                                 "toast: KyChallengeDownloadToast shows",
                                                 "action: Sample_Race LoadGhosts", "action: Sample_Race PreGame",
                                                 "toast: KyChallengeDownloadToast is in",
                                                 "toast: KyChallengeDownloadToast goes out",
                                                 "toast: KyChallengeDownloadToast gone"}))
        << r.output;
    EXPECT_TRUE(challengeLinesInOrder(
        r.output, {"action: Sample_Race Game", "race run: the player is signed out",
                   "KyChallengeGame: message box \"Signout_Heading\": \"Signout_Body\" [Common_OK]",
                   "action: Sample_Race SignedOut", "pop-ups: MessageBoxes \"SimpleA\" is up",
                   "KyChallengeGame: message box closed with \"OnA\"", "action: Sample_Race Exit",
                   "fade: OnFadeOutComplete", "game mode: FrontEnd"}))
        << r.output;
    // The front end's tip, answered by the race it starts, is gone before the race.
    EXPECT_TRUE(challengeLinesInOrder(r.output, {"game mode: FrontEnd", "KyTipManager: showing the tip",
                                                 "game mode: Action", "KyTipManager: the tip box closed with \"OnA\"",
                                                 "action: Sample_Race Game"}))
        << r.output;
    EXPECT_EQ(r.output.find("Challenge_NotConnected"), std::string::npos) << "signed in until the script signs out";
    std::filesystem::remove_all(home);
}

TEST(ChallengeRun, AnUnknownStartEventIsRefused) {
    const RunResult r = runOstrel("--StartEvent=CareerEvent --frames 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("'--StartEvent=CareerEvent'"), std::string::npos) << r.output;
}

TEST(XvfbChallengeRun, TheToastOverTheRaceAndTheSignOutBoxOverItsDimmedPicture) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    const std::string dir = challengeTempDir();
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directories(dir + "/fb");
    const std::string log = dir + "/log", fb = dir + "/fb/Xvfb_screen0";
    // Waits (up to 3 minutes) for a log line, then copies the screen after
    // `settle` seconds. The toast is copied once the race has faded in and
    // the front end's tip box, answered as the race started, has gone; the
    // sign-out box once it has faded in. What is checked lies over the scene,
    // so the scene is drawn at the cheapest level.
    auto copyAfter = [&](const std::string& line, const char* settle, const std::string& to) {
        return "for i in \\$(seq 1800); do grep -q '" + line + "' " + log + " && break; sleep 0.1; done; sleep " +
               settle + "; cp " + fb + " " + to + "; ";
    };
    const std::string script =
        "'" + std::string(KY_OSTREL_PATH) + "' " + kChallengeArgs +
        "--paced --GraphicsLevel=Low --KeyScript=30:SignOut,150:Return --frames 4000 > " + log + " 2>&1 & p=\\$!; " +
        copyAfter("pop-ups: MessageBoxes \\\"SimpleAB\\\" gone", "0", "/dev/null") +
        copyAfter("fade: OnFadeInComplete", "2", dir + "/toast.xwd") +
        copyAfter("pop-ups: MessageBoxes \\\"SimpleA\\\" is up", "2", dir + "/box.xwd") +
        "for i in \\$(seq 1800); do [ \\$(grep -c 'game mode: FrontEnd' " + log +
        ") -ge 2 ] && break; sleep 0.1; done; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    EXPECT_TRUE(challengeLinesInOrder(output, {"toast: KyChallengeDownloadToast is in", "action: Sample_Race SignedOut",
                                               "KyChallengeGame: message box closed with \"OnA\"",
                                               "action: Sample_Race Exit", "game mode: FrontEnd"}))
        << output;

    XvfbScreenFile toast, box;
    ASSERT_TRUE(toast.read(dir + "/toast.xwd")) << output;
    ASSERT_TRUE(box.read(dir + "/box.xwd")) << output;
    ASSERT_EQ(toast.width, 1280);
    ASSERT_EQ(toast.height, 720);
    // The authoring screen (1620 x 1080) drawn 720 high in the middle of the
    // 1280 wide window: x = 100 + 2/3 X, y = 2/3 Y. The toast's panel at the
    // top, over the race's sky; nothing of it under the top band.
    EXPECT_GT(challengeCount(toast, 430, 25, 850, 115, challengePanel), 20000) << "the toast's panel";
    EXPECT_LT(challengeCount(toast, 430, 140, 850, 400, challengePanel), 200) << "no box in the middle";
    if (const char* png = std::getenv("KY_CHALLENGE_TOAST_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, toast.rgba().data(), toast.width, toast.height)) << png;

    // The box: its panel, the yellow heading in its top band and the yellow
    // button at its foot; gone is the toast.
    EXPECT_GT(challengeCount(box, 360, 290, 920, 420, challengePanel), 30000) << "the box's panel";
    EXPECT_GT(challengeCount(box, 370, 210, 910, 275, challengeYellow), 300) << "the heading's glyphs";
    EXPECT_GT(challengeCount(box, 540, 485, 740, 535, challengeYellow), 5000) << "the OK button";
    // The idle boat waits just past the line, and its chase camera under the
    // gantry sees the beam's dark underside in the toast's band: a part of
    // what the toast's panel filled, dimmed as the toast would be.
    const int toastPanel = challengeCount(toast, 430, 25, 850, 115, challengePanel);
    EXPECT_LT(challengeCount(box, 430, 25, 850, 115, challengePanel) * 2, toastPanel) << "the toast has gone";
    // The sky at the left edge, between the beam and the tree on the rock,
    // dimmed by the box's background (black at alpha 90, 1 - 90 / 255 = 0.65
    // of it), against the sky of the toast's screen a few seconds before
    // (the view has moved a little since).
    double lit = 0.0, dim = 0.0;
    for (int y = 80; y < 110; ++y)
        for (int x = 10; x < 60; ++x) {
            int a[3], b[3];
            toast.rgb(x, y, a);
            box.rgb(x, y, b);
            lit += a[0] + a[1] + a[2];
            dim += b[0] + b[1] + b[2];
        }
    EXPECT_GT(dim / lit, 0.55) << "dimmed, not darkened";
    EXPECT_LT(dim / lit, 0.8) << "the box's background dims the race";
    if (const char* png = std::getenv("KY_CHALLENGE_SIGNOUT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, box.rgba().data(), box.width, box.height)) << png;
    std::filesystem::remove_all(dir);
}
