// Two headless runs of the program against the loopback match servers and
// web service: one creates a match, the other searches, finds it and joins;
// both meet in the waiting room, agree on the players, the race number, the
// seeds, the difficulty and the track, write the same grid, load the chosen
// course behind the loading screen, start its race at the same moment of
// the machine's clock, leave, and end in the front end.
#include "KyProgramRun.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A loopback address of this process's own, so the fixed ports of the
// server's roles do not meet another run's.
std::string netRunHost() {
    const int pid = int(getpid());
    return "127." + std::to_string(pid % 250 + 1) + "." + std::to_string(pid / 250 % 250 + 1) + ".7";
}

bool netRunHas(const std::string& output, const std::string& line) { return output.find(line) != std::string::npos; }

// The first line that starts with `key`, without its end; empty when none.
std::string netRunLine(const std::string& output, const std::string& key) {
    const size_t at = output.find(key);
    if (at == std::string::npos) return std::string();
    return output.substr(at, output.find('\n', at) - at);
}

// The machine clock (ms) and the longest frame (ms) of the wait for the
// start, logged as the race began; false
// when the line is missing.
bool netRunStart(const std::string& output, double& clockMs, double& frameMs) {
    const char* key = "net game: the race runs at machine clock ";
    const size_t at = output.find(key);
    if (at == std::string::npos) return false;
    unsigned long long clock = 0;
    if (std::sscanf(output.c_str() + at + std::strlen(key), "%llu ms, frame %lf ms", &clock, &frameMs) != 2)
        return false;
    clockMs = double(clock);
    return true;
}

}  // namespace

TEST(NetGameRun, TwoProgramsMeetInAMatchAndEndInTheFrontEnd) {
    const std::string host = netRunHost();
    PhotonLoopbackProcess server, web;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", host + ":5058", "--master-listen", host + ":5055",
                                                 "--game-listen", host + ":5056"}));
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--region", "eu"}));
    char pattern[] = "/tmp/ky_netrun_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;

    const auto run = [&](const std::string& id, const std::string& name, const std::string& script) {
        // Bounded twice: in frame passes and, should the program hang, in time.
        return runShell("timeout 150 env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=" + id +
                        " KY_STEAM_USER_NAME=" + name + " XDG_DATA_HOME='" + home + "/" + id + "' '" +
                        std::string(KY_OSTREL_PATH) + "' --frames 200000 --draw-every=100 --RootPath='" +
                        std::string(KY_SOURCE_DIR) + "/data' --NetGame=" + script +
                        " --NetDifficulty=1 --NetNameServer=" + host + " --NetWebService=http://" + web.address);
    };
    RunResult a, b;
    std::thread creator([&] { a = run("1001", "Alice", "Create"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::thread joiner([&] { b = run("1002", "Bob", "Join"); });
    creator.join();
    joiner.join();
    std::system(("rm -rf '" + home + "'").c_str());

    EXPECT_EQ(a.exitCode, 0) << a.output;
    EXPECT_EQ(b.exitCode, 0) << b.output;
    for (const char* line : {"net game: creating a match\n", "net game: in the online match as peer 1\n",
                             "net game: leaving the match\n", "net game: in the front end after the match"})
        EXPECT_TRUE(netRunHas(a.output, line)) << line << "\n" << a.output;
    for (const char* line : {"net game: listed match \"room-1\" 1/8 difficulty 1 public\n",
                             "net game: in the online match as peer 2\n", "net game: in the front end after the match"})
        EXPECT_TRUE(netRunHas(b.output, line)) << line << "\n" << b.output;
    // The same race on both: players, seeds, difficulty, track and grid.
    const std::string agreedA = netRunLine(a.output, "net game: agreed race 0: ");
    const std::string agreedB = netRunLine(b.output, "net game: agreed race 0: ");
    EXPECT_FALSE(agreedA.empty()) << a.output;
    EXPECT_EQ(agreedA, agreedB);
    EXPECT_TRUE(netRunHas(agreedA, ", grid 1,2") || netRunHas(agreedA, ", grid 2,1")) << agreedA;
    for (const RunResult* r : {&a, &b}) {
        EXPECT_TRUE(netRunHas(r->output, "net game: GameData {")) << r->output;
        EXPECT_TRUE(netRunHas(r->output, "_Race loaded, 2 racers\n")) << r->output;
        EXPECT_TRUE(netRunHas(r->output, "net game: loading Games/")) << r->output;
    }
    // Both races begin at the same moment: within a frame of either program,
    // and the millisecond the network clocks count in.
    double clockA = 0.0, clockB = 0.0, frameA = 0.0, frameB = 0.0;
    ASSERT_TRUE(netRunStart(a.output, clockA, frameA)) << a.output;
    ASSERT_TRUE(netRunStart(b.output, clockB, frameB)) << b.output;
    EXPECT_LE(std::fabs(clockA - clockB), std::max(frameA, frameB) + 1.0)
        << "races began at " << clockA << " and " << clockB << " ms, frames " << frameA << " and " << frameB;
    // And the lights go out together, on the shared network clock.
    const char* lightsKey = "net game: lights out at machine clock ";
    const std::string lightsA = netRunLine(a.output, lightsKey), lightsB = netRunLine(b.output, lightsKey);
    ASSERT_FALSE(lightsA.empty()) << a.output;
    ASSERT_FALSE(lightsB.empty()) << b.output;
    const double outA = std::atof(lightsA.c_str() + std::strlen(lightsKey));
    const double outB = std::atof(lightsB.c_str() + std::strlen(lightsKey));
    // Three seconds of lights after the start; the race's own start is seen up
    // to a frame after the agreed moment, the lights' end up to a frame after
    // theirs.
    EXPECT_GE(outA - clockA, 3000.0 - frameA - 1.0) << lightsA << "\nframe " << frameA << " ms";
    EXPECT_LE(std::fabs(outA - outB), std::max(frameA, frameB) + 1.0) << lightsA << "\n" << lightsB;
    EXPECT_FALSE(netRunHas(a.output, "net game: error box")) << a.output;
    EXPECT_FALSE(netRunHas(b.output, "net game: error box")) << b.output;
}
