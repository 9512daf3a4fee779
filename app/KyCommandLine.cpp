/*
 * Turns argv into two results: a KyCommandLine of run switches, returned by value, and the launch
 * options the game looks up later by name. parse walks the arguments once, left to right, and also
 * writes the process-wide KyAppDiagnostics. Any "--Name=value" that is not one of its own switches
 * goes to parseNamedOption. The two share cl.bad as their failure flag; once it is set parse
 * returns before chooseMenus, and what earlier arguments stored stays stored.
 */
#include "KyCommandLine.h"

#include "KyAppPhysicsViews.h"
#include "KyFrontEndGameMode.h"
#include "KyGameApp.h"
#include "KySettingsManager.h"
#include "KyStartupParams.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// "--Name=value": a launch option the game reads, checked where its value has
// a form, or the window size; sets cl.bad when unknown or malformed.
void parseNamedOption(const std::string& name, const std::string& value, KyCommandLine& cl,
                      KyLaunchOptions& options) {
    // These are stored as text with no check here, so "--Laps=abc" passes; runGame has
    // KyAppRaceRun::parseOptions and KyAppNetGame::checkOptions look at the options after parse.
    if (name == "Sku" || name == "RootPath" || name == "Host" || name == "GameMode" || name == "Laps" ||
        name == "Autopilot" || name == "Races" || name == "KeyScript" || name == "SandboxProject" || name == "LayoutSelect" ||
        name == "NewsHost" || name == "NetGame" || name == "NetDifficulty" || name == "NetNameServer" ||
        name == "NetAppId" || name == "NetWebService" || name == "Event" || name == "ScreenTour" ||
        name == "AutoContinue") {
        options.set(name, value);
    } else if (name == "WindowSize") {
        int w = 0, h = 0;
        char tail = 0;
        // The trailing %c catches leftovers: "1280x720" converts 2 items, "1280x720p" converts 3
        // and "1280" only 1, so just the first is taken. Each side must lie in 64 to 16384.
        if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 16384 ||
            h > 16384)
            cl.bad = true;
        else
            cl.width = w, cl.height = h;
    } else if (name == "Menus") {
        if (value != "On" && value != "Off")
            cl.bad = true;
        else
            options.set(name, value);
    } else if (name == "StartEvent") {
        if (!KyFrontEndGameMode::isStartEvent(value))
            cl.bad = true;
        else
            options.set(name, value);
    } else if (name == "GraphicsLevel") {
        // The parsed number is dropped: the call only checks the text, and the text itself is what
        // gets stored. DisplayScale below works the same way.
        int32_t level = 0;
        if (!KySettingsManager::parseLevelName(value, level))
            cl.bad = true;
        else
            options.set(name, value);
    } else if (name == "DisplayScale") {
        float scale = 1.0f;
        if (!KySettingsManager::parseDisplayScale(value, scale))
            cl.bad = true;
        else
            options.set(name, value);
    } else if (name == "ScreenShotFrame") {
        char* end = nullptr;
        const long frame = std::strtol(value.c_str(), &end, 10);
        // The empty test is needed because strtol on "" returns 0 with end at the terminator,
        // which would pass as frame 0. "12a" fails because end stops at the "a".
        if (value.empty() || !end || *end || frame < 0)
            cl.bad = true;
        else
            options.set(name, value);
    } else {
        cl.bad = true;
    }
}

// A plain run opens the menus; one that drives a race or a tool by its
// options starts that instead, unless "Menus" says otherwise.
void chooseMenus(const KyCommandLine& cl, KyLaunchOptions& options) {
    std::string menus;
    if (options.lookup("Menus", menus)) return;
    // Compared with the defaults in KyCommandLine, so "--frames 0" also counts as driven, since
    // its default is -1. The paced and trace switches do not count.
    bool driven = cl.frames >= 0 || cl.fixedStep > 0.0f || cl.drawEvery != 1 || cl.timing;
    // Only the presence of an option matters here; its value is not looked at.
    for (const char* option : {"Autopilot", "Races", "Laps", "StartEvent", "Event", "NetGame", "GameMode",
                               "ScreenShotFrame", "SandboxProject"})
        if (std::string value; options.lookup(option, value)) driven = true;
    options.set("Menus", driven ? "Off" : "On");
}

}  // namespace

