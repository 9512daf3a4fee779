#pragma once
// The one record of the game about to be started or being played: event,
// level project, track, game type, laps, opponents and special rules. The
// front-end screens and script nodes write parts of it as the player
// chooses (series, championship, difficulty, team race, private match,
// split-screen pads), the game set-ups fill it for each kind of game, and
// the game modes, games, HUD and result screens read it. What a screen
// chose stays from one game to the next until loadFromJson or a reset
// clears it.
#include "KyJsonContainer.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

struct KyGameConfig {
    static constexpr int32_t kNoStatLevelCap = INT_MAX;

    struct Opponent {
        std::string name;       // an "Opponents" sheet row
        float statLevel = 0.0f; // may carry a difficulty modifier
    };

    std::string seriesName;
    std::string eventName;       // "Event" of the "Events" sheet, or an event JSON's "EventName"
    std::string champName;       // the championship chosen on its overview
    std::string multiEventName;  // the multi-event in progress
    std::string projectAsset;    // "Games/Sample_Race"
    std::string trackName;
    std::string gameType;        // "Race", "Elimination", "Stunt", "Slalom", "Challenge", "Tutorial"
    std::string specialReward;   // granted on winning ("Boat.X;Decal.Y")
    int32_t lapCount = 0;
    // The quick-race and split-screen row of ConstantDB
    // "Game"/"QuickRaceOpponents"; -1 for a match joined by invitation.
    int32_t difficulty = 0;
    int32_t statLevelCap = kNoStatLevelCap;
    bool teamRace = false;  // split-screen races scored by teams
    bool noCops = false;
    std::vector<Opponent> opponents;
    bool bossBattle = false;
    bool privateMatch = false;
    std::vector<int32_t> splitScreenPads;  // the pad of each split-screen player

    // Replaces the configuration by an event JSON ("EventName",
    // "ProjectAsset", "GameType", "LapCount", "NoCops", "BossBattle",
    // "Opponents" [names], "OpponentStatLevels" [numbers]); missing keys
    // read as empty, 0 or false. The track is the project's name after its
    // last slash, cut before its first underscore. privateMatch and
    // splitScreenPads are kept.
    void loadFromJson(const KyJsonContainer& data);
    // The track name of a project asset name.
    static std::string trackNameOf(const std::string& projectAsset);

    // Before the set-up of one kind of game; each leaves what it does not
    // name as it was.
    void resetForCareerEvent();
    void resetForMultiEvent();
    void resetForChallenge();
    void resetForOnlineRace();
    void resetForQuickRace();
    void resetForSplitScreen();
    void resetForSplitScreenEvent();
    void resetForTutorial();

    // The configuration of the game being started.
    static KyGameConfig& current();

private:
    void clearNames();
};
