#pragma once
// The player's statistics in the user data's "Stats": the best place,
// race time and score of each named event ("Events"/<name>/"Place", "Time",
// "Score"), the career
// record ("CareerGamesPlayed", "CareerWins", "CareerPodiums"), the online
// record ("MP_GamesPlayed", "MP_Wins", "MP_CurrentWinStreak",
// "MP_LongestWinStreak", "MP_Podiums") and the running totals of every race
// the player drove ("TotalTime", "TotalDistance", "LongestJump",
// "WipeoutCount", per boat "Boats"/<boat>/"TotalTime", per driver
// "Drivers"/<driver>/"TotalTime" and per stunt group
// "Stunts"/<group>/"Count"). The games hand over what they know of a
// finished racer as a KyRaceTotals.
//
// Each finished game's record is saved at once, so a crash after the finish
// loses none of it. Missing values read as 0. Without a storage manager
// every call does nothing. Main thread only.
#include "KySystemComponent.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct KyRaceTotals {
    bool finished = false;
    bool dnf = false;
    int32_t place = 0;
    float time = 0.0f;         // s
    float distance = 0.0f;     // m travelled
    float longestJump = 0.0f;  // m
    int32_t wipeouts = 0;
    int32_t stuntScore = 0;
    std::string boat, driver;                          // empty: not counted
    std::vector<std::pair<std::string, int32_t>> stunts;  // name, times landed
};

class KyStatsManager final : public KySystemComponentT<KyStatsManager> {
public:
    static constexpr const char* kComponentName = "KyStatsManager";

    bool init() { return true; }

    // The event's place when the racer finished and is not `dnf`, then the
    // racer's totals; saved.
    void recordRaceResult(const std::string& event, const KyRaceTotals& totals);
    // A stunt event: the place and best "Score" when the racer finished,
    // then the totals; saved.
    void recordStuntResult(const std::string& event, const KyRaceTotals& totals);
    // The player's rank (1 = first) in a multi-event's standings as its
    // place, when the racer finished and the rank is above 0; no totals.
    // Saved.
    void recordMultiEventResult(const std::string& multiEvent, const KyRaceTotals& totals, int32_t rank);
    // The online record of a finished racer, then the totals; saved.
    void addMultiplayerResult(const std::string& event, const KyRaceTotals& totals);
    // Adds the racer's totals to "Stats"; a non-finite or negative time,
    // distance or jump adds nothing for that field. Every group of the stunt
    // database gets its count (0 for one not performed); without the
    // database the racer's own list is counted. Not saved by itself.
    void addRaceStats(const KyRaceTotals& totals);
    // The best place: the first finish of an event logs an analytics event
    // named after it with {"Place"}; a better place replaces the stored
    // one; the career record counts every call; then the event
    // achievements. Nothing for an empty name. Not saved by itself.
    void recordEventPlace(const std::string& event, int32_t place);
    // Keeps the shortest finishing time of a race ("Events"/<event>/"Time",
    // s); times that are not above 0 or not finite are not kept.
    void recordEventTime(const std::string& event, float seconds);
    // The best score (the larger); nothing for an empty name.
    void recordEventScore(const std::string& event, int32_t score);
    // "Stats"/"Events"/<name>/"Place"; `place` is left as it was when absent.
    bool getEventPlace(const std::string& event, int32_t& place) const;
    // The boat (driver) of ConstantDB "Names"/"Boats" ("Drivers") with the
    // most "TotalTime", the earlier on ties, the first when none has time;
    // empty for an empty list.
    std::string getFavouriteBoat() const;
    std::string getFavouriteDriver() const;

private:
    void save() const;
};
