// A career event's race (E1 on the sample track) against its baselines in
// the same run. The program (built app, sample content from build/content)
// runs as a child process with --timing; the baseline for the first two is
// the same event on an undressed copy of the content: data/ copied, the
// level's world entities taken out by undress_sample_race.py beside this
// file (crates, barrels, lanterns, current, whirlpool, ramp, flocks, traffic,
// lightning, AR overlays) and baked by kypack into a content root of its own.
//   the dressed race's frames per second at 1280x720 against the undressed
//     one's (goal at least 0.8)
//   headless simulated race seconds per wall-clock second, dressed against
//     undressed (goal at least 0.8)
//   the time from the player's finish to the podium's first frame against
//     the time from it to the results line
// Each pair runs back to back, several times, and each side's median
// counts, so that both see the same load.
#include "KyBenchChildRun.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Runs `args` with offscreen video, no audio device and a save folder of
// its own (the settings of one run would reach the next), collecting its
// standard output and error.
KyBenchChildRun runProgram(const std::vector<std::string>& args) {
    char saves[] = "/tmp/ky_bench_career_XXXXXX";
    if (!mkdtemp(saves)) return {};
    KyBenchChildRun run = kyBenchRunChild(args, saves);
    std::error_code ignored;
    fs::remove_all(saves, ignored);
    return run;
}

// The undressed content root, made once per run of this executable.
std::string undressedRoot() {
    static std::string root;
    static bool tried = false;
    if (tried) return root;
    tried = true;
    const std::string dir = std::string(KY_BINARY_DIR) + "/bench-undressed";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir + "/content");
    const std::string command = "cp -r '" + std::string(KY_SOURCE_DIR) + "/data' '" + dir + "/data' && python3 '" +
                                KY_SOURCE_DIR + "/bench/career/undress_sample_race.py' '" + dir + "/data' && '" +
                                KY_KYPACK_PATH + "' '" + dir + "/data/' '" + dir + "/content/Assets.apf' && cp '" +
                                dir + "/data/GameInfo.json' '" + dir + "/content/' && cp -r '" + dir +
                                "/data/Projects' '" + dir + "/content/Projects'";
    if (std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0) root = dir + "/content";
    return root;
}

std::string dressedRoot() { return std::string(KY_BINARY_DIR) + "/content"; }

