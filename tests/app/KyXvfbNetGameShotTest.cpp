// The waiting room of the real program in a window on the virtual display:
// one program creates a match headless, the other, in the window, searches,
// joins and sits in the first waiting room, whose lobby table lists both
// players, the local one first (equal points), selected under the keyboard,
// the other on a plain row. KY_NETGAME_SHOT_PNG=<path> also writes the
// screen (docs/netgame-waiting-room.png).
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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
    // Alice's timeout process id goes to a file, so that she can be stopped
    // once the copy is made (the waiting room is all this test looks at).
    const std::string alicePid = dir + "/alice.pid";
    RunResult a;
    std::thread creator([&] {
        a = runShell("timeout 150 env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=2001 "
                     "KY_STEAM_USER_NAME=Alice XDG_DATA_HOME='" + dir + "/a' '" + std::string(KY_OSTREL_PATH) +
                     "' --frames 200000 --paced --draw-every=100 --NetGame=Create" + net + " 2>&1 & echo $! > '" + alicePid +
                     "'; wait $!");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The joiner in the window; its screen is copied 3 s after it is in the
    // match (the waiting room's 10 s vote is still running then). Then both
    // programs are stopped: Bob at once (nothing he logs later counts), then
    // Alice.
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    const std::string script = "timeout 150 '" + std::string(KY_OSTREL_PATH) +
                               "' --frames 200000 --paced --GraphicsLevel=Low" + menusOnlyScale("KY_NETGAME_SHOT_PNG") +
                               " --NetGame=Join" + net + " > " + log +
                               " 2>&1 & p=\\$!; for i in \\$(seq 1200); do grep -q 'in the online match as peer' " +
                               log + " && break; kill -0 \\$p 2>/dev/null || break; sleep 0.1; done; sleep 3; cp " +
                               dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p 2>/dev/null; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=2002 KY_STEAM_USER_NAME=Bob "
             "XDG_DATA_HOME='" + dir + "/b' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir +
             "/fb' sh -c \"" + script + "\"");
    runShell("for i in $(seq 50); do [ -s '" + alicePid + "' ] && break; sleep 0.1; done; kill $(cat '" + alicePid +
             "') 2>/dev/null");
    creator.join();
    std::ifstream in(log);
    const std::string b = kyReadRest(in);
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
    // Beside the panel, above the horizon: the waiting room's sky, not the
    // black of a scene without one.
    int sky[3];
    netShotColour(screen, 40, 200, sky);
    EXPECT_GT(sky[0] + sky[1] + sky[2], 150) << sky[0] << "," << sky[1] << "," << sky[2];
}

namespace {
// Every "screen: NAME's boat at X Y, name at X Y" line of a log (in
// fractions of the screen from its top left) with the log's length at its
// end.
struct NetShotPlace {
    float boat[2], label[2];
    size_t end;
};
std::vector<NetShotPlace> netShotOtherBoat(const std::string& log, const std::string& name) {
    std::vector<NetShotPlace> places;
    const std::string key = "screen: " + name + "'s boat at ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        NetShotPlace p;
        p.end = log.find('\n', at);
        if (p.end != std::string::npos &&
            std::sscanf(log.c_str() + at + key.size(), "%f %f, name at %f %f", &p.boat[0], &p.boat[1], &p.label[0],
                        &p.label[1]) == 4)
            places.push_back(p);
    }
    return places;
}

// Pixels near white (the name's text) and near black (the boats' hulls)
// in a box of the screen (pixel coordinates, clipped).
int netShotPixels(const XvfbScreenFile& screen, int x0, int y0, int x1, int y1, bool white) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(screen.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(screen.width, x1); ++x) {
            int c[3];
            screen.rgb(x, y, c);
            if (white ? c[0] > 215 && c[1] > 215 && c[2] > 215 : screen.peak(x, y) < 40) ++n;
        }
    return n;
}
}  // namespace

