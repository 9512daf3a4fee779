// Two headless runs of the program race each other online through
// scripts/netrace (the loopback match servers, the web service and, for the
// lossy runs, a proxy in front of each server role): Alice creates a match,
// Bob searches, finds it and joins; both meet in the waiting room, agree on
// the race, load it, start it at the same moment, race a lap with an AI
// driver in each player's boat, ask for a rematch, race again from the next
// waiting room and leave back to the front end. Then the ways a match
// fails: no server, a refused sign-in, the server or the other player gone
// in the middle of a race; each must be one clear line and a box, and the
// program must come back to the front end and end.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

bool netRunHas(const std::string& output, const std::string& line) { return output.find(line) != std::string::npos; }

// Every line that starts with `key`, without its end.
std::vector<std::string> netRunLines(const std::string& output, const std::string& key) {
    std::vector<std::string> lines;
    for (size_t at = output.find(key); at != std::string::npos; at = output.find(key, at + 1))
        if (at == 0 || output[at - 1] == '\n') lines.push_back(output.substr(at, output.find('\n', at) - at));
    return lines;
}

std::string netRunLine(const std::string& output, const std::string& key) {
    const std::vector<std::string> lines = netRunLines(output, key);
    return lines.empty() ? std::string() : lines.front();
}

// The game mode's states in the order the log names them.
std::vector<std::string> netRunStates(const std::string& output) {
    std::vector<std::string> states;
    for (const std::string& line : netRunLines(output, "net game: mode state "))
        states.push_back(line.substr(std::strlen("net game: mode state ")));
    return states;
}

// Whether `road` appears in `states` in its order (others may come between).
bool netRunFollows(const std::vector<std::string>& states, const std::vector<std::string>& road) {
    size_t next = 0;
    for (const std::string& s : states)
        if (next < road.size() && s == road[next]) ++next;
    return next == road.size();
}

// The machine clock (ms) of every start and lights out, with the longest
// frame of the wait for each start (ms), the agreed start on the network
// clock, the network time the lights went out at and the longest frame of
// the countdown before them.
struct NetRunClocks {
    std::vector<double> starts, frames, lights, lightFrames;
    std::vector<int> startNet, lightsNet;
};

NetRunClocks netRunClocks(const std::string& output) {
    NetRunClocks c;
    for (const std::string& line : netRunLines(output, "net game: the race runs at machine clock ")) {
        unsigned long long clock = 0;
        double frame = 0.0;
        int now = 0, start = 0;
        if (std::sscanf(line.c_str(),
                        "net game: the race runs at machine clock %llu ms, frame %lf ms (network time %d, start %d)",
                        &clock, &frame, &now, &start) == 4)
            c.starts.push_back(double(clock)), c.frames.push_back(frame), c.startNet.push_back(start);
    }
    for (const std::string& line : netRunLines(output, "net game: lights out at machine clock ")) {
        unsigned long long clock = 0;
        double frame = 0.0;
        int now = 0;
        if (std::sscanf(line.c_str(), "net game: lights out at machine clock %llu ms, frame %lf ms (network time %d)",
                        &clock, &frame, &now) == 3)
            c.lights.push_back(double(clock)), c.lightFrames.push_back(frame), c.lightsNet.push_back(now);
    }
    return c;
}

// The grid of an "agreed race" line: its peer ids in starting order.
std::vector<std::string> netRunGrid(const std::string& agreed) {
    std::vector<std::string> ids;
    const size_t at = agreed.find(", grid ");
    if (at == std::string::npos) return ids;
    std::string rest = agreed.substr(at + std::strlen(", grid "));
    for (size_t comma; (comma = rest.find(',')) != std::string::npos; rest = rest.substr(comma + 1))
        ids.push_back(rest.substr(0, comma));
    ids.push_back(rest);
    return ids;
}

std::string netRunRead(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return kyReadRest(in);
}

struct NetRace {
    int exitCode = -1000;
    std::string output, alice, bob;
};

