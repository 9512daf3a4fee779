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
//   the main menu's frame (the carousel, its texts and buttons over the
//     front end's scene) against the bare loop's frame, and the front
//     end's peak resident memory against the bare loop's process
//   the race view at 1280x720 under Xvfb on the software renderer at the
//     Ultra level with every effect on against every "Effects/..." and
//     "Water/..." switch off (the key script's Set: entries on the
//     program's first pass), and the peak resident memory of a headless
//     race the same two ways
//   the race view at each graphics level, over its racing passes (the
//     lights to the first finish), against the peer racer's two
//     renderers (Debian's supertuxkart), all at 1280x720 under Xvfb on the
//     software renderer, one after the other; run the executable under
//     taskset (for example taskset -c 5-7) so that every child shares the
//     same cores
#include "KyBenchChildRun.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
std::string g_self;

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
    const KyBenchChildRun run = kyBenchRunChild(args);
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
    const KyBenchChildRun run = kyBenchRunChild({g_self, "--bare-clear-loop", std::to_string(frames)});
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

// --- The race view under Xvfb against the peer racer ---------------------------

constexpr int kXvfbSeconds = 240;        // the longest a game's run may take, start-up included
                                         // (the peer alone took 20-70 s to its first frame on a busy machine)
constexpr double kSkipSeconds = 5.0;     // after its first frame, not counted
constexpr double kMeasureSeconds = 20.0; // counted after those; then the run is ended
constexpr const char* kPeerPath = "/usr/games/supertuxkart";

// Which lines of a run's output count as frames: those holding `marker`,
// and with `begin` set only after a line holding it and before one holding
// `end` (our racing passes, not the intro and the lights), skipping the
// first `skipSeconds` from the first counted one.
struct FrameLines {
    explicit FrameLines(std::string m, std::string b = std::string(), std::string e = std::string(),
                        double skip = kSkipSeconds)
        : marker(std::move(m)), begin(std::move(b)), end(std::move(e)), skipSeconds(skip) {}
    std::string marker;
    std::string begin, end;
    double skipSeconds;
};

