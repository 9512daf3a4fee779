#pragma once
// The player's statistics in the user data's "Stats": the place of each
// named event ("Events"/<name>/"Place") and the running totals of every race
// the player drove ("TotalTime", "TotalDistance", "LongestJump",
// "WipeoutCount", per boat "Boats"/<boat>/"TotalTime", per driver
// "Drivers"/<driver>/"TotalTime" and per stunt "Stunts"/<stunt>/"Count").
// The games hand over what they know of a finished racer as a
// KyRaceTotals. Without a storage manager every call does nothing. Main
// thread only.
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

    // Stores the event's place when the racer finished and is not `dnf`
    // (and the event has a name), then adds the racer's totals.
    void recordRaceResult(const std::string& event, const KyRaceTotals& totals);
    // A stunt event: the place and "Score" when the racer finished, then the
    // totals.
    void recordStuntResult(const std::string& event, const KyRaceTotals& totals);
    // Adds the racer's totals to "Stats"; a non-finite or negative time,
    // distance or jump adds nothing for that field.
    void addRaceStats(const KyRaceTotals& totals);
    // Stores the player's championship rank (1 = first) as the place of the
    // championship; a rank below 1 stores nothing.
    void recordMultiEventResult(const std::string& championship, int32_t rank);
    // "Stats"/"Events"/<name>/"Place"; `place` is left as it was when absent.
    bool getEventPlace(const std::string& event, int32_t& place) const;
};
