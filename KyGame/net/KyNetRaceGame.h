#pragma once
// One race of an online match. Every player's machine runs its own: the
// local boats are driven here, the other players' boats by what their
// machines replicate. The start lights follow the match's network clock
// (network time minus the agreed match start), so every machine puts them
// out together and one that loaded late fires the steps it missed at once.
// Once any boat has finished (not cut off), the boats still racing here
// have "Game"/"NetGameLoserTimeLimit" seconds left, shown in
// "NETGAME_TIMER": they are cut off (dnf) once that much network time has
// passed since the first finish and this machine's race clock (its game
// time since the lights went out) is that much past the winner's time,
// whichever comes later. A remote boat finishes
// only with its player's finished message, or is cut off when its player
// leaves or was never let into the race. The race ends here ("Results") as
// soon as the local racers have finished; remote boats may race on.
//
// States: PreGame (initial), Game, Results, Exit. Timers run on the real
// frame step, so race times go on while this machine is paused. Points:
// every boat's points are its points carried in, plus the "PointsTable"
// entry of its place unless it is dnf once every boat is in. Main thread only.
#include "KyBaseGame.h"

#include <cstdint>
#include <string>

class KyNetRaceGame final : public KyBaseGame {
public:
    explicit KyNetRaceGame(KyProject* level, KyGameConfig* config = nullptr);
    const char* getTypeName() const override { return "KyNetRaceGame"; }

    // "Game"/"TimeLimits"/"NetRace", s; 0 or less none.
    int32_t getTimeLimit() const { return m_timeLimit; }
    void setTimeLimit(int32_t seconds) { m_timeLimit = seconds; }
    // The network time the first finish was seen at; none until then.
    bool hasFirstFinish() const { return m_hasFirstFinish; }
    int32_t getFirstFinishTime() const { return m_firstFinishTime; }
    // Game time since the lights went out (s): the frame steps as the game
    // takes them, so behind the wall clock on a machine slower than the
    // largest step.
    double getRaceClock() const { return m_raceClock; }
    // The loser countdown as last shown ("%d:%02d"; empty before any).
    const std::string& getTimerText() const { return m_timerText; }

protected:
    void registerHuds(const KyJsonContainer& eventData) override;
    void onBegin() override;
    void onEnd() override;
    void onTick(float dt) override;

private:
    void gameTick(float dt);
    void resultsTick(float dt);
    void updatePoints();
    void loserCountdown(int32_t now);
    void raceTimeLimit();
    void finishRemoteBoats();
    // The measured frame time, before clamping, pausing and slow motion.
    static float realStep(float dt);

    int32_t m_timeLimit = 0;
    double m_raceClock = 0.0;
    float m_longestPreGameStep = 0.0f;  // seconds, for the lights-out log line
    int32_t m_firstFinishTime = 0;
    bool m_hasFirstFinish = false;
    std::string m_timerText;
};