// E1 with the player's boat steered along the racing line, so that the
// podium (a local player's finish) plays.
std::vector<std::string> eventArgs(const std::string& root, std::vector<std::string> extra) {
    std::vector<std::string> args{KY_OSTREL_PATH, "--Event=E1", "--Autopilot=Input", "--timing",
                                  "--RootPath=" + root};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The numbers of the line "timing: N race passes (M drawn) in T ms".
struct RacePasses {
    double passes = -1, drawn = -1, ms = -1;
};

RacePasses racePasses(const std::string& text) {
    RacePasses r;
    const size_t at = text.find(" race passes (");
    if (at == std::string::npos) return r;
    const size_t line = text.rfind("timing: ", at);
    if (line == std::string::npos) return r;
    if (std::sscanf(text.c_str() + line, "timing: %lf race passes (%lf drawn) in %lf ms", &r.passes, &r.drawn,
                    &r.ms) != 3)
        return RacePasses();
    return r;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Runs the dressed and the undressed event back to back `rounds` times (each
// first in every other round) and gives the median of `measure` over each
// side's runs; false when a run gave no figure (measure returned a value not
// above 0).
bool pairedMedians(int rounds, const std::vector<std::string>& options, const std::string& bare,
                   double (*measure)(const RacePasses&), double& dressed, double& undressed) {
    std::vector<double> d, u;
    for (int round = 0; round < rounds; ++round) {
        // Each side goes first in every other round.
        KyBenchChildRun a, b;
        if (round % 2 == 0) {
            a = runProgram(eventArgs(dressedRoot(), options));
            b = runProgram(eventArgs(bare, options));
        } else {
            b = runProgram(eventArgs(bare, options));
            a = runProgram(eventArgs(dressedRoot(), options));
        }
        const double x = a.ok ? measure(racePasses(a.output)) : -1.0;
        const double y = b.ok ? measure(racePasses(b.output)) : -1.0;
        if (!(x > 0.0) || !(y > 0.0)) return false;
        d.push_back(x);
        u.push_back(y);
    }
    dressed = median(d);
    undressed = median(u);
    return true;
}

bool check(benchmark::State& state, bool good, const char* what) {
    if (!good) state.SkipWithError(what);
    return good;
}

void BM_DressedRaceFramesPerSecond(benchmark::State& state) {
    const std::string bare = undressedRoot();
    if (!check(state, !bare.empty(), "the undressed content could not be made")) return;
    // Drawn every pass at a fixed step: the intro, the lights and the first
    // ten seconds of the race, past the crates and lanterns on the line.
    const char* level = state.range(0) == 0 ? "--GraphicsLevel=Low" : "--GraphicsLevel=Ultra";
    const std::vector<std::string> options{"--fixed-step=0.0666667", "--frames", "240", "--WindowSize=1280x720",
                                           level};
    double dressed = 0, undressed = 0;
    bool ok = true;
    for (auto _ : state)
        ok = pairedMedians(4, options, bare,
                           [](const RacePasses& r) { return r.drawn > 0 && r.ms > 0 ? r.drawn * 1000.0 / r.ms : -1.0; },
                           dressed, undressed);
    if (!check(state, ok, "a race gave no frame times")) return;
    state.counters["dressed_fps"] = dressed;
    state.counters["undressed_fps"] = undressed;
    state.counters["dressed_over_undressed"] = dressed / undressed;
}

void BM_HeadlessSimulatedSecondsWithWorldEntities(benchmark::State& state) {
    const std::string bare = undressedRoot();
    if (!check(state, !bare.empty(), "the undressed content could not be made")) return;
    // The intro, the lights and some 24 s of racing at 1/30 s a pass, next
    // to no drawing. A run takes about a second of its passes, so many
    // pairs are taken on a loaded machine.
    const std::vector<std::string> options{"--fixed-step=0.0333333", "--draw-every=1000", "--frames", "900"};
    double dressed = 0, undressed = 0;
    bool ok = true;
    for (auto _ : state)
        ok = pairedMedians(10, options, bare,
                           [](const RacePasses& r) { return r.passes > 0 && r.ms > 0 ? r.passes / 30.0 / (r.ms / 1000.0) : -1.0; },
                           dressed, undressed);
    if (!check(state, ok, "a race gave no pass times")) return;
    state.counters["dressed_sim_s_per_wall_s"] = dressed;
    state.counters["undressed_sim_s_per_wall_s"] = undressed;
    state.counters["dressed_over_undressed"] = dressed / undressed;
}

void BM_FinishToPodiumAgainstResultsLine(benchmark::State& state) {
    // The whole one-lap event, drawn every pass so that the podium's first
    // frame follows the finish at once.
    const std::vector<std::string> options{"--Races=1", "--fixed-step=0.0666667", "--frames", "1200",
                                           "--WindowSize=1280x720", "--GraphicsLevel=Low"};
    double podiumMs = -1, resultsMs = -1;
    for (auto _ : state) {
        const KyBenchChildRun run = runProgram(eventArgs(dressedRoot(), options));
        const size_t at = run.output.find("timing: from the player's finish ");
        if (!check(state, run.ok && at != std::string::npos &&
                              std::sscanf(run.output.c_str() + at,
                                          "timing: from the player's finish %lf ms to the podium's first frame, %lf ms",
                                          &podiumMs, &resultsMs) == 2,
                   "the event gave no finish timings"))
            return;
    }
    state.counters["finish_to_podium_frame_ms"] = podiumMs;
    state.counters["finish_to_results_line_ms"] = resultsMs;
    state.counters["podium_over_results"] = resultsMs > 0 ? podiumMs / resultsMs : 0.0;
}
}  // namespace

BENCHMARK(BM_DressedRaceFramesPerSecond)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeadlessSimulatedSecondsWithWorldEntities)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FinishToPodiumAgainstResultsLine)->Unit(benchmark::kMillisecond)->Iterations(1);
