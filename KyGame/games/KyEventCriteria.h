#pragma once
// Places from an event's targets ("GameData"/"Criteria": one number per
// place, best first) for the events that are played against targets rather
// than against other boats, and their results rows. A slalom target is a
// time in seconds; place i + 1 also allows i missed gates (plus the
// difficulty's allowance). A stunt target is a score. The difficulty's
// factors scale the targets; until the career's difficulty levels exist
// they are the neutral ones.
#include "KyJsonContainer.h"

#include <cstdint>

class KyRacer;

class KyEventCriteria {
public:
    struct Difficulty {
        float slalomTimeFactor = 1.0f;
        int32_t slalomGatesMissedModifier = 0;
        float stuntScoreFactor = 1.0f;
    };
    static Difficulty& difficulty();

    // seconds x factor, rounded half away from zero.
    static float scaleSlalomTime(float seconds);
    // round(score x factor / 10) x 10: a multiple of 10.
    static int32_t scaleStuntScore(int32_t score);
    // The first i whose allowed misses reach `gatesMissed` and whose scaled
    // time, in whole hundredths, is at least `time`'s gives i + 1 (a tie in
    // hundredths goes to the player); none gives the criteria count + 1.
    static int32_t computeSlalomPlace(const KyJsonContainer& criteria, int32_t gatesMissed, double time);
    // The first i whose scaled score is at most `score` gives i + 1; none
    // gives the criteria count + 1.
    static int32_t computeStuntPlace(const KyJsonContainer& criteria, int32_t score);

    // One row per target ("Player" false) and the player's row, placed
    // among them, in place order: "Name", "Boat", "GatesMissed" or "Score",
    // "TotalTime", "Player", "Place" (from 0), "HasFinished".
    static void buildSlalomResults(const KyJsonContainer& criteria, const KyRacer* player, KyJsonContainer& results);
    static void buildStuntResults(const KyJsonContainer& criteria, const KyRacer* player, KyJsonContainer& results);
};
