// The same fixed-step race run several times gives the same race: every
// frame's boat state, the program-wide generator's state and the results,
// also when the machine is busy and when the runs share it.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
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

// Runs the race in a save folder of its own, emptied first so that no earlier
// run's saves feed it.
RunResult runRace(const std::string& name) {
    const std::string home = std::string(KY_BINARY_DIR) + "/race-repeat-home-" + name;
    std::filesystem::remove_all(home);
    return runOstrel(kRace, "XDG_DATA_HOME=" + home);
}

// Runs `count` races at the same time while `busy` threads spin beside them.
std::vector<RunResult> runRaces(int count, int busy, const std::string& name) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (int i = 0; i < busy; ++i)
        spinners.emplace_back([&stop] {
            volatile unsigned long n = 0;
            while (!stop.load(std::memory_order_relaxed)) n = n + 1;
        });
    std::vector<RunResult> results(static_cast<size_t>(count));
    std::vector<std::thread> runs;
    for (int i = 0; i < count; ++i)
        runs.emplace_back([&results, i, name] { results[size_t(i)] = runRace(name + "-" + std::to_string(i)); });
    for (std::thread& t : runs) t.join();
    stop = true;
    for (std::thread& t : spinners) t.join();
    return results;
}

// The frame number of a frame's trace line ("state: N ...").
std::string frameOf(const std::string& line) {
    const size_t end = line.find(' ', 7);
    return line.substr(7, end == std::string::npos ? std::string::npos : end - 7);
}
}  // namespace

TEST(RaceRepeat, TheSameFixedStepRaceGivesTheSameStateEveryFrameAndTheSameResultsAloneBusyAndSideBySide) {
    std::vector<RunResult> runs = runRaces(1, 0, "alone");
    for (RunResult& r : runRaces(2, 2, "together")) runs.push_back(std::move(r));
    const RunResult& first = runs[0];
    for (const RunResult& r : runs) ASSERT_EQ(r.exitCode, 0) << r.output;

    const std::vector<std::string> results = linesOf(first.output, "results: ");
    ASSERT_EQ(results.size(), 8u) << first.output;
    const std::vector<std::string> a = linesOf(first.output, "state: ");
    // A frame line and eight boat lines per race frame, for the whole lap.
    ASSERT_GT(a.size(), 9u * 300u);
    // Each frame line carries the program-wide generator's state: a draw
    // that depends on timing shows there even when no boat moves otherwise.
    ASSERT_NE(a[0].find(" rand "), std::string::npos) << a[0];
    for (size_t run = 1; run < runs.size(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EQ(linesOf(runs[run].output, "results: "), results);
        const std::vector<std::string> b = linesOf(runs[run].output, "state: ");
        std::string frame = "?";
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i].rfind("state:  ", 0) != 0) frame = frameOf(a[i]);
            ASSERT_EQ(a[i], b[i]) << "first difference at trace line " << i << ", race frame " << frame;
        }
        ASSERT_EQ(a.size(), b.size());
    }
    // The boats move and the generator is drawn from: the frames' hashes
    // are not all alike, nor are the generator's states.
    std::set<std::string> hashes, states;
    for (const std::string& line : a) {
        if (line.rfind("state:  ", 0) == 0) continue;
        const size_t hash = line.find(" hash "), rand = line.find(" rand ");
        hashes.insert(line.substr(hash, rand - hash));
        states.insert(line.substr(rand));
    }
    EXPECT_GT(hashes.size(), 250u);
    EXPECT_GT(states.size(), 1u);
}