// scripts/netrace over this tree's program and tools, at the lowest
// graphics level, drawing one frame in a hundred, on the cove alone: the
// smallest course, which loads in a fraction of the sample course's time and
// ticks at a fraction of its cost (the sample course carries the props,
// lamps and effects the offline races are tested on), so that two programs
// racing on one loaded machine keep up with the real clock; its lap is about
// 50 s against the others' 77 s. The
// races run on the real clock: at most 60 passes a second (--paced), as a
// display's refresh would hold them, so that the two programs do not spin
// both cores through passes of a few milliseconds and starve the test
// running beside them.
NetRace runNetRace(const std::string& options) {
    NetRace race;
    char pattern[] = "/tmp/ky_netrace_XXXXXX";
    if (!mkdtemp(pattern)) return race;
    const std::string dir = pattern, logs = dir + "/logs";
    const std::string content = contentWithOnlineTrack(dir, "Cove", race.output);
    if (content.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        return race;
    }
    const RunResult r = runShell("env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(KY_SOURCE_DIR) +
                                 "/scripts/netrace' --build '" + std::string(KY_BINARY_DIR) + "' --root '" + content +
                                 "' --logs '" + logs + "' --timeout 540 " + options +
                                 " -- --paced --draw-every=100 --GraphicsLevel=Low");
    race.exitCode = r.exitCode;
    race.output = r.output;
    race.alice = netRunRead(logs + "/alice.log");
    race.bob = netRunRead(logs + "/bob.log");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return race;
}

// Both programs showed the same standings tables (each logs a table as it
// changes; the two may show them at different moments, so they are compared
// as sets), the first with no points: a race's points count once every boat
// is in.
void expectStandingsAgree(const NetRace& race) {
    const std::string key = "net game: standings ";
    const std::vector<std::string> a = netRunLines(race.alice, key), b = netRunLines(race.bob, key);
    ASSERT_FALSE(a.empty()) << race.alice;
    ASSERT_FALSE(b.empty()) << race.bob;
    EXPECT_EQ(std::set<std::string>(a.begin(), a.end()), std::set<std::string>(b.begin(), b.end()))
        << "--- Alice\n" << race.alice << "\n--- Bob\n" << race.bob;
    for (const std::vector<std::string>* lines : {&a, &b}) {
        const std::string& first = lines->front();
        EXPECT_TRUE(netRunHas(first + ",", " 0,") && !netRunHas(first, "10") && !netRunHas(first, " 8")) << first;
    }
}

