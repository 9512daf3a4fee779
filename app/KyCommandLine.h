#pragma once
// The program's command line: the switches the entry itself reads, and the
// "--Name=value" launch options it hands on to the game. Main thread only.
#include <string>

class KyLaunchOptions;

struct KyCommandLine {
    long frames = -1;  // -1: run until the game or the window ends it
    int width = 1280;
    int height = 720;
    float fixedStep = 0.0f;  // s; 0: the clock's
    long drawEvery = 1;      // draw one frame pass in this many
    long passSleepMs = 0;    // every pass sleeps this long more (a slow machine's frames, for tests)
    bool paced = false;      // no faster than the fixed step, or 60 passes a second, of real time
    bool timing = false;     // log start-up and race frame timings
    bool traceState = false; // log the racing boats' state every frame
    bool traceWorld = false; // log a census of the race level's world entities
    std::string censusFile;  // where the run writes its type census; "": none
    bool help = false;
    bool bad = false;

    // Reads argv[1 .. argc - 1]: switches into the result (the diagnostics'
    // switches into KyAppDiagnostics::current()), the known launch options
    // into `options`. Stops at the first unknown or malformed argument, which
    // sets `bad` and is logged to stderr.
    static KyCommandLine parse(int argc, char** argv, KyLaunchOptions& options);
};
