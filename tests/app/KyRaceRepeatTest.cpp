// The same fixed-step race run twice gives the same race: every frame's boat
// state and the results, also when the machine is busy during the second run.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
const std::string kRace = "--frames 900 --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 --Laps=1 "
                          "--Autopilot=AI --Races=1 --trace-state --RootPath=" +
                          std::string(KY_BINARY_DIR) + "/content";

// The lines that start with `prefix`, in order.
std::vector<std::string> linesOf(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// Runs the race while `busy` threads spin beside it.
RunResult runRace(int busy) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (int i = 0; i < busy; ++i)
        spinners.emplace_back([&stop] {
            volatile unsigned long n = 0;
            while (!stop.load(std::memory_order_relaxed)) n = n + 1;
        });
    RunResult r = runOstrel(kRace, "XDG_DATA_HOME=" + std::string(KY_BINARY_DIR) + "/race-repeat-home-" +
                                       std::to_string(busy));
    stop = true;
    for (std::thread& t : spinners) t.join();
    return r;
}
}  // namespace

TEST(RaceRepeat, TheSameFixedStepRaceTwiceGivesTheSameStateEveryFrameAndTheSameResults) {
    const RunResult first = runRace(0);
    const RunResult second = runRace(2);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;

    const std::vector<std::string> results = linesOf(first.output, "results: ");
    ASSERT_EQ(results.size(), 8u) << first.output;
    EXPECT_EQ(linesOf(second.output, "results: "), results);

    const std::vector<std::string> a = linesOf(first.output, "state: ");
    const std::vector<std::string> b = linesOf(second.output, "state: ");
    // A frame line and eight boat lines per race frame, for most of a lap.
    ASSERT_GT(a.size(), 9u * 300u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "first difference at trace line " << i;
    // The boats move: the frames' hashes are not all alike.
    std::set<std::string> hashes;
    for (const std::string& line : a)
        if (line.rfind("state:  ", 0) != 0) hashes.insert(line.substr(line.find(" hash ")));
    EXPECT_GT(hashes.size(), 250u);
}
