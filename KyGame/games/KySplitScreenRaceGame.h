#pragma once
// One race of a split-screen series: the human players, each in a
// viewport, and optional AI opponents. Championship points carry across
// the series: every boat brings its base points into the race and earns
// the points table's value for its place (a cut-off boat earns nothing);
// the standings rank the boats by the points of the previous update. Once
// the first racer finishes, or the race time limit is reached, the others
// get the loser time limit to finish, counted down from its full value,
// and are cut off at 0; the race ends the post-game delay after everybody
// has finished. No statistics are recorded.
#include "KyBaseGame.h"

#include <vector>

class KySplitScreenRaceGame : public KyBaseGame {
public:
    explicit KySplitScreenRaceGame(KyProject* level, KyGameConfig* config = nullptr);
    const char* getTypeName() const override { return "KySplitScreenRaceGame"; }

    int32_t getRaceTimeLimit() const { return m_raceTimeLimit; }
    float getLoserTimeLimit() const { return m_loserTimeLimit; }
    float getPostGameDelay() const { return m_postGameDelay; }
    const std::vector<int32_t>& getStandingsOrder() const { return m_standings; }
    // The number of "GameData"/"Boats" entries whose driver type is "Human".
    static int32_t countHumans(const KyJsonContainer& eventData);

protected:
    void registerHuds(const KyJsonContainer& eventData) override;
    void onBegin() override;
    virtual const char* postGameHud() const { return "HUDs/SplitScreenPostGameHUD"; }

private:
    void readLimits();
    void splitScreenTick(float dt);
    void updateStandings();

    int32_t m_raceTimeLimit = 0;
    float m_loserTimeLimit = 0.0f;
    float m_postGameDelay = 0.0f;
    std::vector<int32_t> m_standings;
};
