// Program entry: the local Steam stand-in, the SDL window, the start-up
// parameters, the frame loop and the exit sequence. Main thread only.
#include "KyAppCensus.h"
#include "KyAppFrameTiming.h"
#include "KyAppNetGame.h"
#include "KyAppRaceRun.h"
#include "KyAppScreenWatch.h"
#include "KyAppWorldCensus.h"
#include "KyAssetFactory.h"
#include "KyCommandLine.h"
#include "KyFrontEndScreenTour.h"
#include "KyGameApp.h"
#include "KyGameGfxComposer.h"
#include "KyWindowEvents.h"

#include "KyGlGfx.h"
#include "KyLocalSteam.h"
#include "KyStorageManager.h"
#include "KySys.h"
#include "KyTickManager.h"
#include "KyWater.h"
#include "KyWaterRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
// One line an option: the name and what it takes, then what it does.
void printUsage() {
    std::printf(
        "Usage: ostrel [options]\n"
        "  --Sku=NAME              asset lists and input mappings of this SKU\n"
        "  --RootPath=PATH         content root (build/content); saves go to the game's save folder\n"
        "  --Host=HOST             development host to connect to\n"
        "  --NewsHost=URL          the news service (https://host[:port]); without it no news is fetched\n"
        "  --NetNameServer=HOST    the match service's name server (default in Data/NetGame.json)\n"
        "  --NetAppId=GUID         the application id the match service knows the game by\n"
        "  --NetWebService=URL     the web service that names the match region (http://host:port)\n"
        "  --NetGame=Create|Join   create an online match, or join the first one listed; ends after it\n"
        "  --NetDifficulty=N       the difficulty (0 to 2) of a match created by --NetGame=Create\n"
        "  --GameMode=NAME         first game mode after start-up (Test, Sandbox, Layout, UnusedAssets, ...)\n"
        "  --SandboxProject=PATH   the Sandbox mode's project, under the content root\n"
        "  --LayoutSelect=NAME     the entity the Layout mode draws as selected\n"
        "  --frames N              end normally after N frame passes\n"
        "  --WindowSize=WxH        the window's size (default 1280x720)\n"
        "  --GraphicsLevel=L       Low, Medium, High or Ultra (or 0 to 3), kept in the settings (no display: Low)\n"
        "  --DisplayScale=S        draw the scene at S (0.5 to 1) of the window's size, kept in the settings\n"
        "  --Laps=N                laps of the quick race (1 to 99) instead of the event's\n"
        "  --Autopilot=AI|Input|Keys  an AI in the seat, or the racing line through pad 0 or the keys\n"
        "  --Races=N               end normally once N races are over\n"
        "  --AutoContinue=S|Off    the results end by themselves after S seconds, or wait for Continue\n"
        "  --Menus=On|Off          On: the title sequence and the menus; Off: a race at once\n"
        "  --StartEvent=KIND       what the front end starts: QuickRaceEvent (default) or ChallengeEvent\n"
        "  --Event=NAME            start that row of the Events sheet (career, championship, tutorial)\n"
        "  --KeyScript=LIST        input played into the run: PASS:WHAT,... (docs/running.md)\n"
        "  --ScreenShotFrame=N     take a screenshot after frame pass N\n"
        "  --ScreenTour=LIST       show each screen of LIST (Screens/MainMenu,...) in turn, then end\n"
        "  --fixed-step=S          a frame pass is S seconds of game time: the same options, the same run\n"
        "  --draw-every=N          draw only every Nth frame pass (quicker headless runs)\n"
        "  --pass-sleep=MS         every frame pass sleeps MS milliseconds more (0 to 10000), for tests\n"
        "  --paced                 a pass takes at least its fixed step (else 1/60 s) of real time\n"
        "  --trace-components      log every system component's lifecycle call\n"
        "  --trace-storage         log the saved documents at start-up and the exit save\n"
        "  --debug-shapes          draw debug shapes and UI primitives every frame\n"
        "  --physics-debug=A,B     the physics world's debug lines (DrawWireframe, DrawAabb, ...); F9 toggles\n"
        "  --collision-view        the scene shows the physics bodies in their surfaces' colours\n"
        "  --touch-screen          report a touch screen: the HUD's on-screen controls show\n"
        "  --fail-init=NAME        make that component's init fail (diagnostics)\n"
        "  --timing                log the first frame, the first race frame, racing's ends and frame times\n"
        "  --trace-state           log every race frame's boat states and their hash (\"state:\" lines)\n"
        "  --trace-world           log a census of the race's world entities at its start and results\n"
        "  --census=FILE           write every registered type and how many the run made to FILE\n"
        "  --help                  this text\n"
        "Without a display the SDL offscreen video driver is used.\n");
}