// Both programs raced the same two races: the same track, the same grid
// (moved by one place in the second), the same places and times to the
// millisecond, each started and its lights out at the same moment (within a
// frame, and `clockSlackMs` more for the error of the measured clocks); and
// each went the whole road from the waiting room to the front end.
void expectTwoRacesAgree(const NetRace& race, double clockSlackMs) {
    EXPECT_EQ(race.exitCode, 0) << race.output << "\n--- Alice\n" << race.alice << "\n--- Bob\n" << race.bob;
    for (const std::string* log : {&race.alice, &race.bob}) {
        EXPECT_TRUE(netRunFollows(netRunStates(*log),
                                  {"Synchronize", "Configure", "LoadLevel", "WaitForOthers", "TimeSync", "StartMatch",
                                   "Run", "Rematch", "Reset", "WaitingRoom", "Synchronize", "Configure", "LoadLevel",
                                   "TimeSync", "StartMatch", "Run", "End", "Exit"}))
            << *log;
        EXPECT_TRUE(netRunHas(*log, "net game: in the front end after the match")) << *log;
        EXPECT_FALSE(netRunHas(*log, "net game: error box")) << *log;
        // The rematch goes through the results' button and its action.
        const size_t press = log->find("net game: pressing the results' Rematch\n");
        EXPECT_NE(press, std::string::npos) << *log;
        EXPECT_NE(log->find("KyNetGameRematchUIAction: broadcasting \"OnNetGameRematch\"\n", press),
                  std::string::npos)
            << *log;
    }
    EXPECT_TRUE(netRunHas(race.alice, "net game: creating a match\n")) << race.alice;
    EXPECT_TRUE(netRunHas(race.bob, "net game: listed match \"room-1\" 1/8")) << race.bob;
    std::vector<std::string> grids;
    for (const std::string n : {"0", "1"}) {
        const std::string agreedA = netRunLine(race.alice, "net game: agreed race " + n + ": ");
        EXPECT_FALSE(agreedA.empty()) << race.alice;
        EXPECT_EQ(agreedA, netRunLine(race.bob, "net game: agreed race " + n + ": "));
        EXPECT_TRUE(netRunHas(agreedA, ", 1 laps,")) << agreedA;
        EXPECT_TRUE(netRunHas(agreedA, ": track Cove,")) << "the online list holds the cove alone: " << agreedA;
        const std::string gridA = netRunLine(race.alice, "net game: race " + n + " grid: ");
        EXPECT_TRUE(netRunHas(gridA, "Alice") && netRunHas(gridA, "Bob")) << gridA;
        EXPECT_EQ(gridA, netRunLine(race.bob, "net game: race " + n + " grid: "));
        const std::string resultsA = netRunLine(race.alice, "net game: race " + n + " results: ");
        EXPECT_TRUE(netRunHas(resultsA, "1. ") && netRunHas(resultsA, ", 2. ")) << race.alice;
        EXPECT_FALSE(netRunHas(resultsA, "DNF")) << resultsA;
        EXPECT_EQ(resultsA, netRunLine(race.bob, "net game: race " + n + " results: "));
        grids.push_back(agreedA);
    }
    expectStandingsAgree(race);
    const std::vector<std::string> first = netRunGrid(grids[0]), second = netRunGrid(grids[1]);
    ASSERT_EQ(first.size(), 2u) << grids[0];
    EXPECT_EQ(second, (std::vector<std::string>{first[1], first[0]})) << grids[0] << "\n" << grids[1];
    const NetRunClocks a = netRunClocks(race.alice), b = netRunClocks(race.bob);
    ASSERT_EQ(a.starts.size(), 2u) << race.alice;
    ASSERT_EQ(b.starts.size(), 2u) << race.bob;
    ASSERT_EQ(a.lights.size(), 2u) << race.alice;
    ASSERT_EQ(b.lights.size(), 2u) << race.bob;
    ASSERT_EQ(a.startNet.size(), 2u) << race.alice;
    ASSERT_EQ(b.startNet.size(), 2u) << race.bob;
    for (size_t i = 0; i < 2; ++i) {
        // Within a frame of either program: each sees the agreed moment up
        // to a frame late.
        const double frame = std::max(a.frames[i], b.frames[i]) + 1.0 + clockSlackMs;
        EXPECT_LE(std::fabs(a.starts[i] - b.starts[i]), frame) << "race " << i;
        const double lightsFrame = std::max(a.lightFrames[i], b.lightFrames[i]) + 1.0 + clockSlackMs;
        EXPECT_LE(std::fabs(a.lights[i] - b.lights[i]), lightsFrame) << "race " << i;
        // The lights go out three seconds after the agreed start, on each
        // program's network clock.
        for (const NetRunClocks* c : {&a, &b})
            EXPECT_GE(c->lightsNet[i] - c->startNet[i], 3000) << "race " << i;
    }
}

}  // namespace

TEST(NetGameRun, TwoProgramsRaceTwiceAndAgreeOnEveryPlaceAndTime) {
    // Each program's network clock is its own estimate of the server's, from
    // round trips whose answers a loaded machine may read late: on two busy
    // cores the two lights went out up to 15 ms further apart than a frame.
    expectTwoRacesAgree(runNetRace("--laps 1 --races 2"), 50.0);
}

TEST(NetGameRun, TwoProgramsAgreeThroughTenPercentLossAndFiftyMillisecondsDelay) {
    // Samples of a clock 50 ms away each way, some lost and sent again.
    expectTwoRacesAgree(runNetRace("--laps 1 --races 2 --lossy"), 150.0);
}

