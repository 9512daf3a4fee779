// The waiting room of the real program in a window on the virtual display:
// one program creates a match headless, the other, in the window, searches,
// joins and sits in the first waiting room, whose lobby table lists both
// players, the local one first (equal points), selected under the keyboard,
// the other on a plain row. KY_NETGAME_SHOT_PNG=<path> also writes the
// screen (docs/netgame-waiting-room.png).
#include "KyProgramRun.h"
#include "KyTestPng.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {
// The UI's 1620 x 1080 authoring space in the 1280 x 720 window.
constexpr float kNetShotScale = 720.0f / 1080.0f;
constexpr float kNetShotLeft = (1280.0f - 1620.0f * kNetShotScale) * 0.5f;

// A loopback address of this process's own, apart from the other net runs.
std::string netShotHost() {
    const int pid = int(getpid());
    return "127." + std::to_string(pid % 250 + 1) + "." + std::to_string(pid / 250 % 250 + 1) + ".9";
}

// The mean colour of a small box at authoring (x, y).
void netShotColour(const XvfbScreenFile& screen, float x, float y, int out[3]) {
    long sum[3] = {0, 0, 0};
    int n = 0;
    for (int py = int(y * kNetShotScale) - 2; py <= int(y * kNetShotScale) + 2; ++py)
        for (int px = int(kNetShotLeft + x * kNetShotScale) - 2; px <= int(kNetShotLeft + x * kNetShotScale) + 2; ++px) {
            int c[3];
            screen.rgb(px, py, c);
            for (int k = 0; k < 3; ++k) sum[k] += c[k];
            ++n;
        }
    for (int k = 0; k < 3; ++k) out[k] = int(sum[k] / n);
}
}  // namespace

TEST(XvfbNetGameShot, TheJoinersWaitingRoomListsBothPlayersItsOwnRowSelected) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    const std::string host = netShotHost();
    PhotonLoopbackProcess server, web;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", host + ":5058", "--master-listen", host + ":5055",
                                                 "--game-listen", host + ":5056"}));
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--region", "eu"}));
    char pattern[] = "/tmp/ky_xvfb_netgame_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string net = " --NetDifficulty=1 --NetNameServer=" + host + " --NetWebService=http://" + web.address +
                            " --RootPath=" + std::string(KY_SOURCE_DIR) + "/data";
    RunResult a;
    std::thread creator([&] {
        a = runShell("timeout 150 env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=2001 "
                     "KY_STEAM_USER_NAME=Alice XDG_DATA_HOME='" + dir + "/a' '" + std::string(KY_OSTREL_PATH) +
                     "' --frames 200000 --draw-every=100 --NetGame=Create" + net);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The joiner in the window; its screen is copied 3 s after it is in the
    // match (the waiting room's 10 s vote is still running then).
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    const std::string script = "timeout 150 '" + std::string(KY_OSTREL_PATH) +
                               "' --frames 200000 --GraphicsLevel=Low --NetGame=Join" + net + " > " + log +
                               " 2>&1 & p=\\$!; for i in \\$(seq 1200); do grep -q 'in the online match as peer' " +
                               log + " && break; sleep 0.1; done; sleep 3; cp " + dir + "/fb/Xvfb_screen0 " + copy +
                               "; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=2002 KY_STEAM_USER_NAME=Bob "
             "XDG_DATA_HOME='" + dir + "/b' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir +
             "/fb' sh -c \"" + script + "\"");
    creator.join();
    std::ifstream in(log);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    XvfbScreenFile screen;
    const bool shot = screen.read(copy);
    fs::remove_all(dir);
    ASSERT_TRUE(shot) << b;
    if (const char* png = std::getenv("KY_NETGAME_SHOT_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;

    for (const std::string* out : {static_cast<const std::string*>(&a.output), &b}) {
        EXPECT_NE(out->find("lobby: 2 players\n"), std::string::npos) << *out;
        EXPECT_EQ(out->find("net game: error box"), std::string::npos) << *out;
    }
    EXPECT_NE(b.find("net game: in the online match as peer 2\n"), std::string::npos) << b;
    // Right of the points column, clear of the texts: row 0 (the local
    // player, first on equal points) wears the selection's cyan, row 1 the
    // plain row's navy.
    int own[3], other[3];
    netShotColour(screen, 945, 220, own);
    netShotColour(screen, 945, 288, other);
    EXPECT_GT(own[2], 180) << own[0] << "," << own[1] << "," << own[2];
    EXPECT_GT(own[1], 130) << own[0] << "," << own[1] << "," << own[2];
    EXPECT_LT(other[1], 90) << other[0] << "," << other[1] << "," << other[2];
    EXPECT_GT(other[2], other[0] + 30) << other[0] << "," << other[1] << "," << other[2];
}
