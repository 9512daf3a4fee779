#pragma once
// The program's run around the action mode: once every racer of the race
// game has finished, the results (places and times) go to the log. The
// post-game HUD's Continue takes the player back to the front end; with
// any of the race tests' options below the run does not wait for it: a few
// seconds after the results "OnEndActionGame" takes the run back to the
// front end as Continue would: after a career event to its event list,
// after a challenge to its board (with races left, the run starts the same
// kind again from there); after any other race the next quick race starts
// there (with the menus: the main menu). A race left otherwise (the
// pause menu's Quit, the player's Continue) opens the menus. The key pilot
// lets go of its keys while the game is paused. Launch options shape the
// quick race:
//   Laps=N           laps of the quick race (1..99) instead of the event's
//   Autopilot=AI     an AI driver takes the human's seat
//   Autopilot=Input  the human boat is steered along the racing line
//                    through pad 0's input channels (throttle and steering)
//   Autopilot=Keys   the same through key events (arrows) in the window's
//                    event queue, read by the keyboard layer
//   Races=N          the run ends once N races have gone back to the front end,
//                    however they ended
//   AutoContinue=S   the results end S seconds after they show (3 with any
//                    of Laps, Races, Autopilot, KeyScript); "Off": only the
//                    results' Continue ends them
//   KeyScript=LIST   scripted window input during the first race: comma
//                    separated PASS:WHAT entries, PASS counting frame passes
//                    from the first one that runs the race (lights out), WHAT
//                    an SDL key name pressed at that pass and released at the
//                    next ("Escape", "Return", "Alt+Return" with the Alt
//                    modifier), "FocusLost" / "FocusGained" (window focus)
//                    "Pad:BUTTON" (an SDL controller button name such as
//                    "a" or "rightstick" on a virtual pad attached at the
//                    first such entry), "Tap:KEY" or "Tap:Pad:BUTTON"
//                    (pressed and released within that pass, as a quick
//                    finger does; a pad tap comes as the controller's
//                    button events only), "Click:X/Y" (the left button
//                    pressed and released at a window pixel within the
//                    pass), or "Shot" (a screenshot once that pass has
//                    drawn);
//                    a PASS written "@N" counts from the program's first
//                    pass instead (pass 0 runs "ExpansionFile", 1 the title
//                    sequence, 2 the front end, 3 enters the first race's
//                    loading, whose screen reads the input of pass 2); one
//                    written "TEXT+N" counts from the first pass after the
//                    program logged a line holding TEXT (any text without
//                    ',' ':' or '+'), for runs on the real clock whose
//                    screens come when the network has answered
// Each checkpoint a placed (racing) boat passes is a log line:
// "race run: NAME checkpoint C, lap L". When the pause menu pauses and
// resumes the game the player's race time and position are logged:
// "race run: paused, NAME 12.34 s at X Y" and "race run: running again after
// P passes (D drawn), NAME 12.34 s at X Y". With the option timing, once
// the player has finished, the podium's camera has drawn its first frame and
// the results are in the log, the time from the finish (the race's
// "PlayerFinished" event) to each: "timing: from the player's finish 12.3 ms
// to the podium's first frame, 45.6 ms to the results line". Main thread
// only.
#include <string>
#include <vector>

class KyBaseGame;
class KyJsonContainer;
class KyLaunchOptions;
class KyRacer;