// The server gone mid-race: both programs lose the match, say so once and
// come back to the front end.
TEST(NetGameRun, TheServerKilledMidRaceSendsBothProgramsBackToTheFrontEnd) {
    const NetRace race = runNetRace("--laps 1 --races 1 --kill server");
    EXPECT_EQ(race.exitCode, 0) << race.output << "\n--- Alice\n" << race.alice << "\n--- Bob\n" << race.bob;
    for (const std::string* log : {&race.alice, &race.bob}) {
        EXPECT_TRUE(netRunHas(*log, "net game: lights out")) << *log;
        EXPECT_EQ(netRunLines(*log, "net game: error box ").size(), 1u) << *log;
        EXPECT_TRUE(netRunFollows(netRunStates(*log), {"Run", "End", "Exit"})) << *log;
        EXPECT_TRUE(netRunHas(*log, "net game: in the front end after the match")) << race.output << "\n" << *log;
        EXPECT_TRUE(netRunLines(*log, "net game: race 0 results: ").empty()) << *log;
    }
}

// The other player gone mid-race: the server times his silent program out,
// the notice of his leaving is shown once, his boat is out, the race ends
// without him, and the next waiting room (which a newcomer could still
// join) finds nobody, so the scripted player leaves.
TEST(NetGameRun, APlayerKilledMidRaceIsOutAndTheOtherEndsInTheFrontEnd) {
    const NetRace race = runNetRace("--laps 1 --races 2 --kill join");
    EXPECT_EQ(race.exitCode, 0) << race.output << "\n--- Alice\n" << race.alice;
    const std::string& a = race.alice;
    EXPECT_EQ(netRunLines(a, "net game: toast ").size(), 1u) << a;
    EXPECT_TRUE(netRunHas(a, "net game: toast \"Bob has left the match.\" shown\n")) << a;
    const std::string results = netRunLine(a, "net game: race 0 results: ");
    EXPECT_TRUE(netRunHas(results, "1. Alice ") && netRunHas(results, "2. Bob DNF")) << a;
    EXPECT_FALSE(netRunHas(a, "net game: error box")) << a;
    EXPECT_TRUE(netRunFollows(netRunStates(a), {"Run", "Rematch", "Reset", "WaitingRoom", "End", "Exit"})) << a;
    EXPECT_TRUE(netRunHas(a, "net game: alone in the waiting room, leaving the match\n")) << a;
    EXPECT_TRUE(netRunHas(a, "net game: in the front end after the match")) << a;
}

// Bob's program held to slow frames (each pass sleeps 300 ms more, which is
// longer than the game's largest step, so his boat races behind the network
// clock) through 10 % loss: neither connection is lost, and both programs
// finish the race, his boat too, and agree on it. One race, to keep the
// run's time down.
TEST(NetGameRun, ASlowProgramThroughTenPercentLossFinishesTheRace) {
    const NetRace race = runNetRace("--laps 1 --races 1 --lossy --slow");
    EXPECT_EQ(race.exitCode, 0) << race.output << "\n--- Alice\n" << race.alice << "\n--- Bob\n" << race.bob;
    for (const std::string* log : {&race.alice, &race.bob}) {
        EXPECT_FALSE(netRunHas(*log, "net game: error box")) << *log;
        EXPECT_TRUE(netRunHas(*log, "net game: in the front end after the match")) << *log;
    }
    const std::string results = netRunLine(race.alice, "net game: race 0 results: ");
    EXPECT_TRUE(netRunHas(results, "1. ") && netRunHas(results, ", 2. ")) << race.alice;
    EXPECT_FALSE(netRunHas(results, "DNF")) << results;
    EXPECT_EQ(results, netRunLine(race.bob, "net game: race 0 results: "));
    EXPECT_EQ(netRunLine(race.alice, "net game: agreed race 0: "), netRunLine(race.bob, "net game: agreed race 0: "));
    expectStandingsAgree(race);
}

// The programs end with 0 when the watchdog stops them: netrace itself must
// fail and say so.
TEST(NetGameRun, NetraceFailsWhenItsWatchdogStopsTheMatch) {
    const NetRace race = runNetRace("--laps 1 --races 1 --timeout 15");
    EXPECT_EQ(race.exitCode, 1) << race.output;
    EXPECT_TRUE(netRunHas(race.output, "netrace: the watchdog stopped the match after 15 s\n")) << race.output;
    EXPECT_TRUE(netRunHas(race.output, "never got back to the front end after the match")) << race.output;
}