// Runs a shell command line with the software renderer, stamping every line
// of its output (standard error joined) as it arrives; returns frames per
// second over the counted lines (-1 when too few). The run is killed, its
// whole process group, once kMeasureSeconds have been counted or the
// counted span has ended.
double framesPerSecondOfLines(const std::string& command, const FrameLines& lines) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::vector<double> stamps;
    std::string pending;
    std::array<char, 4096> buf;
    ssize_t n;
    const auto t0 = std::chrono::steady_clock::now();
    bool counting = lines.begin.empty(), ended = false;
    while (!ended && (n = read(fds[0], buf.data(), buf.size())) > 0) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pending.append(buf.data(), size_t(n));
        for (size_t end; !ended && (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (!lines.begin.empty() && line.find(lines.begin) != std::string::npos) counting = true;
            if (!lines.end.empty() && counting && line.find(lines.end) != std::string::npos) ended = true;
            if (counting && !ended && line.find(lines.marker) != std::string::npos) stamps.push_back(now);
        }
        if (ended || (!stamps.empty() && now - stamps.front() > lines.skipSeconds + kMeasureSeconds)) {
            kill(-pid, SIGKILL);
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (stamps.size() < 2) return -1;
    const double from = stamps.front() + lines.skipSeconds;
    size_t first = 0;
    while (first < stamps.size() && stamps[first] < from) ++first;
    if (stamps.size() - first < 2) return -1;
    return double(stamps.size() - first - 1) / (stamps.back() - stamps[first]);
}

bool haveCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The virtual display around an inner command that is killed after
// kXvfbSeconds (the peer ignores SIGTERM).
std::string onXvfb(const std::string& inner) {
    const std::string secs = std::to_string(kXvfbSeconds);
    // Both time-outs stay in the caller's process group, so that killing the
    // group ends the display and the game together.
    return "timeout --foreground -k 5 " + std::to_string(kXvfbSeconds + 30) +
           " xvfb-run -a -s '-screen 0 1280x720x24' timeout --foreground -s KILL " + secs + " " + inner;
}

// With `racingOnly` only the passes between the lights and the first finish
// count ("timing: racing begins/ends" of --timing), the first second of them
// skipped: the intro and the lights are cheap frames.
double ourFramesPerSecond(const char* level, const std::string& extra = std::string(), bool racingOnly = false) {
    // One "state: N T hash H rand R" line per race frame pass (the boats'
    // lines follow it); every pass is drawn.
    const std::string command = std::string("'") + KY_OSTREL_PATH + "' --RootPath='" + KY_BINARY_DIR +
                                "/content' --Autopilot=AI --WindowSize=1280x720 --trace-state --timing --GraphicsLevel=" +
                                level + extra;
    const FrameLines lines = racingOnly ? FrameLines(" hash ", "timing: racing begins", "timing: racing ends", 1.0)
                                        : FrameLines(" hash ");
    return framesPerSecondOfLines(onXvfb(command), lines);
}

// Every effect switch of ConfigDB off from the program's first pass.
std::string effectsOffScript() {
    const char* keys[] = {"Effects/AntiAlias", "Effects/ColorCorrection", "Effects/HBAO",       "Effects/HeatHaze",
                          "Effects/LensWater", "Effects/RadialBlur",      "Effects/SoftParticles", "Effects/UnderwaterBlur",
                          "Water/NormalMap",   "Water/Reflection",        "Water/Refraction",   "Water/Wakes"};
    std::string script = " --KeyScript=";
    const char* separator = "";
    for (const char* key : keys) {
        script += std::string(separator) + "@1:Set:" + key + "=Off";
        separator = ",";
    }
    return script;
}

void BM_RaceViewEffectsOnAgainstOff(benchmark::State& state) {
    if (!haveCommand("xvfb-run")) {
        state.SkipWithError("xvfb-run is not installed");
        return;
    }
    double on = -1, off = -1;
    ProgramTimes memOn, memOff;
    for (auto _ : state) {
        on = ourFramesPerSecond("Ultra");
        off = ourFramesPerSecond("Ultra", effectsOffScript());
        const std::vector<std::string> race{"--frames", "300", "--fixed-step=0.0333333", "--draw-every=5",
                                            "--GraphicsLevel=Ultra"};
        memOn = runProgram(race);
        std::vector<std::string> bare = race;
        bare.push_back(effectsOffScript().substr(1));
        memOff = runProgram(bare);
    }
    if (!check(state, on > 0 && off > 0, "a race run on Xvfb gave no frames") ||
        !check(state, memOn.ok && memOff.ok && memOn.peakKb > 0 && memOff.peakKb > 0, "a headless race did not run"))
        return;
    state.counters["effects_on_fps"] = on;
    state.counters["effects_off_fps"] = off;
    state.counters["on_over_off_fps"] = on / off;
    state.counters["effects_on_peak_mb"] = memOn.peakKb / 1024.0;
    state.counters["effects_off_peak_mb"] = memOff.peakKb / 1024.0;
    state.counters["on_over_off_peak"] = double(memOn.peakKb) / double(memOff.peakKb);
}

// A fresh home for the peer with its settings written by a first run
// without graphics, network use answered ("enable_internet" 2).
std::string preparePeerHome() {
    char pattern[] = "/tmp/kypeerXXXXXX";
    if (!mkdtemp(pattern)) return std::string();
    const std::string home = pattern;
    std::system(("HOME='" + home + "' timeout -s KILL 20 " + kPeerPath +
                 " --no-graphics --track=lighthouse --numkarts=1 --laps=1 --race-now >/dev/null 2>&1")
                    .c_str());
    const std::filesystem::path config = home + "/.config/supertuxkart/config-0.10/config.xml";
    std::ifstream in(config);
    if (!in) return home;
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    const std::string key = "<enable_internet value=\"";
    const size_t at = xml.find(key);
    if (at != std::string::npos) xml.replace(at + key.size(), xml.find('"', at + key.size()) - at - key.size(), "2");
    std::ofstream(config) << xml;
    return home;
}

double peerFramesPerSecond(const std::string& home, bool legacy) {
    // Without network where a namespace can be made; the peer's defaults
    // (anisotropic filtering, texture compression) are unusable here.
    const std::string isolate = std::system("unshare -n true >/dev/null 2>&1") == 0 ? "unshare -n " : "";
    const std::string command = "env HOME='" + home + "' stdbuf -oL -eL " + kPeerPath +
                                " --windowed --screensize=1280x720 --track=lighthouse --numkarts=4 --laps=1"
                                " --profile-laps=1 --race-now --seed=1 --fps-debug --anisotropic=0"
                                " --disable-texture-compression" +
                                (legacy ? " --disable-dynamic-lights" : "");
    return framesPerSecondOfLines(isolate + onXvfb(command), FrameLines("fps: time"));
}

void BM_RaceViewLevelsAgainstPeer(benchmark::State& state) {
    if (!haveCommand("xvfb-run")) {
        state.SkipWithError("xvfb-run is not installed");
        return;
    }
    const char* levels[] = {"Low", "Medium", "High", "Ultra"};
    double ours[4] = {-1, -1, -1, -1};
    double peerLegacy = -1, peerAdvanced = -1;
    const bool peer = access(kPeerPath, X_OK) == 0;
    // Each pair compared (Low with the legacy renderer, Ultra with the
    // advanced one) runs back to back, so that both see the same load.
    for (auto _ : state) {
        const std::string home = peer ? preparePeerHome() : std::string();
        ours[0] = ourFramesPerSecond(levels[0], std::string(), true);
        if (peer) peerLegacy = peerFramesPerSecond(home, true);
        for (int i = 1; i < 4; ++i) ours[i] = ourFramesPerSecond(levels[i], std::string(), true);
        if (peer) peerAdvanced = peerFramesPerSecond(home, false);
        if (!home.empty()) std::filesystem::remove_all(home);
    }
    for (int i = 0; i < 4; ++i) {
        if (!check(state, ours[i] > 0, "a race run on Xvfb gave no frames")) return;
        state.counters[std::string(levels[i]) + "_fps"] = ours[i];
    }
    if (!peer) return;  // the peer's figures need Debian's supertuxkart
    if (!check(state, peerLegacy > 0 && peerAdvanced > 0, "the peer gave no frames")) return;
    state.counters["peer_legacy_fps"] = peerLegacy;
    state.counters["peer_advanced_fps"] = peerAdvanced;
    state.counters["Low_over_peer_legacy"] = ours[0] / peerLegacy;
    state.counters["Ultra_over_peer_advanced"] = ours[3] / peerAdvanced;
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

// The front end walked to its main menu by keys (the logo, the title) and
// left on it, every pass drawn at 1280x720; the game clock steps by a
// fixed 1/15 s a pass, so the menu is up from about pass 60 whatever the
// machine's speed.
struct FrontEndTimes {
    double menuPasses = -1, menuFrames = -1, menuMs = -1;
    long peakKb = 0;
    bool ok = false;
};

FrontEndTimes runFrontEnd(int frames) {
    const KyBenchChildRun run = kyBenchRunChild({KY_OSTREL_PATH, "--timing", "--Menus=On", "--fixed-step=0.0666667",
                                   "--GraphicsLevel=Low", "--frames", std::to_string(frames),
                                   "--KeyScript=@12:Return,@50:Return",
                                   std::string("--RootPath=") + KY_BINARY_DIR + "/content"});
    FrontEndTimes t;
    t.ok = run.ok;
    t.peakKb = run.peakKb;
    const size_t at = run.output.find(" main menu passes (");
    if (at == std::string::npos) return t;
    const size_t lineStart = run.output.rfind("timing: ", at);
    if (lineStart == std::string::npos) return t;
    t.menuPasses = std::strtod(run.output.c_str() + lineStart + 8, nullptr);
    t.menuFrames = std::strtod(run.output.c_str() + at + 19, nullptr);
    t.menuMs = numberAfter(run.output.substr(at), " drawn) in ");
    return t;
}

void BM_MainMenuFrameAgainstBareLoop(benchmark::State& state) {
    FrontEndTimes menu;
    BareTimes bare;
    for (auto _ : state) {
        menu = runFrontEnd(300);
        bare = runBare(200);
    }
    if (!check(state, menu.ok && menu.menuFrames > 0 && menu.menuMs > 0, "the front end gave no menu frame times") ||
        !check(state, bare.framesMs > 0, "the bare loop gave no frame times"))
        return;
    const double menuMs = menu.menuMs / menu.menuFrames;
    const double bareMs = bare.framesMs / bare.frames;
    state.counters["menu_frame_ms"] = menuMs;
    state.counters["bare_frame_ms"] = bareMs;
    state.counters["menu_over_bare"] = menuMs / bareMs;
}

void BM_PeakResidentMemoryOfTheFrontEnd(benchmark::State& state) {
    FrontEndTimes menu;
    BareTimes bare;
    for (auto _ : state) {
        menu = runFrontEnd(120);
        bare = runBare(10);
    }
    if (!check(state, menu.ok && menu.peakKb > 0 && menu.menuPasses > 0, "the front end did not show its menu") ||
        !check(state, bare.peakKb > 0, "the bare loop did not run"))
        return;
    state.counters["front_end_peak_mb"] = menu.peakKb / 1024.0;
    state.counters["empty_peak_mb"] = bare.peakKb / 1024.0;
    state.counters["front_end_over_empty"] = double(menu.peakKb) / double(bare.peakKb);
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
BENCHMARK(BM_MainMenuFrameAgainstBareLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakResidentMemoryOfTheFrontEnd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RaceViewLevelsAgainstPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RaceViewEffectsOnAgainstOff)->Unit(benchmark::kMillisecond)->Iterations(1);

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
