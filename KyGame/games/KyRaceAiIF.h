#pragma once
// What the race rules ask of the opponents' intelligence, in the order a
// game calls it: whether the track graph is ready, one instance per AI
// racer, the game's begin, the race start at lights out, every finishing
// racer, the race end and the game end. The AI layer installs its manager
// here; without one the games run with no AI. Main thread only.
#include <vector>

class KyRacer;

class KyRaceAiIF {
public:
    virtual ~KyRaceAiIF() = default;

    virtual bool isTrackReady() const = 0;
    // speedLimitMph: 0 = none; targetFinishTime: 0 = none.
    virtual void createInstance(KyRacer& racer, float targetFinishTime, float speedLimitMph) = 0;
    // racers: every racer of the game, AI or not, in the game's order.
    virtual void beginGame(const std::vector<KyRacer*>& racers) = 0;
    virtual void startRace() = 0;
    virtual void onBoatFinished(KyRacer& racer) = 0;
    virtual void endRace() = 0;
    virtual void endGame() = 0;

    static KyRaceAiIF* get() { return s_current; }
    static void set(KyRaceAiIF* ai) { s_current = ai; }

private:
    inline static KyRaceAiIF* s_current = nullptr;
};
