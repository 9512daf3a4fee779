#pragma once
// The program's side of online matches: the net-game back end's settings
// (the launch options NetNameServer, NetAppId and NetWebService over the
// defaults of Data/NetGame.json under the content root), the game mode
// "Network" entered from the front end once a match is connected, and
// --NetGame=Create or --NetGame=Join, which make the program do once the
// front end is up what the online screens do (create a match, or search and
// join the first one listed; a search that lists nothing is repeated up to
// kSearchAttempts times; a refused join ends the run) and shut down once
// back in the front end after the match. Such a run races as the quick
// race's options say (--Laps, --Races, --Autopilot in the player's boat):
// kScriptResultsSeconds after each race's results it asks for a rematch,
// after the last race it leaves the match, and it leaves a waiting room
// everybody else has left after kScriptAloneSeconds. --NetDifficulty=0|1|2
// is the difficulty such a created match lists. On the first
// kScriptBoatLines frames of a race that show another player's boat and
// name well inside the view, the run logs where they stand on the screen.
// Main thread only.
#include <string>

class KyLaunchOptions;

class KyAppNetGame {
public:
    static constexpr int kSearchAttempts = 20;
    static constexpr float kSearchPauseSeconds = 1.0f;
    static constexpr float kScriptResultsSeconds = 1.0f;
    static constexpr float kScriptAloneSeconds = 2.0f;
    static constexpr int kScriptBoatLines = 60;

    // False with `error` set for a --NetGame value other than Create or Join
    // or a bad --NetDifficulty.
    static bool checkOptions(const KyLaunchOptions& options, std::string& error);
    // After the game's components are up.
    static void install(const KyLaunchOptions& options, const std::string& rootPath);
    static void uninstall();
    static void tick(float dt);
    // Between passes, after the frame is drawn: the match's connection sends
    // and reads what waits (its messages are handed out by the next tick).
    static void serviceConnection();
};
