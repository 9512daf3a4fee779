// libs: ky_app
// The program's command line as a shell hands it over: the input split at
// NUL bytes into arguments after the program name, read by the entry's
// parser, then the race run's launch options (Laps, Races, Autopilot and the
// KeyScript list) read from what it kept. The whole input is also read as a
// lone KeyScript list. A parse that succeeds leaves only values in range and
// a key script in pass order with known keys.
#include "KyAppRaceRun.h"
#include "KyCommandLine.h"
#include "KyGameApp.h"
#include "KyStartupParams.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
void checkScript(const std::vector<KyAppRaceRun::ScriptedInput>& script) {
    // Passes counted from the race's start and "@" passes counted from the
    // program's first are two clocks: each is in order on its own. A pass
    // counted from a log line ("TEXT+N") has a clock of its own line.
    long previous[2] = {0, 0};
    for (const KyAppRaceRun::ScriptedInput& in : script) {
        long anchored = 0;
        long& last = in.after.empty() ? previous[in.fromStart ? 1 : 0] : anchored;
        if (in.pass < last || in.pass > 1000000) std::abort();
        if (in.kind == KyAppRaceRun::ScriptedInput::Key && in.scancode == SDL_SCANCODE_UNKNOWN) std::abort();
        if (in.kind == KyAppRaceRun::ScriptedInput::PadButton &&
            (in.pad < 0 || in.pad > 1 || in.scancode < 0 || in.scancode >= SDL_CONTROLLER_BUTTON_MAX))
            std::abort();
        last = in.pass;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> args{"ostrel"};
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += char(data[i]);
        }
    }
    args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    KyAppDiagnostics::current() = KyAppDiagnostics();
    KyLaunchOptions options;
    const KyCommandLine cl = KyCommandLine::parse(int(args.size()), argv.data(), options);
    if (!cl.bad) {
        if (cl.width < 64 || cl.width > 16384 || cl.height < 64 || cl.height > 16384) std::abort();
        if (cl.drawEvery < 1 || cl.drawEvery > 1000 || cl.frames < -1) std::abort();
        if (!(cl.fixedStep >= 0.0f && cl.fixedStep <= 1.0f)) std::abort();
        KyAppRaceRun::Options run;
        std::string error;
        if (KyAppRaceRun::parseOptions(options, run, error)) {
            if (run.laps < 0 || run.laps > 99 || run.races < 0 || run.races > 1000) std::abort();
            checkScript(run.keyScript);
        } else if (error.empty()) {
            std::abort();
        }
    }
    KyAppDiagnostics::current() = KyAppDiagnostics();

    std::vector<KyAppRaceRun::ScriptedInput> script;
    if (KyAppRaceRun::parseKeyScript(std::string(reinterpret_cast<const char*>(data), size), script))
        checkScript(script);
    return 0;
}
