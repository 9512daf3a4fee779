// The whole program against bare baselines, each measured in the same run.
// The program (built app, sample content from build/content) runs as a
// child process with --timing, whose log lines give its start-up and race
// frame times; the baseline is this executable started again with
// --bare-clear-loop N: the same offscreen 1280x720 OpenGL window clearing
// and presenting N frames and nothing else.
//   race view frames per second against the bare loop's
//   headless simulated race seconds per wall-clock second (8 AI boats,
//     waves, physics; the program's fixed step, next to no drawing)
//   start to the first race frame against start to the first cleared frame
//   peak resident memory of a race against the bare loop's process
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::string g_self;

struct ChildRun {
    std::string output;
    long peakKb = 0;  // peak resident set of the child
    bool ok = false;  // exited with code 0
};

// Runs `argv` with offscreen video and no audio device, collecting its
// standard output and error and its peak resident memory.
ChildRun runChild(const std::vector<std::string>& args) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = read(fds[0], buf.data(), buf.size())) > 0) run.output.append(buf.data(), size_t(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peakKb = usage.ru_maxrss;
    }
    return run;
}

// The number after `prefix` on the first line holding it; -1 when none.
double numberAfter(const std::string& text, const std::string& prefix) {
    const size_t at = text.find(prefix);
    if (at == std::string::npos) return -1.0;
    return std::strtod(text.c_str() + at + prefix.size(), nullptr);
}

struct ProgramTimes {
    double firstFrameMs = -1, firstRaceFrameMs = -1;
    double racePasses = -1, raceFrames = -1, raceMs = -1;
    long peakKb = 0;
    bool ok = false;
};