// Failures before any race: each run logs one error box and ends from the
// front end with exit code 0.
TEST(NetGameRun, NoServerARefusedSignInOrAFullMatchIsOneBoxAndTheFrontEnd) {
    const int pid = int(getpid());
    const std::string host = "127." + std::to_string(pid % 250 + 1) + "." + std::to_string(pid / 250 % 250 + 1) + ".9";
    PhotonLoopbackProcess web;
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--region", "eu", "--memory"}));
    // With `pidFile` the run's timeout process id is written there, so that
    // the run can be stopped early.
    const auto run = [&](const std::string& script, const std::string& user = "1001 KY_STEAM_USER_NAME=Alice",
                         int seconds = 300, const std::string& pidFile = "") {
        char pattern[] = "/tmp/ky_netfail_XXXXXX";
        if (!mkdtemp(pattern)) return RunResult();
        const std::string home = pattern;
        RunResult r = runShell("timeout " + std::to_string(seconds) +
                               " env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=" + user +
                               " XDG_DATA_HOME='" + home + "' '" + std::string(KY_OSTREL_PATH) +
                               "' --frames 100000 --paced --draw-every=100 --RootPath='" + std::string(KY_SOURCE_DIR) +
                               "/data' --NetGame=" + script + " --NetNameServer=" + host +
                               " --NetWebService=http://" + web.address +
                               (pidFile.empty() ? "" : " 2>&1 & echo $! > '" + pidFile + "'; wait $!"));
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        return r;
    };
    {
        SCOPED_TRACE("no server");
        const RunResult r = run("Create");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(netRunLines(r.output, "net game: error box ").size(), 1u) << r.output;
        EXPECT_TRUE(netRunHas(r.output, "net game: the match could not be created\n")) << r.output;
        EXPECT_TRUE(netRunHas(r.output, "net game: in the front end after the match")) << r.output;
    }
    {
        SCOPED_TRACE("a refused sign-in");
        PhotonLoopbackProcess server;
        ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", host + ":5058", "--master-listen",
                                                     host + ":5055", "--game-listen", host + ":5056", "--auth-error",
                                                     "32755"}));
        const RunResult r = run("Create");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(netRunLines(r.output, "net game: error box ").size(), 1u) << r.output;
        EXPECT_TRUE(netRunHas(r.output, "net game: in the front end after the match")) << r.output;
    }
    {
        SCOPED_TRACE("a full match");
        PhotonLoopbackProcess server;
        ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", host + ":5058", "--master-listen",
                                                     host + ":5055", "--game-listen", host + ":5056", "--max-players",
                                                     "1"}));
        // Alice waits alone in her match, which is full with her, until
        // Bob has found it listed and been refused (or her time is up).
        char pattern[] = "/tmp/ky_netfull_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string pidFile = std::string(pattern) + "/alice.pid";
        RunResult alice;
        std::thread creator([&] { alice = run("Create", "1001 KY_STEAM_USER_NAME=Alice", 60, pidFile); });
        const RunResult r = run("Join", "1002 KY_STEAM_USER_NAME=Bob");
        runShell("for i in $(seq 50); do [ -s '" + pidFile + "' ] && break; sleep 0.1; done; kill $(cat '" + pidFile +
                 "') 2>/dev/null");
        creator.join();
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        EXPECT_TRUE(netRunHas(alice.output, "net game: in the online match as peer 1")) << alice.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(netRunHas(r.output, "net game: listed match \"room-1\" 1/8")) << r.output;
        EXPECT_EQ(netRunLines(r.output, "net game: error box ").size(), 1u) << r.output;
        EXPECT_TRUE(netRunHas(r.output, "net game: error box Photon_Error_GAME_FULL\n")) << r.output;
        EXPECT_TRUE(netRunHas(r.output, "net game: the match could not be joined\n")) << r.output;
        EXPECT_TRUE(netRunHas(r.output, "net game: in the front end after the match")) << r.output;
    }
}
