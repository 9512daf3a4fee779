// Program entry: the local Steam stand-in, the SDL window, the start-up
// parameters, the frame loop and the exit sequence. Main thread only.
#include "KyAppFrameTiming.h"
#include "KyAppRaceRun.h"
#include "KyGameApp.h"
#include "KyGameGfxComposer.h"
#include "KyWindowEvents.h"

#include "KyGlGfx.h"
#include "KyLocalSteam.h"
#include "KyStorageManager.h"
#include "KySys.h"
#include "KyTickManager.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
struct KyCommandLine {
    long frames = -1;  // -1: run until the game or the window ends it
    int width = 1280;
    int height = 720;
    float fixedStep = 0.0f;  // s; 0: the clock's
    long drawEvery = 1;      // draw one frame pass in this many
    bool timing = false;     // log start-up and race frame timings
    bool traceState = false; // log the racing boats' state every frame
    bool help = false;
    bool bad = false;
};

void printUsage() {
    std::printf(
        "Usage: ostrel [options]\n"
        "  --Sku=NAME          asset lists and input mappings of this SKU\n"
        "  --RootPath=PATH     content root; saves go to the game's save folder\n"
        "  --Host=HOST         development host to connect to\n"
        "  --GameMode=NAME     first game mode after start-up\n"
        "  --frames N          end normally after N frame passes\n"
        "  --WindowSize=WxH    the window's size (default 1280x720)\n"
        "  --Laps=N            laps of the quick race (1 to 99) instead of the event's\n"
        "  --Autopilot=KIND    AI: an AI driver takes the player's seat; Input: the\n"
        "                      player's boat is steered through pad 0's input channels;\n"
        "                      Keys: the same through arrow-key events\n"
        "  --Races=N           end normally once N races are over\n"
        "  --KeyScript=LIST    window input in the first race: PASS:KEY entries, PASS counting\n"
        "                      frame passes from the start of the race, KEY an SDL key name\n"
        "                      (Escape, Alt+Return), FocusLost / FocusGained or Shot (a screenshot)\n"
        "  --ScreenShotFrame=N take a screenshot after frame pass N (ScreenShots/ in the save folder)\n"
        "  --fixed-step=S      every frame pass advances the game by S seconds (up to 1/15);\n"
        "                      the clock counts frames and random numbers start from a\n"
        "                      fixed seed, so the same options give the same run\n"
        "  --draw-every=N      draw only every Nth frame pass (quicker headless runs)\n"
        "  --trace-components  log every system component's lifecycle call\n"
        "  --trace-storage     log the saved documents at start-up and the exit save\n"
        "  --debug-shapes      draw debug shapes and UI primitives every frame\n"
        "  --fail-init=NAME    make that component's init fail (diagnostics)\n"
        "  --timing            log the first frame, the first race frame and race frame times\n"
        "  --trace-state       log every race frame's boat positions, velocities and a hash\n"
        "                      of them (\"state:\" lines), to compare runs\n"
        "  --help              this text\n"
        "Without a display the SDL offscreen video driver is used.\n");
}

KyCommandLine parseCommandLine(int argc, char** argv, KyLaunchOptions& options) {
    KyCommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            cl.frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || cl.frames < 0) cl.bad = true;
        } else if (arg == "--trace-components") {
            KyAppDiagnostics::current().traceComponents = true;
        } else if (arg == "--debug-shapes") {
            KyAppDiagnostics::current().debugShapes = true;
        } else if (arg == "--timing") {
            cl.timing = true;
        } else if (arg == "--trace-state") {
            cl.traceState = true;
        } else if (arg == "--trace-storage") {
            KyAppDiagnostics::current().traceStorage = true;
        } else if (arg.rfind("--fixed-step=", 0) == 0) {
            char* end = nullptr;
            const std::string value = arg.substr(13);
            const double step = std::strtod(value.c_str(), &end);
            if (value.empty() || !end || *end || !(step > 0.0 && step <= 1.0))
                cl.bad = true;
            else
                cl.fixedStep = float(step);
        } else if (arg.rfind("--draw-every=", 0) == 0) {
            char* end = nullptr;
            const std::string value = arg.substr(13);
            cl.drawEvery = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || !end || *end || cl.drawEvery < 1 || cl.drawEvery > 1000) cl.bad = true;
        } else if (arg.rfind("--fail-init=", 0) == 0) {
            KyAppDiagnostics::current().failInitComponent = arg.substr(12);
        } else if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            const size_t eq = arg.find('=');
            const std::string name = arg.substr(2, eq - 2);
            const std::string value = arg.substr(eq + 1);
            if (name == "Sku" || name == "RootPath" || name == "Host" || name == "GameMode" || name == "Laps" ||
                name == "Autopilot" || name == "Races" || name == "KeyScript") {
                options.set(name, value);
            } else if (name == "WindowSize") {
                int w = 0, h = 0;
                char tail = 0;
                if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 16384 ||
                    h > 16384)
                    cl.bad = true;
                else
                    cl.width = w, cl.height = h;
            } else if (name == "ScreenShotFrame") {
                char* end = nullptr;
                const long frame = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || !end || *end || frame < 0)
                    cl.bad = true;
                else
                    options.set(name, value);
            } else {
                cl.bad = true;
            }
        } else {
            cl.bad = true;
        }
        if (cl.bad) {
            std::fprintf(stderr, "ostrel: unknown or malformed option '%s' (see --help)\n", argv[i]);
            return cl;
        }
    }
    return cl;
}