void fatalBox(const char* text) {
    std::fputs(text, stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Fatal Error", text, nullptr);
}

// Content that breaks while the game runs (a course whose package entry is
// damaged) sends the game back to where it was; the player is told once why,
// and that this run's progress is not kept.
void noticeDamagedContent(bool& shown) {
    KySys* sys = KySys::instance();
    const KyAssetFactory* factory = KyAssetFactory::instance();
    if (shown || !sys || !sys->hasDamagedContent() || !factory || !factory->isPackaged()) return;
    shown = true;
    const std::string text = "Part of the game's content is damaged (" + sys->getDamagedContent() +
                             " could not be read), so progress is not saved until the game is restarted. "
                             "Reinstall the game to mend it.";
    sys->printf("Damaged content: %s\n", text.c_str());
    sys->messageBox("Damaged content", text.c_str());
}

void crashHandler(int sig) {
    KyLocalSteam::get().writeMiniDump(uint32_t(sig));
    std::_Exit(-1);
}

int runGame(int argc, char** argv) {
    KyAppFrameTiming timing;
    timing.start();
    KyLaunchOptions options;
    const KyCommandLine cl = KyCommandLine::parse(argc, argv, options);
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
    if (!KyAppNetGame::checkOptions(options, raceRunError)) {
        std::fprintf(stderr, "ostrel: malformed option --%s (see --help)\n", raceRunError.c_str());
        return 2;
    }
    raceRun.traceState = cl.traceState;
    raceRun.timing = cl.timing;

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
    // The physics step overlaps the rest of the frame only when the frame is
    // timed by the wall clock: what the frame reads of the bodies meanwhile
    // depends on how far the step has got, so a fixed-step run waits for it
    // in its kick and gives the same race however busy the machine is.
    params.asyncPhysics = !(cl.fixedStep > 0.0f);
    params.physicsMaxSubSteps = 6;
    params.physicsFixedStep = 1.0f / 90.0f;
    params.fixedFrameStep = cl.fixedStep;

    KyAppCensus::start(cl.censusFile);
    if (!initGame(params, options)) {
        // A component that failed with its own error box has said what is
        // wrong: one box is enough.
        if (KySys* sys = KySys::instance(); sys && sys->hasError()) {
            sys->printf("Error: Unable to init game.\n");
            sys->release();
            std::_Exit(-1);
        }
        if (KySys* sys = KySys::instance()) sys->exitWithError("Unable to init game.");
        std::fputs("Error: Unable to init game.\n", stderr);
        std::_Exit(-1);
    }

    KyAppRaceRun::install(raceRun);
    if (cl.traceWorld) KyAppWorldCensus::install();
    KyAppNetGame::install(options, KyStartupParams::current().rootPath);
    KyWindowEvents events(window);
    // A 1280x720 window; Alt+Enter goes to full screen and back.
    events.start(false);

    long screenShotFrame = -1;
    std::string screenShotOption;
    if (options.lookup("ScreenShotFrame", screenShotOption)) screenShotFrame = std::strtol(screenShotOption.c_str(), nullptr, 10);
    bool quit = false;
    bool damagedNoticeShown = false;
    const auto passStep = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(cl.fixedStep > 0.0f ? cl.fixedStep : 1.0f / 60.0f));
    auto nextPass = std::chrono::steady_clock::now() + passStep;
    for (long pass = 0;; ++pass) {
        if (cl.frames >= 0 && pass >= cl.frames) break;
        KyLocalSteam::get().runCallbacks();
        KyAppRaceRun::tick();
        // A pass that will not be drawn builds no water mesh: the next drawn
        // pass builds its own.
        if (cl.drawEvery != 1)
            if (KyWater* water = KyWater::instance())
                if (KyWaterRenderer* renderer = water->getWaterRenderer())
                    renderer->setBuildsDrawn(pass % cl.drawEvery == 0 || pass == screenShotFrame ||
                                             KyAppRaceRun::isScreenShotRequested());
        if (!tickGame()) break;
        KyAppScreenWatch::tick();
        noticeDamagedContent(damagedNoticeShown);
        const bool shot = pass == screenShotFrame || KyAppRaceRun::takeScreenShotRequest();
        // A screen tour holding a settled screen leaves it on the display.
        const bool holding = KyFrontEndScreenTour::isHolding();
        const bool drawn = (pass % cl.drawEvery == 0 && !holding) || shot;
        if (drawn) {
            drawGame();
            KyAppRaceRun::noteFrameDrawn();
        }
        if (cl.passSleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(cl.passSleepMs));
        // What came in while the frame was drawn is acknowledged now, not a
        // whole pass later.
        KyAppNetGame::serviceConnection();
        if (cl.timing) timing.note(pass, drawn);
        if (shot)
            if (KyGameGfxComposer* composer = KyGameGfxComposer::instance()) {
                composer->takeScreenShot();
                KyAppRaceRun::logScreenPositions();
            }
        if (gameQuitRequested() || KyAppRaceRun::isDone()) break;
        if (events.pump()) quit = true;
        events.updateCursor();
        if (cl.paced || holding) {
            // A pass behind the clock starts the next at once; the run
            // does not hurry to catch up. A tour's hold, which draws
            // nothing, passes at the same rate instead of spinning.
            const auto now = std::chrono::steady_clock::now();
            if (nextPass > now) std::this_thread::sleep_until(nextPass);
            nextPass = std::max(nextPass, now) + passStep;
        } else {
            std::this_thread::yield();
        }
        if (quit) break;
    }

    if (cl.timing) timing.finish();
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        const bool saved = storage->save(false);
        if (KyAppDiagnostics::current().traceStorage)
            if (KySys* sys = KySys::instance()) sys->printf("storage: exit save %s\n", saved ? "ok" : "failed");
    }
    KyAppNetGame::uninstall();
    KyAppRaceRun::uninstall();
    KyAppWorldCensus::uninstall();
    KyAppCensus::finish();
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