// scripts/netrace with each program in a window on a virtual display of its
// own (one display for both would overlap the windows): Alice's first
// waiting room once Bob is in it, and Bob's race at the first moment
// Alice's boat is well inside his view, her name over it. Bob's own spray,
// drawn in front, can cover her name in one frame (her boat close in the
// lower right of his view), so his screen is copied three times a
// fifth of a second apart and one copy must show both.
// KY_NETRACE_SHOT_PNG=<prefix> also writes <prefix>waiting-room.png and
// <prefix>race.png (docs/netrace-waiting-room.png, docs/netrace-race.png).
TEST(XvfbNetGameShot, ANetraceRunShowsBothPlayersWaitingAndTheOtherBoatWithHisName) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_netrace_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, logs = dir + "/logs";
    fs::create_directories(dir + "/alice");
    fs::create_directories(dir + "/bob");
    // The course is drawn by lot; the picture is of the sample course, where
    // the boats meet soon after the start, so both race on a copy of the
    // content whose online course list holds the sample course alone. One
    // short headless run bakes the changed list before the two share it.
    std::string failed;
    const std::string content = contentWithOnlineTrack(dir, "Sample", failed);
    ASSERT_FALSE(content.empty()) << failed;
    // Alice's display allows any client (-ac): Bob's xvfb-run sets the X
    // authority file of its own display only.
    {
        std::ofstream outer(dir + "/outer.sh");
        outer << "ALICE_DISPLAY=$DISPLAY exec xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " << dir
              << "/bob' sh " << dir << "/inner.sh\n";
        std::ofstream inner(dir + "/inner.sh");
        // Alice's waiting room is copied two seconds after both players are
        // listed, Bob's race as soon as he has logged twice where Alice's
        // boat stands (the first line's frame may not be on the screen yet,
        // and the one before it is not of the race); the log's length before
        // and after the copy tells which frames' lines it may show.
        const std::string aliceLog = logs + "/alice.log";
        // On a loaded machine the intro can still hold the screen when the
        // lights go out and the boats part before the race view is up; a
        // race that never shows Alice's boat to Bob is run again (three
        // races at most).
        const std::string seen = "[ \"$(grep -c 'screen: Alice.s boat at' " + logs +
                                 "/bob.log 2>/dev/null)\" -ge 2 ]";
        inner << "for try in 1 2 3; do rm -rf " << logs << "; mkdir -p " << logs << "\n"
              << "'" << KY_SOURCE_DIR << "/scripts/netrace' --build '" << KY_BINARY_DIR << "' --root '" << content
              << "' --logs " << logs
              << " --timeout 400 --laps 1 --races 1 --displays \"$ALICE_DISPLAY,$DISPLAY\""
              << " -- --paced --GraphicsLevel=Low" << menusOnlyScale("KY_NETRACE_SHOT_PNG") << " > " << dir << "/netrace.log 2>&1 & n=$!\n"
              << "for i in $(seq 3000); do grep -q 'lobby: 2 players' " << aliceLog << " 2>/dev/null && break; "
              << "kill -0 $n 2>/dev/null || break; sleep 0.1; done\n"
              << "sleep 2; cp " << dir << "/alice/Xvfb_screen0 " << dir << "/waiting.xwd\n"
              << "for i in $(seq 15000); do " << seen << " && break; "
              << "kill -0 $n 2>/dev/null || break; sleep 0.02; done\n"
              << seen << " && break\n"
              << "kill $n; wait $n; done\n"
              << "for k in 0 1 2; do s0=$(wc -c < " << logs << "/bob.log); cp " << dir << "/bob/Xvfb_screen0 "
              << dir << "/race-$k.xwd; echo $s0 $(wc -c < " << logs << "/bob.log) > " << dir
              << "/race-$k.at; sleep 0.2; done\n"
              << "kill $n; wait $n\n";
    }
    runShell("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24 "
             "-ac -fbdir " + dir + "/alice' sh " + dir + "/outer.sh");
    std::ifstream in(logs + "/alice.log");
    const std::string alice = kyReadRest(in);
    std::ifstream inBob(logs + "/bob.log");
    const std::string bob = kyReadRest(inBob);
    std::ifstream run(dir + "/netrace.log");
    const std::string output = kyReadRest(run);
    // Each copy of Bob's race with the log's length before and after it.
    struct RaceCopy {
        XvfbScreenFile screen;
        size_t before = 0, after = 0;
    };
    std::vector<RaceCopy> copies(3);
    XvfbScreenFile waiting;
    bool shots = waiting.read(dir + "/waiting.xwd");
    for (size_t k = 0; k < copies.size(); ++k) {
        std::ifstream at(dir + "/race-" + std::to_string(k) + ".at");
        at >> copies[k].before >> copies[k].after;
        shots = copies[k].screen.read(dir + "/race-" + std::to_string(k) + ".xwd") && shots;
    }
    fs::remove_all(dir);
    ASSERT_TRUE(shots) << output << "\n--- Alice\n" << alice << "\n--- Bob\n" << bob;
    EXPECT_EQ(alice.find("net game: error box"), std::string::npos) << alice;
    EXPECT_NE(alice.find("net game: agreed race 0: track Sample,"), std::string::npos) << alice;
    EXPECT_EQ(bob.find("net game: error box"), std::string::npos) << bob;

    // The waiting room: Alice's own row first in the selection's cyan, Bob's
    // on the plain row's navy.
    int own[3], other[3];
    netShotColour(waiting, 945, 220, own);
    netShotColour(waiting, 945, 288, other);
    EXPECT_GT(own[2], 180) << own[0] << "," << own[1] << "," << own[2];
    EXPECT_GT(own[1], 130) << own[0] << "," << own[1] << "," << own[2];
    EXPECT_LT(other[1], 90) << other[0] << "," << other[1] << "," << other[2];
    EXPECT_GT(other[2], other[0] + 30) << other[0] << "," << other[1] << "," << other[2];
    // Beside the panel, above the horizon: the waiting room's sky, not the
    // black of a scene without one.
    int sky[3];
    netShotColour(waiting, 40, 200, sky);
    EXPECT_GT(sky[0] + sky[1] + sky[2], 150) << sky[0] << "," << sky[1] << "," << sky[2];

    // The race: Alice's boat in view, its black hull where the log puts it,
    // and her name, white, standing on the point over it, in one of the
    // copies. A copied frame is the one of a line written before the copy
    // ended, at the latest, and at the earliest the one before the last line
    // written before it began (that line's frame may not have been shown
    // yet).
    const std::vector<NetShotPlace> places = netShotOtherBoat(bob, "Alice");
    ASSERT_FALSE(places.empty()) << bob;
    std::string counts;
    const RaceCopy* shown = nullptr;
    for (const RaceCopy& copy : copies) {
        const XvfbScreenFile& race = copy.screen;
        size_t first = 0, last = 0;
        for (size_t i = 0; i < places.size(); ++i) {
            if (places[i].end < copy.before) first = i > 0 ? i - 1 : 0;
            if (places[i].end < copy.after) last = i;
        }
        int box[2][4] = {{race.width, race.height, 0, 0}, {race.width, race.height, 0, 0}};  // hull, name
        for (size_t i = first; i <= last; ++i) {
            const NetShotPlace& p = places[i];
            const int at[2][2] = {{int(p.boat[0] * float(race.width)), int(p.boat[1] * float(race.height))},
                                  {int(p.label[0] * float(race.width)), int(p.label[1] * float(race.height))}};
            const int reach[2][3] = {{25, 25, 25}, {45, 30, 6}};  // across, above, below
            for (int k = 0; k < 2; ++k) {
                box[k][0] = std::min(box[k][0], at[k][0] - reach[k][0]);
                box[k][1] = std::min(box[k][1], at[k][1] - reach[k][1]);
                box[k][2] = std::max(box[k][2], at[k][0] + reach[k][0]);
                box[k][3] = std::max(box[k][3], at[k][1] + reach[k][2]);
            }
        }
        const int hull = netShotPixels(race, box[0][0], box[0][1], box[0][2], box[0][3], false);
        const int name = netShotPixels(race, box[1][0], box[1][1], box[1][2], box[1][3], true);
        counts += "copy of lines " + std::to_string(first) + " to " + std::to_string(last) + " of " +
                  std::to_string(places.size()) + ": " + std::to_string(hull) + " hull and " + std::to_string(name) +
                  " name pixels\n";
        if (!shown && hull > 60 && name > 12) shown = &copy;
    }
    if (const char* png = std::getenv("KY_NETRACE_SHOT_PNG")) {
        EXPECT_TRUE(kyWriteTestPng((std::string(png) + "waiting-room.png").c_str(), waiting.rgba().data(),
                                   waiting.width, waiting.height));
        const XvfbScreenFile& race = (shown ? shown : &copies[0])->screen;
        EXPECT_TRUE(kyWriteTestPng((std::string(png) + "race.png").c_str(), race.rgba().data(), race.width,
                                   race.height));
    }
    EXPECT_NE(shown, nullptr) << "no copy shows both Alice's hull (over 60 pixels) and her name (over 12):\n"
                              << counts << bob;
}

