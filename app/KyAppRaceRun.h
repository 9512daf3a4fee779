#pragma once
// The program's run around the action mode until the results screen
// exists: once every racer of the race game has finished, the results
// (places and times) go to the log and, a few seconds later,
// "OnEndActionGame" takes the run back to the front end, where the next
// quick race starts. Launch options shape the quick race:
//   Laps=N           laps of the quick race (1..99) instead of the event's
//   Autopilot=AI     an AI driver takes the human's seat
//   Autopilot=Input  the human boat is steered along the racing line
//                    through pad 0's input channels (throttle and steering)
//   Autopilot=Keys   the same through key events (arrows) in the window's
//                    event queue, read by the keyboard layer
//   Races=N          the run ends once N races have gone back to the front end
// Each checkpoint a placed (racing) boat passes is a log line:
// "race run: NAME checkpoint C, lap L". Main thread only.
#include <string>

class KyBaseGame;
class KyJsonContainer;
class KyLaunchOptions;
class KyRacer;

class KyAppRaceRun {
public:
    enum class Autopilot { None, Ai, Input, Keys };
    struct Options {
        int laps = 0;  // 0: the event's own
        Autopilot autopilot = Autopilot::None;
        int races = 0;  // 0: no end
        float resultsSeconds = 3.0f;  // from the results to "OnEndActionGame"
        bool traceState = false;      // log the racing boats' state every frame
    };

    // Reads the options from the launch options; false (and nothing set)
    // when one is malformed, with `error` naming it.
    static bool parseOptions(const KyLaunchOptions& launch, Options& out, std::string& error);
    static void install(const Options& options);
    static void uninstall();
    // Once a frame, before the tick phases run.
    static void tick();
    // True once the run's races (option "Races") are over.
    static bool isDone();

    // The quick race's configuration and game data as the options change
    // them (used when the action mode is entered).
    static void applyToRace(const Options& options, int& lapCount, KyJsonContainer& gameData);
    // One line per racer in place order: "results: 1. Name 1:02.35", "DNF"
    // for a racer who did not finish and "-" for one still on the course.
    static std::string formatResults(const KyBaseGame& game);
    // With the option traceState, once a frame while a race game runs (tick
    // phase PreDecision: the physics step is joined and the next one not yet
    // started): "state: N T hash H rand R" (N: frames traced so far, T: the
    // race game's frame time in seconds, H: a hash of the exact positions,
    // rotations and velocities of every boat, R: the general random
    // generator's state), then one "state:  NAME x y z vx vy vz" line per
    // boat. Two runs of the same input give the same lines.
    static std::string formatState(const KyBaseGame& game, long frame);
    // Logs where viewport 0's camera puts the player's boat (or the first
    // placed boat) on the screen, in fractions from the top left:
    // "screen: NAME at X Y, horizon at Y". Called when a screenshot is taken.
    static void logScreenPositions();
    // Throttle and steering (-1 right .. 1 left is the boat's convention:
    // positive steers right) that take the racer's boat along the racing
    // line 30 m ahead.
    static float steerTowardsLine(const KyRacer& racer);
};