void fatalBox(const char* text) {
    std::fputs(text, stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Fatal Error", text, nullptr);
}

void crashHandler(int sig) {
    KyLocalSteam::get().writeMiniDump(uint32_t(sig));
    std::_Exit(-1);
}

int runGame(int argc, char** argv) {
    KyAppFrameTiming timing;
    timing.start();
    KyLaunchOptions options;
    const KyCommandLine cl = parseCommandLine(argc, argv, options);
    if (cl.help) {
        printUsage();
        return 0;
    }
    if (cl.bad) return 2;
    KyAppRaceRun::Options raceRun;
    std::string raceRunError;
    if (!KyAppRaceRun::parseOptions(options, raceRun, raceRunError)) {
        std::fprintf(stderr, "ostrel: malformed option --%s (see --help)\n", raceRunError.c_str());
        return 2;
    }
    raceRun.traceState = cl.traceState;

    if (!KyLocalSteam::get().init()) {
        std::fputs("SteamAPI_Init() failed\n", stderr);
        fatalBox("Steam must be running to play this game (SteamAPI_Init() failed).\n");
        return 1;
    }
    if (!KyLocalSteam::get().hasPipe() || !KyLocalSteam::get().hasUser()) {
        std::fputs("SteamUser() is null\n", stderr);
        fatalBox("Steam user not found (SteamUser() returned null).\n");
        return 1;
    }

    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    KyGlGfx::setWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("Game", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, cl.width, cl.height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    KyStartupParams params;
    params.gameMode = true;
    params.renderThread = true;
    options.lookup("Sku", params.sku);
    if (options.lookup("RootPath", params.rootPath)) params.gameName = getGameName();
    params.window = window;
    options.lookup("Host", params.host);
    // Each water build still runs on the renderer's worker; the kick waits for it.
    params.asyncWater = false;
    params.asyncPhysics = true;
    params.physicsMaxSubSteps = 6;
    params.physicsFixedStep = 1.0f / 90.0f;
    params.fixedFrameStep = cl.fixedStep;

    if (!initGame(params, options)) {
        if (KySys* sys = KySys::instance()) sys->exitWithError("Unable to init game.");
        std::fputs("Error: Unable to init game.\n", stderr);
        std::_Exit(-1);
    }

    KyAppRaceRun::install(raceRun);
    KyWindowEvents events(window);
    // A 1280x720 window; Alt+Enter goes to full screen and back.
    events.start(false);

    long screenShotFrame = -1;
    std::string screenShotOption;
    if (options.lookup("ScreenShotFrame", screenShotOption)) screenShotFrame = std::strtol(screenShotOption.c_str(), nullptr, 10);
    bool quit = false;
    for (long pass = 0;; ++pass) {
        if (cl.frames >= 0 && pass >= cl.frames) break;
        KyLocalSteam::get().runCallbacks();
        KyAppRaceRun::tick();
        if (!tickGame()) break;
        const bool shot = pass == screenShotFrame || KyAppRaceRun::takeScreenShotRequest();
        const bool drawn = pass % cl.drawEvery == 0 || shot;
        if (drawn) {
            drawGame();
            KyAppRaceRun::noteFrameDrawn();
        }
        if (cl.timing) timing.note(pass, drawn);
        if (shot)
            if (KyGameGfxComposer* composer = KyGameGfxComposer::instance()) {
                composer->takeScreenShot();
                KyAppRaceRun::logScreenPositions();
            }
        if (gameQuitRequested() || KyAppRaceRun::isDone()) break;
        if (events.pump()) quit = true;
        events.updateCursor();
        std::this_thread::yield();
        if (quit) break;
    }

    if (cl.timing) timing.finish();
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        const bool saved = storage->save(false);
        if (KyAppDiagnostics::current().traceStorage)
            if (KySys* sys = KySys::instance()) sys->printf("storage: exit save %s\n", saved ? "ok" : "failed");
    }
    KyAppRaceRun::uninstall();
    exitGame();
    KyLocalSteam::get().shutdown();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
}  // namespace

int gameMain(int argc, char** argv) {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, crashHandler);
    try {
        return runGame(argc, argv);
    } catch (...) {
        return -1;
    }
}