ProgramTimes runProgram(const std::vector<std::string>& extra) {
    std::vector<std::string> args{KY_OSTREL_PATH, "--timing", "--Autopilot=AI",
                                  std::string("--RootPath=") + KY_BINARY_DIR + "/content"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ChildRun run = runChild(args);
    ProgramTimes t;
    t.ok = run.ok;
    t.peakKb = run.peakKb;
    t.firstFrameMs = numberAfter(run.output, "timing: first frame drawn at ");
    t.firstRaceFrameMs = numberAfter(run.output, "timing: first race frame drawn at ");
    const size_t passes = run.output.find(" race passes (");
    if (passes != std::string::npos) {
        const size_t lineStart = run.output.rfind("timing: ", passes);
        if (lineStart == std::string::npos) return t;
        t.racePasses = std::strtod(run.output.c_str() + lineStart + 8, nullptr);
        t.raceFrames = std::strtod(run.output.c_str() + passes + 14, nullptr);
        t.raceMs = numberAfter(run.output.substr(passes), " drawn) in ");
    }
    return t;
}

struct BareTimes {
    double firstFrameMs = -1, frames = -1, framesMs = -1;
    long peakKb = 0;
};

BareTimes runBare(int frames) {
    const ChildRun run = runChild({g_self, "--bare-clear-loop", std::to_string(frames)});
    BareTimes t;
    t.peakKb = run.peakKb;
    if (!run.ok) return t;
    t.firstFrameMs = numberAfter(run.output, "bare: first frame at ");
    const size_t at = run.output.find(" frames in ");
    if (at != std::string::npos) {
        const size_t lineStart = run.output.rfind("bare: ", at);
        if (lineStart == std::string::npos) return t;
        t.frames = std::strtod(run.output.c_str() + lineStart + 6, nullptr);
        t.framesMs = std::strtod(run.output.c_str() + at + 11, nullptr);
    }
    return t;
}

// Reports an error through `state` when a child did not give its figures.
bool check(benchmark::State& state, bool good, const char* what) {
    if (!good) state.SkipWithError(what);
    return good;
}

void BM_RaceViewFramesPerSecond(benchmark::State& state) {
    ProgramTimes race;
    BareTimes bare;
    for (auto _ : state) {
        race = runProgram({"--frames", "40"});
        bare = runBare(200);
    }
    if (!check(state, race.ok && race.raceFrames > 0 && race.raceMs > 0, "the race run gave no frame times") ||
        !check(state, bare.framesMs > 0, "the bare loop gave no frame times"))
        return;
    // The last drawn pass ends the counted span.
    const double raceFps = race.raceFrames * 1000.0 / race.raceMs;
    const double bareFps = bare.frames * 1000.0 / bare.framesMs;
    state.counters["race_fps"] = raceFps;
    state.counters["bare_fps"] = bareFps;
    state.counters["race_fps_over_bare"] = raceFps / bareFps;
}

void BM_HeadlessSimulatedSecondsPerWallSecond(benchmark::State& state) {
    const double step = 1.0 / 30.0;
    ProgramTimes race;
    for (auto _ : state) race = runProgram({"--frames", "450", "--fixed-step=0.0333333", "--draw-every=1000"});
    if (!check(state, race.ok && race.racePasses > 0 && race.raceMs > 0, "the race run gave no pass times")) return;
    const double simulated = race.racePasses * step;
    const double wall = race.raceMs / 1000.0;
    state.counters["simulated_s"] = simulated;
    state.counters["wall_s"] = wall;
    state.counters["simulated_s_per_wall_s"] = simulated / wall;
}

void BM_StartToFirstRaceFrame(benchmark::State& state) {
    ProgramTimes race;
    BareTimes bare;
    for (auto _ : state) {
        race = runProgram({"--frames", "12"});
        bare = runBare(1);
    }
    if (!check(state, race.ok && race.firstFrameMs > 0 && race.firstRaceFrameMs > 0, "the race run gave no start-up times"))
        return;
    state.counters["first_frame_ms"] = race.firstFrameMs;
    state.counters["first_race_frame_ms"] = race.firstRaceFrameMs;
    state.counters["race_over_first_frame"] = race.firstRaceFrameMs / race.firstFrameMs;
    if (bare.firstFrameMs > 0) {
        state.counters["bare_first_frame_ms"] = bare.firstFrameMs;
        state.counters["race_over_bare_first_frame"] = race.firstRaceFrameMs / bare.firstFrameMs;
    }
}

void BM_PeakResidentMemoryOfARace(benchmark::State& state) {
    ProgramTimes race;
    BareTimes bare;
    for (auto _ : state) {
        race = runProgram({"--frames", "120", "--fixed-step=0.0333333", "--draw-every=10"});
        bare = runBare(10);
    }
    if (!check(state, race.ok && race.peakKb > 0 && race.racePasses > 0, "the race run did not race") ||
        !check(state, bare.peakKb > 0, "the bare loop did not run"))
        return;
    state.counters["race_peak_mb"] = race.peakKb / 1024.0;
    state.counters["empty_peak_mb"] = bare.peakKb / 1024.0;
    state.counters["race_over_empty"] = double(race.peakKb) / double(bare.peakKb);
}

// The baseline: an offscreen 1280x720 OpenGL window that clears and
// presents `frames` frames. Prints "bare: first frame at X ms" and
// "bare: N frames in Y ms" (the frames after the first).
int bareClearLoop(int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); };
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare: no OpenGL context: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, 1280, 720);
    std::chrono::steady_clock::time_point loopStart{};
    for (int i = 0; i < frames; ++i) {
        glClearColor(0.06f, 0.16f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (i == 0) {
            glFinish();
            std::printf("bare: first frame at %.1f ms\n", ms());
            loopStart = std::chrono::steady_clock::now();
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    glFinish();
    if (frames > 1)
        std::printf("bare: %d frames in %.1f ms\n", frames - 1,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loopStart).count());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
}  // namespace

BENCHMARK(BM_RaceViewFramesPerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeadlessSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartToFirstRaceFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakResidentMemoryOfARace)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    g_self = argv[0];
    char resolved[4096];
    const ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n > 0) g_self.assign(resolved, size_t(n));
    if (argc == 3 && std::strcmp(argv[1], "--bare-clear-loop") == 0) {
        const long frames = std::strtol(argv[2], nullptr, 10);
        return bareClearLoop(frames >= 1 && frames <= 100000 ? int(frames) : 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
