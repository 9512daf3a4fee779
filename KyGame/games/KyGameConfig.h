#pragma once
// The configuration of the event about to be played, filled before the game
// is created (by the front end, or by a test) and read by the game rules:
// level project, game type, lap count, opponents, championship and reward.
#include "KyJsonContainer.h"

#include <cstdint>
#include <string>
#include <vector>

struct KyGameConfig {
    struct Opponent {
        std::string name;
        int32_t statLevel = 0;
    };

    std::string eventName;
    std::string projectAsset;  // "Games/Sample_Race"
    std::string trackName;
    std::string gameType = "Race";
    std::string championshipName;  // empty: not part of a championship
    std::string specialReward;
    int32_t lapCount = 1;
    bool teamRace = false;  // split-screen races scored by teams
    std::vector<Opponent> opponents;

    // Members "EventName", "Project", "Track", "GameType", "Championship",
    // "SpecialReward", "LapCount", "TeamRace", "Opponents" [{"Name", "StatLevel"}];
    // missing members keep their values.
    void loadFromJson(const KyJsonContainer& data);
    // Clears the event-specific fields.
    void clearEvent();

    // The configuration of the game being started.
    static KyGameConfig& current();
};
