#pragma once
// The ordinary race: laps (or start to finish), places in the base order,
// over for everybody once every racer has finished. A time limit
// ("Game"/"TimeLimits"/"Race" of the constants, seconds; 0 or less none)
// counts the last 10 seconds down and then cuts off the boats still racing.
#include "KyBaseGame.h"
#include "KyStatsManager.h"

class KyRaceGame : public KyBaseGame {
public:
    explicit KyRaceGame(KyProject* level, KyGameConfig* config = nullptr);
    const char* getTypeName() const override { return "KyRaceGame"; }

    int32_t getTimeLimit() const { return m_timeLimit; }
    void setTimeLimit(int32_t seconds) { m_timeLimit = seconds; }

    // "GameData"/"Results": one entry per racer in place order with "Name",
    // "TotalTime", "Player", "Opponent", "Place", "HasFinished", "DecalName",
    // "DecalNumber".
    static void buildRaceResults(const KyBaseGame& game, KyJsonContainer& results);
    // The time limit's rule at t seconds into the race: in the last 10
    // seconds every unfinished boat shows the seconds left, and at 0 it is
    // cut off (dnf and finished). A limit of 0 or less does nothing.
    static void applyTimeLimit(KyBaseGame& game, int32_t limit, double t);
    // The statistics of a human finish: the event's place (not when cut
    // off) and the racer's totals, through the stats manager when there is
    // one.
    static void recordRaceResult(const KyGameConfig& config, const KyRacer& racer);
    // What the stats manager keeps of a racer (time, distance, jump, boat
    // and driver names from the boat entity when there is one).
    static KyRaceTotals racerTotals(const KyRacer& racer);

protected:
    void registerHuds(const KyJsonContainer& eventData) override;
    void onHumanFinished(KyRacer& racer) override;
    void buildResults() override;

private:
    void raceTick(float dt);
    void postRaceTick(float dt);

    int32_t m_timeLimit = 0;
};
