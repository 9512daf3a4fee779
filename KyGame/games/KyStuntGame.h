#pragma once
// A stunt event: the player performs stunts for points during a fixed time
// ("Game"/"TimeLimits"/"Stunt" of the constants, seconds); the place comes
// from the event's score targets. The countdown shows the whole seconds
// left from the start of the game. When time is up the boat finishes as
// soon as its hull is on the water and no stunt is running, so a jump
// under way keeps its score.
#include "KyBaseGame.h"

class KyStuntGame : public KyBaseGame {
public:
    explicit KyStuntGame(KyProject* level, KyGameConfig* config = nullptr);
    const char* getTypeName() const override { return "KyStuntGame"; }

    int32_t getTimeLimit() const { return m_timeLimit; }
    void setTimeLimit(int32_t seconds) { m_timeLimit = seconds; }

protected:
    void registerHuds(const KyJsonContainer& eventData) override;
    void onBegin() override;
    void onHumanFinished(KyRacer& racer) override;
    void buildResults() override;
    bool hasOpponents() const override { return false; }

private:
    KyRacer* firstHuman() const;
    void stuntTick(float dt);

    int32_t m_timeLimit = 0;
};
