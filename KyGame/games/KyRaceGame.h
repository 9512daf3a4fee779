#pragma once
// The ordinary race: laps (or start to finish), places in the base order,
// over for everybody once every racer has finished. A time limit
// ("Game"/"TimeLimits"/"Race" of the constants, seconds; 0 or less none)
// counts the last 10 seconds down and then cuts off the boats still racing.
#include "KyBaseGame.h"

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

protected:
    void registerHuds(const KyJsonContainer& eventData) override;
    void onHumanFinished(KyRacer& racer) override;
    void buildResults() override;

private:
    void raceTick(float dt);
    void postRaceTick(float dt);

    int32_t m_timeLimit = 0;
};