namespace {
// The screens copied of one program (XWD files NAME-0.xwd, NAME-1.xwd ...
// in `dir`), in the order taken.
std::vector<XvfbScreenFile> netWalkScreens(const std::string& dir, const std::string& name) {
    std::vector<XvfbScreenFile> screens;
    for (int i = 0;; ++i) {
        XvfbScreenFile screen;
        if (!screen.read(dir + "/" + name + "-" + std::to_string(i) + ".xwd")) return screens;
        screens.push_back(std::move(screen));
    }
}

// Pixels passing `test` (red, green, blue) in an authoring-space box of a
// 1280 x 720 screen.
template <typename Test>
int netWalkCount(const XvfbScreenFile& screen, float x0, float y0, float x1, float y1, Test test) {
    int n = 0;
    for (int y = std::max(0, int(y0 * kNetShotScale)); y < std::min(screen.height, int(y1 * kNetShotScale)); ++y)
        for (int x = std::max(0, int(kNetShotLeft + x0 * kNetShotScale));
             x < std::min(screen.width, int(kNetShotLeft + x1 * kNetShotScale)); ++x) {
            int c[3];
            screen.rgb(x, y, c);
            n += test(c[0], c[1], c[2]);
        }
    return n;
}

bool netWalkColoured(int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 24; }
bool netWalkCyan(int r, int g, int b) { return b > 180 && g > 130 && r < 140; }
bool netWalkNavy(int r, int g, int b) { return b > 60 && b > r + 25 && r < 90 && g < 110; }
bool netWalkGold(int r, int g, int b) { return r > 200 && g > 140 && b < 150 && r > b + 80; }
bool netWalkWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

// The row (1 or 2) the lobby last logged as the local player's before the
// log's position `before`; 0 when none.
int netWalkLocalRow(const std::string& log, size_t before) {
    const std::string key = "lobby: row ";
    int row = 0;
    for (size_t at = log.find(key); at != std::string::npos && at < before; at = log.find(key, at + 1))
        row = std::atoi(log.c_str() + at + key.size());
    return row;
}

// Where the lobby's rows and the vote's columns stand (kyscreens_netgame.py):
// right of a row's points, clear of the texts, and inside an icon.
void netWalkCheckRoom(const XvfbScreenFile& shot, int localRow, bool closed, const std::string& who) {
    ASSERT_TRUE(localRow == 1 || localRow == 2) << who;
    const float ownY = 205.0f + 68.0f * float(localRow - 1), otherY = 205.0f + 68.0f * float(2 - localRow);
    EXPECT_GT(netWalkCount(shot, 935, ownY, 955, ownY + 30, netWalkCyan), 20) << who << ": the local row, selected";
    EXPECT_GT(netWalkCount(shot, 935, otherY, 955, otherY + 30, netWalkNavy), 20) << who << ": the other row";
    for (int column = 0; column < 3; ++column) {
        const float x = 420.0f + 330.0f * float(column);
        const int coloured = netWalkCount(shot, x, 740, x + 120, 820, netWalkColoured);
        if (closed)
            EXPECT_LT(coloured, 40) << who << ": column " << column << " grey once voting has closed";
        else
            EXPECT_GT(coloured, 400) << who << ": column " << column << " in colour while voting is open";
    }
}
}  // namespace

