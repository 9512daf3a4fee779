// Program entry: the local Steam stand-in, the SDL window, the start-up
// parameters, the frame loop and the exit sequence. Main thread only.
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
void printUsage() {
    std::printf(
        "Usage: ostrel [options]\n"
        "  --Sku=NAME          asset lists and input mappings of this SKU\n"
        "  --RootPath=PATH     content root; saves go to the game's save folder\n"
        "  --Host=HOST         development host to connect to\n"
        "  --NewsHost=URL      the news service (https://host[:port]; a bare name means https);\n"
        "                      without it no news is fetched\n"
        "  --NetNameServer=HOST  the match service's name server (default in Data/NetGame.json)\n"
        "  --NetAppId=GUID     the application id the match service knows the game by\n"
        "  --NetWebService=URL the web service that names the match region (http://host:port)\n"
        "  --NetGame=Create|Join  once the front end is up, create an online match, or\n"
        "                      search and join the first one listed; ends after the match\n"
        "  --NetDifficulty=N   the difficulty (0 to 2) a match created so lists\n"
        "  --GameMode=NAME     first game mode after start-up; the development modes:\n"
        "                      Test (a turning textured square on black), Sandbox (the\n"
        "                      project of --SandboxProject under a free-flying camera:\n"
        "                      WASD, Q/Z, arrow keys), Layout (the layout views of the\n"
        "                      screen project of --SandboxProject), UnusedAssets (creates\n"
        "                      every boat, driver and project once, then logs the assets\n"
        "                      never used)\n"
        "  --SandboxProject=PATH  the sandbox's project file, relative to the content root\n"
        "                      (e.g. Projects/Sandbox/FlatCourse.kyprj)\n"
        "  --LayoutSelect=NAME the entity the layout view draws as selected\n"
        "  --frames N          end normally after N frame passes\n"
        "  --WindowSize=WxH    the window's size (default 1280x720)\n"
        "  --GraphicsLevel=L   graphics level Low, Medium, High or Ultra (or 0 to 3), kept in the\n"
        "                      settings for later runs (default: the saved level, else the device's)\n"
        "  --DisplayScale=S    the scene drawn at S (0.5 to 1) of the window's size and scaled\n"
        "                      up to it, kept in the settings like the level (default: the saved\n"
        "                      scale, else 1)\n"
        "  --Laps=N            laps of the quick race (1 to 99) instead of the event's\n"
        "  --Autopilot=KIND    AI: an AI driver takes the player's seat; Input: the\n"
        "                      player's boat is steered through pad 0's input channels;\n"
        "                      Keys: the same through arrow-key events\n"
        "  --Races=N           end normally once N races have come back to the front end\n"
        "                      (by their results, the pause menu's Quit or a tutorial's end)\n"
        "  --AutoContinue=S|Off  the results end by themselves S seconds after they show\n"
        "                      (3 in a run given --Laps, --Races, --Autopilot or --KeyScript);\n"
        "                      Off: they wait for the player's Continue\n"
        "  --Menus=On|Off      On: the title sequence, then the title and the menus; Off: it\n"
        "                      starts a race at once (default: On for a run without the options\n"
        "                      that drive a race or a tool, such as --frames or --Autopilot)\n"
        "  --StartEvent=KIND   what the front end starts first: QuickRaceEvent (default) or\n"
        "                      ChallengeEvent (the time challenge on the sample track)\n"
        "  --Event=NAME        the front end starts that row of the Events sheet instead: a\n"
        "                      tutorial, a championship's next event or a career event; a\n"
        "                      locked event is refused and the program ends\n"
        "  --KeyScript=LIST    window input in the first race: PASS:KEY entries, PASS counting\n"
        "                      frame passes from the start of the race, KEY an SDL key name\n"
        "                      (Escape, Alt+Return), Pad:BUTTON (an SDL controller button of a\n"
        "                      virtual pad, Pad:a; Pad2:BUTTON presses a second pad, and then\n"
        "                      both pads are plugged in from the start), FocusLost /\n"
        "                      FocusGained, Shot (a screenshot), SignOut (the platform signs\n"
        "                      the player out), Set:KEY=On|Off (a ConfigDB switch such as\n"
        "                      Effects/HeatHaze) or Press:X/Y, Move:X/Y, Release:X/Y (the left\n"
        "                      mouse button at a window pixel), Tap:KEY, Tap:Pad:BUTTON or\n"
        "                      Click:X/Y (pressed and let go within the pass, as a quick tap);\n"
        "                      @PASS counts from the program's first pass instead, TEXT+PASS\n"
        "                      from the first pass after a log line holding TEXT\n"
        "  --ScreenShotFrame=N take a screenshot after frame pass N (ScreenShots/ in the save folder)\n"
        "  --ScreenTour=LIST   with the menus: show each screen of LIST (Screens/MainMenu,...) in\n"
        "                      turn over the front end, log \"tour: <screen> shown\" once it has\n"
        "                      come in, hold it a second, and end after the last\n"
        "  --fixed-step=S      every frame pass advances the game by S seconds (up to 1/15);\n"
        "                      the clock counts frames and random numbers start from a\n"
        "                      fixed seed, so the same options give the same run\n"
        "  --draw-every=N      draw only every Nth frame pass (quicker headless runs)\n"
        "  --paced             a pass takes at least its --fixed-step of real time (without\n"
        "                      one, 1/60 s, as a display's refresh would hold it): the game\n"
        "                      runs no faster than the wall clock (for runs watched or copied\n"
        "                      from the screen at set times)\n"
        "  --trace-components  log every system component's lifecycle call\n"
        "  --trace-storage     log the saved documents at start-up and the exit save\n"
        "  --debug-shapes      draw debug shapes and UI primitives every frame\n"
        "  --physics-debug=A,B the physics world draws its debug lines (DrawWireframe,\n"
        "                      DrawAabb, DrawContactPoints, DrawConstraints...); F9 turns\n"
        "                      the wireframe on and off\n"
        "  --collision-view    the scene shows the physics bodies in their surfaces' colours\n"
        "  --touch-screen      report a touch screen: the HUD's on-screen controls show and\n"
        "                      the mouse drives them\n"
        "  --fail-init=NAME    make that component's init fail (diagnostics)\n"
        "  --timing            log the first frame, the first race frame and race frame times\n"
        "  --trace-state       log every race frame's boat positions, velocities, headings and\n"
        "                      a hash of them (\"state:\" lines), to compare runs\n"
        "  --trace-world       log a census of the race level's world entities (crates, barrels,\n"
        "                      lanterns, current, whirlpool, ramp, flocks, traffic, lightning,\n"
        "                      AR overlays) when the race starts and at its results\n"
        "  --help              this text\n"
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