KyCommandLine KyCommandLine::parse(int argc, char** argv, KyLaunchOptions& options) {
    KyCommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, but runGame tests help before bad, so the usage text is
            // still printed.
            cl.help = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            // Takes the next argument as its value and steps past it. A "--frames" at the end of
            // the line fails the test above and ends up as malformed.
            cl.frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || cl.frames < 0) cl.bad = true;
        } else if (arg == "--trace-components") {
            KyAppDiagnostics::current().traceComponents = true;
        } else if (arg == "--debug-shapes") {
            KyAppDiagnostics::current().debugShapes = true;
        } else if (arg == "--collision-view") {
            KyAppDiagnostics::current().collisionView = true;
        } else if (arg.rfind("--physics-debug=", 0) == 0) {
            std::string bad;
            if (!KyAppPhysicsViews::parseSwitches(arg.substr(16), KyAppDiagnostics::current().physicsDebug, bad)) {
                std::fprintf(stderr, "--physics-debug: no switch \"%s\"\n", bad.c_str());
                cl.bad = true;
            }
        } else if (arg == "--touch-screen") {
            KyAppDiagnostics::current().touchScreen = true;
        } else if (arg == "--timing") {
            cl.timing = true;
        } else if (arg == "--paced") {
            cl.paced = true;
        } else if (arg == "--trace-state") {
            cl.traceState = true;
        } else if (arg == "--trace-world") {
            cl.traceWorld = true;
        } else if (arg.rfind("--census=", 0) == 0) {
            cl.censusFile = arg.substr(9);
            if (cl.censusFile.empty()) cl.bad = true;
        } else if (arg == "--trace-storage") {
            KyAppDiagnostics::current().traceStorage = true;
        } else if (arg.rfind("--fixed-step=", 0) == 0) {
            char* end = nullptr;
            const std::string value = arg.substr(13);
            const double step = std::strtod(value.c_str(), &end);
            // Written as a negated range so that "nan", which strtod accepts, is refused too:
            // every comparison with it is false.
            if (value.empty() || !end || *end || !(step > 0.0 && step <= 1.0))
                cl.bad = true;
            else
                cl.fixedStep = float(step);
        } else if (arg.rfind("--draw-every=", 0) == 0) {
            char* end = nullptr;
            const std::string value = arg.substr(13);
            cl.drawEvery = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || !end || *end || cl.drawEvery < 1 || cl.drawEvery > 1000) cl.bad = true;
        } else if (arg.rfind("--pass-sleep=", 0) == 0) {
            char* end = nullptr;
            const std::string value = arg.substr(13);
            cl.passSleepMs = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || !end || *end || cl.passSleepMs < 0 || cl.passSleepMs > 10000) cl.bad = true;
        } else if (arg.rfind("--fail-init=", 0) == 0) {
            KyAppDiagnostics::current().failInitComponent = arg.substr(12);
        } else if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            // Splits at the first "=", so a value may hold more of them: "--Event=a=b" gives
            // "Event" and "a=b". This branch has to follow the lower-case switches with values, or
            // it would take them and parseNamedOption would refuse them.
            const size_t eq = arg.find('=');
            parseNamedOption(arg.substr(2, eq - 2), arg.substr(eq + 1), cl, options);
        } else {
            cl.bad = true;
        }
        if (cl.bad) {
            std::fprintf(stderr, "ostrel: unknown or malformed option '%s' (see --help)\n", argv[i]);
            return cl;
        }
    }
    // Waits for the whole line, because "Menus" and the options that drive a run can come in any
    // order.
    chooseMenus(cl, options);
    return cl;
}
