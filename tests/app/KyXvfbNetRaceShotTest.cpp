// The online race as a player sees it: scripts/netrace on the virtual
// display, each program in a window on a screen of its own, Bob's screen
// copied four seconds into his waiting room and again a second and a half
// after the lights have gone out, when Alice, who started ahead of him,
// races in front of his boat with her name above hers. The name is the only
// text drawn over the race (the online race's HUDs draw none of their own
// yet), found as the font's white fill beside its dark outline, which the
// scene does not draw.
// KY_NET_RACE_PNG=<prefix> also writes both screens as PNGs. Skipped
// without xvfb-run.
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// Pixels of white text fill with a dark outline pixel within two pixels to
// the right or below.
int netShotOutlinedWhite(const XvfbScreenFile& screen) {
    auto white = [&](int x, int y) {
        int c[3];
        screen.rgb(x, y, c);
        return c[0] > 225 && c[1] > 225 && c[2] > 225;
    };
    auto dark = [&](int x, int y) { return screen.peak(x, y) < 70; };
    int count = 0;
    for (int y = 0; y < screen.height - 2; ++y)
        for (int x = 0; x < screen.width - 2; ++x)
            if (white(x, y) && (dark(x + 1, y) || dark(x + 2, y) || dark(x, y + 1) || dark(x, y + 2))) ++count;
    return count;
}
}  // namespace

TEST(XvfbNetRaceShot, TheOtherPlayersBoatCarriesHerNameOnTheGrid) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_netrace_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    fs::create_directories(dir + "/logs");
    const std::string bob = dir + "/logs/bob.log";
    // The script goes inside double quotes: its "$" are escaped for the
    // outer shell.
    const std::string wait = "for i in \\$(seq 3000); do grep -q '%s' " + bob + " 2>/dev/null && break; sleep 0.1; done; ";
    auto waitFor = [&](const char* line) {
        std::string w = wait;
        w.replace(w.find("%s"), 2, line);
        return w;
    };
    const std::string script =
        "'" + std::string(KY_SOURCE_DIR) + "/scripts/netrace' --build '" + std::string(KY_BINARY_DIR) + "' --root '" +
        std::string(KY_SOURCE_DIR) + "/data' --logs " + dir +
        "/logs --races 1 --laps 1 --timeout 400 --bob-display \\${DISPLAY}.1 -- " +
        "--GraphicsLevel=Low > " + dir + "/netrace.out 2>&1 & p=\\$!; " + waitFor("WaitingRoom opens") + "sleep 4; cp " +
        dir + "/fb/Xvfb_screen1 " + dir + "/room.xwd; " + waitFor("net game: lights out") + "sleep 1.5; cp " + dir +
        "/fb/Xvfb_screen1 " + dir + "/race.xwd; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24 -screen 1 1280x720x24 -fbdir " + dir +
             "/fb' sh -c \"" + script + "\"");
    std::ifstream in(bob);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    XvfbScreenFile room, race;
    ASSERT_TRUE(room.read(dir + "/room.xwd")) << output;
    ASSERT_TRUE(race.read(dir + "/race.xwd")) << output;
    fs::remove_all(dir);
    if (const char* png = std::getenv("KY_NET_RACE_PNG")) {
        EXPECT_TRUE(kyWriteTestPng((std::string(png) + "room.png").c_str(), room.rgba().data(), room.width,
                                   room.height));
        EXPECT_TRUE(kyWriteTestPng((std::string(png) + "race.png").c_str(), race.rgba().data(), race.width,
                                   race.height));
    }
    ASSERT_TRUE(output.find("net game: race 0 grid: 1. Alice (peer 1), 2. Bob (peer 2)") != std::string::npos)
        << output;
    EXPECT_GT(netShotOutlinedWhite(race), 40) << output;
}
