#pragma once
// A slalom event: the placed boat runs the course of slalom gates against
// the clock. Each gate counts once, passed on its own side or missed; the
// place comes from the event's targets (time and misses allowed per
// place). From the pre-game on, the gates from the next one up to its
// lookahead are lit one after another, a little over half a second apart.
// A level without gates is a run on time alone. The time limit is
// "Game"/"TimeLimits"/"Slalom" of the constants (0 or less: none).
#include "KyBaseGame.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class KySlalomGateEntity;

class KySlalomGame : public KyBaseGame {
public:
    static constexpr float kActivationInterval = 0.5f;

    explicit KySlalomGame(KyProject* level, KyGameConfig* config = nullptr);
    const char* getTypeName() const override { return "KySlalomGame"; }

    int32_t getTimeLimit() const { return m_timeLimit; }
    void setTimeLimit(int32_t seconds) { m_timeLimit = seconds; }
    // Where the gate sounds go (a one-shot event by default).
    void setSoundPlayer(std::function<void(const char*)> play) { m_playSound = std::move(play); }
    // The course as the gate update sees it, in order.
    std::vector<KySlalomGateEntity*> getGates() const;

    // One gate step as run in the pre-game and the game.
    void updateGates(float dt);

protected:
    void registerHuds(const KyJsonContainer& eventData) override;
    void onBegin() override;
    void onHumanFinished(KyRacer& racer) override;
    void buildResults() override;
    bool hasOpponents() const override { return false; }

private:
    KyRacer* firstRacer() const;
    KyRacer* firstHuman() const;
    void slalomTick(float dt);
    void countGate(KyRacer& boat, const KySlalomGateEntity& gate, bool passed);

    std::set<uint64_t> m_counted;
    float m_activationTimer = 0.0f;
    int32_t m_timeLimit = 0;
    std::function<void(const char*)> m_playSound;
};