// The online screens as two players reach them by keys on the real program,
// each in a window on a virtual display of its own, with the loopback
// servers. Alice creates a match (--NetGame=Create, difficulty 1); Bob
// starts in the menus: the title, the main menu's Online entry, the online
// screen, whose list shows Alice's match ("1/8", the Normal badge), Enter
// on it. They race one lap (AI drivers), Alice asks for the rematch, and in
// the later waiting room both press the Vote of the middle column and Up to
// the lobby: both count two votes there, both lobbies list both players,
// each its own row selected, and the icons turn grey once the vote timer has
// run out. The key scripts count their passes from log lines (the screens
// come when the network has answered). KY_NETGAME_WALK_PNG=<prefix> also
// writes <prefix>online.png (Bob's list), <prefix>vote.png (Bob's room),
// <prefix>vote-alice.png and <prefix>vote-closed.png (Bob's once closed):
// docs/netgame-*.png.
TEST(XvfbNetGameShot, BobWalksToAlicesMatchByKeysAndBothVoteInTheLaterWaitingRoom) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    std::string host = netShotHost();
    host.back() = '6';
    PhotonLoopbackProcess server, web;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", host + ":5058", "--master-listen", host + ":5055",
                                                 "--game-listen", host + ":5056", "--idle-timeout", "20000",
                                                 "--give-up", "20000"}));
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--region", "eu"}));
    char pattern[] = "/tmp/ky_xvfb_netwalk_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // Each program makes at most 60 passes a second (--paced): the key
    // script counts passes from the room's line, and a quick pass rate (a
    // fast machine's frames with no display refresh to wait for) pressed the
    // Vote before the room had come in, and the vote went uncounted. Every
    // third pass is drawn: drawing every pass, two sanitized programs on two
    // cores drew a few frames a second and their lap ran in slow motion for
    // minutes. The scene behind the menus is drawn at half the window's size
    // (--DisplayScale=0.5; the menus this test reads keep the full size).
    const std::string game = "'" + std::string(KY_OSTREL_PATH) +
                             "' --paced --draw-every=3 --GraphicsLevel=Low" + menusOnlyScale("KY_NETGAME_WALK_PNG") +
                             " --Autopilot=AI --Laps=1 "
                             "--NetDifficulty=1 --NetNameServer=" + host + " --NetWebService=http://" + web.address +
                             " --RootPath=" + std::string(KY_SOURCE_DIR) + "/data";
    // Both vote in the later room (the first has no tracks to vote for yet)
    // and go up to the lobby. Bob's walk: the title, four entries right to
    // Online, Enter; Enter on the match once the list has been copied. A
    // button takes no press until its screen's transition (0.3 s) has
    // settled, so each screen's first key waits 40 passes: two thirds of a
    // second at the 60 passes a second of a fast machine (10 passes there
    // pressed Enter on a title still coming in, and Bob never left it).
    const std::string vote = "mode state WaitingRoom+40:Return,mode state WaitingRoom+44:Up";
    const std::string walk = "screen Screens/Title+40:Return,screen Screens/MainMenu+40:Right,"
                             "screen Screens/MainMenu+44:Right,screen Screens/MainMenu+48:Right,"
                             "screen Screens/MainMenu+52:Right,screen Screens/MainMenu+60:Return,"
                             "match list shows 1 matches+300:Return," + vote;
    const struct {
        const char* name;
        int id;
        std::string args;
    } players[] = {{"alice", 2001, "--NetGame=Create --Races=2 '--KeyScript=" + vote + "'"},
                   {"bob", 2002, "--Menus=On '--KeyScript=" + walk + "'"}};
    for (const auto& p : players) {
        fs::create_directories(dir + "/" + p.name + "-fb");
        std::ofstream sh(dir + "/" + p.name + ".sh");
        sh << "export KY_STEAM_USER_ID=" << p.id << " KY_STEAM_USER_NAME=" << char(std::toupper(p.name[0]))
           << (p.name + 1) << " XDG_DATA_HOME=" << dir << "/" << p.name << "\n"
           << game << " " << p.args << " > " << dir << "/" << p.name << ".log 2>&1 &\n"
           << "echo $! > " << dir << "/" << p.name << ".pid\nwait $!\n";
    }
    // Bob starts once Alice's match is made. Each program's screen is
    // copied a second after a log line (Bob's list three, so that a loaded
    // machine has drawn its new row): Bob's list once it shows the match,
    // both rooms once both votes are counted and once voting has closed
    // (the room stays for the 3 s of the agreement after); each copy looks
    // for its line five times a second (five such waits twenty times a
    // second started hundreds of processes a second, a seventh of both
    // cores). The programs are
    // stopped after the last copy, or after 660 s: on two cores under the
    // sanitizers the programs draw a few frames a second, so the menus take
    // minutes and the lap runs in slow motion.
    {
        std::ofstream run(dir + "/run.sh");
        const std::string x = "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy xvfb-run -a -s "
                              "'-screen 0 1280x720x24 -fbdir " + dir + "/";
        run << "d=" << dir << "\n"
            << "copy() { for i in $(seq 3300); do grep -q \"$2\" $d/$1.log 2>/dev/null && break; "
            << "[ -s $d/$1.pid ] && ! kill -0 $(cat $d/$1.pid) 2>/dev/null && return; sleep 0.2; done; "
            << "sleep ${4:-1}; cp $d/$1-fb/Xvfb_screen0 $d/$1-$3.xwd; }\n"
            // Bob's list again each second until he joins: a loaded machine
            // may take seconds to draw the new row.
            << "again() { for k in $(seq 0 11); do grep -q 'a match is connected' $d/bob.log && return; "
            << "cp $d/bob-fb/Xvfb_screen0 $d/boblist-$k.xwd; sleep 1; done; }\n"
            << x << "alice-fb' sh $d/alice.sh & xa=$!\n"
            << "for i in $(seq 1200); do grep -q 'FirstWaitingRoom opens' $d/alice.log 2>/dev/null && break; "
            << "kill -0 $xa 2>/dev/null || break; sleep 0.1; done\n"
            << x << "bob-fb' sh $d/bob.sh & xb=$!\n"
            << "copy bob 'match list shows 1 matches' 0 3 && again & c0=$!\n"
            << "copy alice 'tallies 0 2 0 open' 0 & c1=$!\n"
            << "copy bob 'tallies 0 2 0 open' 1 & c2=$!\n"
            << "copy alice 'tallies 0 2 0 closed' 1 & c3=$!\n"
            << "copy bob 'tallies 0 2 0 closed' 2 & c4=$!\n"
            << "wait $c0 $c1 $c2 $c3 $c4\n"
            << "kill $(cat $d/alice.pid) $(cat $d/bob.pid) 2>/dev/null; wait $xa $xb\n";
    }
    runShell("timeout 720 sh " + dir + "/run.sh");
    std::string logs[2];
    for (int i = 0; i < 2; ++i) {
        std::ifstream in(dir + "/" + players[i].name + ".log");
        kyReadRestInto(in, logs[i]);
    }
    const std::string &alice = logs[0], &bob = logs[1];
    const std::vector<XvfbScreenFile> aliceShots = netWalkScreens(dir, "alice"), bobShots = netWalkScreens(dir, "bob");
    const std::vector<XvfbScreenFile> bobLists = netWalkScreens(dir, "boblist");
    fs::remove_all(dir);
    ASSERT_EQ(aliceShots.size(), 2u) << alice << "\n-- Bob:\n" << bob;
    ASSERT_EQ(bobShots.size(), 3u) << bob;
    if (const char* png = std::getenv("KY_NETGAME_WALK_PNG")) {
        const std::string prefix = png;
        const std::pair<const XvfbScreenFile*, const char*> out[] = {
            {&bobShots[0], "online"}, {&bobShots[1], "vote"}, {&aliceShots[0], "vote-alice"},
            {&bobShots[2], "vote-closed"}};
        for (const auto& [shot, name] : out)
            EXPECT_TRUE(kyWriteTestPng((prefix + name + ".png").c_str(), shot->rgba().data(), shot->width,
                                       shot->height));
    }
    for (const std::string* log : {&alice, &bob}) EXPECT_EQ(log->find("net game: error box"), std::string::npos) << *log;

    // Bob's way: the menus by keys, the online screen listing Alice's match,
    // joined from the list.
    EXPECT_TRUE(linesInOrder(bob, {"frontend: screen Screens/MainMenu\n", "frontend: screen Screens/NetGame_Online\n",
                                "net game: the match list shows 1 matches\n", "net game: a match is connected",
                                "net game: in the online match as peer 2\n", "net game: mode state WaitingRoom\n",
                                "vote: tallies 0 2 0 open\n",
                                "vote: tallies 0 2 0 closed\n"}))
        << bob;
    // The first copy of Bob's list that shows the match's row, if any does.
    const auto listShown = [](const XvfbScreenFile& shot) {
        return netWalkCount(shot, 170, 236, 234, 300, netWalkGold) > 10 &&
               netWalkCount(shot, 710, 240, 890, 296, netWalkWhite) > 20;
    };
    const XvfbScreenFile* shown = &bobShots[0];
    for (const XvfbScreenFile& shot : bobLists)
        if (!listShown(*shown) && listShown(shot)) shown = &shot;
    const XvfbScreenFile& list = *shown;
    EXPECT_GT(netWalkCount(list, 170, 236, 234, 300, netWalkGold), 10) << "the Normal badge's chevrons";
    EXPECT_GT(netWalkCount(list, 710, 240, 890, 296, netWalkWhite), 20) << "1/8";
    // Alice's room counts both votes, open and then closed.
    EXPECT_TRUE(linesInOrder(alice, {"net game: mode state WaitingRoom\n", "vote: tallies 0 2 0 open\n",
                                  "vote: tallies 0 2 0 closed\n"}))
        << alice;
    // Both lobbies list both players, each its own row selected; both votes
    // are counted while open and the icons are grey after.
    for (int i = 0; i < 2; ++i) {
        const std::string& log = logs[i];
        const size_t room = log.find("net game: mode state WaitingRoom\n");
        ASSERT_NE(room, std::string::npos) << log;
        EXPECT_NE(log.find("lobby: 2 players\n", room), std::string::npos) << log;
        const size_t voted = log.find("vote: tallies 0 2 0 open\n", room);
        const size_t selected = log.rfind("lobby: row ", voted);
        EXPECT_TRUE(selected != std::string::npos && selected > room) << "the later room's own selection\n" << log;
        const int row = netWalkLocalRow(log, voted);
        const std::vector<XvfbScreenFile>& shots = i == 0 ? aliceShots : bobShots;
        netWalkCheckRoom(shots[shots.size() - 2], row, false, players[i].name);
        netWalkCheckRoom(shots.back(), row, true, players[i].name);
    }
}