class KyAppRaceRun {
public:
    enum class Autopilot { None, Ai, Input, Keys };
    struct ScriptedInput {
        enum Kind { Key, FocusLost, FocusGained, Shot, SignOut, PadButton, MousePress, MouseMove, MouseRelease, Setting };
        long pass = 0;
        Kind kind = Key;
        int scancode = 0;  // SDL scancode of a key; SDL controller button of a pad button
        int x = 0, y = 0;  // window pixel of a mouse entry
        bool alt = false;  // the key goes down with the Alt modifier
        bool tap = false;  // a key, pad button or click let go within its pass
        bool fromStart = false;  // "@": the pass counts from the program's first
        std::string after;       // "TEXT+": the pass counts from the log line holding TEXT
        int pad = 0;  // which virtual pad a pad button presses: "Pad:" 0, "Pad2:" 1
        std::string setting;  // "Set:KEY=On|Off": the ConfigDB switch set, to `on`
        bool on = false;
    };
    struct Options {
        int laps = 0;  // 0: the event's own
        Autopilot autopilot = Autopilot::None;
        int races = 0;  // 0: no end
        float resultsSeconds = 3.0f;  // from the results to "OnEndActionGame"
        bool timedEnd = false;        // a race test's option was given: end without Continue
        std::vector<ScriptedInput> keyScript;  // in pass order within each kind
        bool traceState = false;      // log the racing boats' state every frame
        bool timing = false;          // log the finish's timings (launch switch --timing)
    };

    // Reads the options from the launch options; false (and nothing set)
    // when one is malformed, with `error` naming it.
    static bool parseOptions(const KyLaunchOptions& launch, Options& out, std::string& error);
    // Reads a KeyScript list; false on a malformed entry, a key SDL does not
    // know or passes out of order.
    static bool parseKeyScript(const std::string& text, std::vector<ScriptedInput>& out);
    static void install(const Options& options);
    static void uninstall();
    // Once a frame, before the tick phases run.
    static void tick();
    // True once the run's races (option "Races") are over.
    static bool isDone();
    // After each frame pass that drew.
    static void noteFrameDrawn();
    // True (once) when the key script asks for a screenshot of this pass.
    static bool takeScreenShotRequest();
    // Whether that request stands, without taking it.
    static bool isScreenShotRequested();

    // The quick race's configuration and game data as the options change
    // them (used when the action mode is entered).
    static void applyToRace(const Options& options, int& lapCount, KyJsonContainer& gameData);
    // One line per racer in place order: "results: 1. Name 1:02.35", "DNF"
    // for a racer who did not finish and "-" for one still on the course.
    static std::string formatResults(const KyBaseGame& game);
    // The particle pools' high-water marks since start-up against their sizes
    // and the draws that left geometry out for want of scratch pad:
    // "pools: systems 12/1024, patterns ..., processes ..., particles ...,
    // entities 3/64; scratch pad drops 0".
    static std::string formatPools();
    // With the option traceState, once a frame while a race game runs (tick
    // phase PreDecision: the physics step is joined and the next one not yet
    // started): "state: N T hash H rand R" (N: frames traced so far, T: the
    // race game's frame time in seconds, H: a hash of the exact positions,
    // rotations and velocities of every boat, R: the general random
    // generator's state), then one
    // "state:  NAME x y z vx vy vz fx fy fz rx ry rz G" line per boat
    // (f: its forward axis, r: its right axis, G: 1 while it is ghosted and
    // passes through other boats, else 0). Two runs of the same input give
    // the same lines.
    static std::string formatState(const KyBaseGame& game, long frame);
    // Logs where viewport 0's camera puts the player's boat (or the first
    // placed boat) on the screen, in fractions from the top left:
    // "screen: NAME at X Y, horizon at Y". Called when a screenshot is taken.
    static void logScreenPositions();
    // Logs where viewport 0's camera puts the first of the other machines'
    // boats whose name is drawn well inside the view (the name's point in
    // front of the camera, within 0.15 to 0.85 of the screen across and
    // down, and near enough to be drawn in full): "screen: NAME's boat at
    // X Y, name at X Y". False, logging nothing, when none is.
    static bool logOtherBoatInView(const KyBaseGame& game);
    // Throttle and steering (-1 right .. 1 left is the boat's convention:
    // positive steers right) that take the racer's boat along the racing
    // line 30 m ahead.
    static float steerTowardsLine(const KyRacer& racer);
};
