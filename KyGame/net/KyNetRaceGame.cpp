/*
 * Runs the local side of an online race as a state machine: PreGame drives the start lights from
 * the network clock, Game counts race time until the local racers are in, and Results goes on
 * updating timers, places and points for the boats still out. onTick works beside the states and
 * ends boats for reasons outside their own driving: the loser countdown, the overall time limit,
 * and the finish or departure of remote players. These paths go through finishBoat, and the race
 * records are what gameTick reads to raise LocalRacersFinished.
 */
#include "KyNetRaceGame.h"

#include "KyGameConfig.h"
#include "KyGameMode.h"
#include "KyLog.h"
#include "KyNetGameManager.h"
#include "KyNetGameMsg.h"
#include "KyRaceAiIF.h"
#include "KyRaceGame.h"
#include "KyStatsManager.h"
#include "KySys.h"
#include "KyTickManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
int32_t netRaceNow() {
    const KyNetGameManager* net = KyNetGameManager::instance();
    return net ? net->getNetworkTime() : 0;
}
}  // namespace

KyNetRaceGame::KyNetRaceGame(KyProject* level, KyGameConfig* config) : KyBaseGame(level, config) {
    getConstants()["Game"]["TimeLimits"]["NetRace"].getValue(m_timeLimit);
    KyFSM::KyState* preGame = m_fsm.addState("PreGame");
    preGame->onEnter = [this] { enterPreGame(); };
    preGame->onExit = [this] {
        exitPreGame();
        const KySys* sys = KySys::instance();
        kyLog("net game: lights out at machine clock %llu ms, frame %.1f ms (network time %d)\n",
              sys ? (unsigned long long)(sys->getPerformanceCounter() / 1000000u) : 0ull,
              double(m_longestPreGameStep) * 1000.0, netRaceNow());
    };
    preGame->onTick = [this](float) {
        // The lights go out at the first tick past the agreed moment: the
        // longest step of the wait bounds how late that can be.
        if (const KyTickManager* ticks = KyTickManager::instance())
            m_longestPreGameStep = std::max(m_longestPreGameStep, ticks->getRealStep());
        // Without a manager both times are 0, so the lights are told that the start is now.
        const KyNetGameManager* net = KyNetGameManager::instance();
        // The difference is negative until the agreed moment: with the start at 20000 and the
        // network clock at 17000 the lights are given -3.0 s.
        const int32_t start = net ? net->getMatchStartTime() : 0;
        // Wrapping difference: the clocks are ints of milliseconds.
        updateStartLights(float(int32_t(uint32_t(netRaceNow()) - uint32_t(start))) * 0.001f);
    };
    KyFSM::KyState* game = m_fsm.addState("Game");
    game->onEnter = [this] { setCurrentHud("Game"); };
    game->onExit = [] {
        if (KyRaceAiIF* ai = KyRaceAiIF::get()) ai->endRace();
    };
    game->onTick = [this](float dt) { gameTick(dt); };
    KyFSM::KyState* results = m_fsm.addState("Results");
    results->onEnter = [this] { setCurrentHud("Results"); };
    results->onTick = [this](float dt) { resultsTick(dt); };
    m_fsm.addState("Exit");
    m_fsm.addTransition("PreGame", "Game", "StartLightsOut");
    m_fsm.addTransition("Game", "Results", "LocalRacersFinished");
    m_fsm.addTransition("", "Exit", "Exit");
}

void KyNetRaceGame::registerHuds(const KyJsonContainer&) {
    loadProject("PreGame", "HUDs/NetRacePreGameHUD");
    loadProject("Game", "HUDs/NetRaceGameHUD");
    loadProject("Results", "HUDs/NetRaceResultsHUD");
}

void KyNetRaceGame::onBegin() {
    m_raceClock = 0.0;
    // -1 stands for no countdown; loserCountdown puts it back once every boat is in.
    for (int32_t i = 0; i < getRacerCount(); ++i) getRacer(i).race.countdown = -1;
}

void KyNetRaceGame::onEnd() {
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        const KyRacer& racer = getRacer(i);
        // The totals of the first local human go to the statistics; the break ends the loop even
        // when there is no manager to take them.
        if (!racer.isHuman() || !racer.isLocal()) continue;
        if (KyStatsManager* stats = KyStatsManager::instance())
            stats->addMultiplayerResult(getConfig().eventName, KyRaceGame::racerTotals(racer));
        break;
    }
}

float KyNetRaceGame::realStep(float dt) {
    const KyTickManager* ticks = KyTickManager::instance();
    return ticks ? ticks->getRealStep() : dt;
}

void KyNetRaceGame::updatePoints() {
    // A race's points count once every boat is in (finished or out): until
    // then places may still change, and the machines would show standings
    // of their own.
    bool allFinished = true;
    for (int32_t i = 0; i < getRacerCount(); ++i) allFinished = allFinished && getRacer(i).race.finished;
    const KyJsonContainer& table = getConstants()["PointsTable"];
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        KyRaceRecord& r = getRacer(i).race;
        // Rebuilt from the carried-in points on each call, so the table entry does not pile up
        // tick after tick.
        r.points = r.basePoints;
        int32_t extra = 0;
        // Places count from 1 and the table from 0, so place 1 reads entry 0. A place whose entry
        // cannot be read adds nothing.
        if (allFinished && !r.dnf && r.place >= 1 && table[r.place - 1].getValue(extra)) r.points += extra;
    }
}

void KyNetRaceGame::gameTick(float dt) {
    // The race clock advances only here, so it stands still in PreGame and Results; loserCountdown
    // measures the local boats' own allowance against it.
    m_raceClock += double(dt);
    updateTimers(realStep(dt));
    updatePlaces();
    updatePoints();
    // Remote boats and entries without a racer do not hold the race open. With no local racer left
    // to wait for, the condition is true at once.
    bool all = true;
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        const KyRacer& racer = getRacer(i);
        if (racer.race.racer && racer.isLocal() && !racer.race.finished) all = false;
    }
    m_fsm.setCondition("LocalRacersFinished", all);
}

void KyNetRaceGame::resultsTick(float dt) {
    updateTimers(realStep(dt));
    updatePlaces();
    updatePoints();
}

void KyNetRaceGame::loserCountdown(int32_t now) {
    bool anyFinished = false;
    double winnerTime = 0.0;
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        const KyRaceRecord& r = getRacer(i).race;
        // A boat that was cut off neither starts the countdown nor sets the winner's time.
        if (!r.finished || r.dnf) continue;
        if (!anyFinished || r.raceTime < winnerTime) winnerTime = r.raceTime;
        anyFinished = true;
    }
    if (!anyFinished) return;
    // Stamped once, with the network time at which this machine saw the finish. A later finish can
    // still lower winnerTime but does not move this stamp.
    if (!m_hasFirstFinish) {
        m_hasFirstFinish = true;
        m_firstFinishTime = now;
    }
    float limit = 0.0f;
    getConstants()["Game"]["NetGameLoserTimeLimit"].getValue(limit);
    // Only whole seconds passed are taken off: with a limit of 30 s, a first finish at 100000 and
    // now at 112500, 12 are gone and 18 are left.
    const int32_t clockLeft = KyNetGameMsg::roundInt32(double(limit)) - (now - m_firstFinishTime) / 1000;
    // A boat is cut off once both are over: the limit on the network clock
    // and the limit past the winner's time on this machine's race clock. A
    // machine whose frames are longer than the game's largest step runs its
    // race behind the network clock; its boats still get as much of their
    // own race as the winner's time and the limit.
    const double own = std::clamp(std::ceil(winnerTime + double(limit) - m_raceClock), -1.0, 3600.0);
    // In the same example a winner's time of 90.0 and a race clock of 100.4 give ceil(19.6) = 20,
    // so local boats get 20 instead of 18. The clamp above keeps the value within what the int
    // cast can hold.
    const int32_t localLeft = std::max(clockLeft, int32_t(own));
    bool racingHere = false;
    for (int32_t i = 0; i < getRacerCount(); ++i)
        racingHere = racingHere || (getRacer(i).isLocal() && !getRacer(i).race.finished);
    const int32_t shown = racingHere ? localLeft : clockLeft;
    // 65 s reads "1:05". At zero or below the last text stays, and the macro is set only when the
    // text has changed.
    if (shown > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d", shown / 60, shown % 60);
        if (m_timerText != text) {
            m_timerText = text;
            KyGameMode::setTextMacro("NETGAME_TIMER", m_timerText);
        }
    }
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        KyRacer& racer = getRacer(i);
        const bool cutHere = !racer.race.finished && racer.isLocal();
        // Finished and remote boats carry the network-clock count. Only a local boat still racing
        // has the longer one, and only such a boat can be cut off here.
        racer.race.countdown = cutHere ? localLeft : clockLeft;
        if (cutHere && racer.race.countdown < 1) {
            kyLog("net game: %s cut off at race clock %.1f s (winner %.1f s), %d ms after the first finish, %d laps"
                  " begun\n",
                  racer.getName().c_str(), m_raceClock, winnerTime, int(now - m_firstFinishTime), int(racer.race.lap));
            // Marked before finishBoat, so the finish is already a cut-off one when it is handled.
            racer.race.dnf = true;
            finishBoat(racer);
        }
    }
    bool allFinished = true;
    for (int32_t i = 0; i < getRacerCount(); ++i) allFinished = allFinished && getRacer(i).race.finished;
    if (allFinished)
        for (int32_t i = 0; i < getRacerCount(); ++i) getRacer(i).race.countdown = -1;
}

void KyNetRaceGame::raceTimeLimit() {
    if (m_timeLimit < 1) return;
    // Rounding up keeps 0 for the moment the limit is used up: of 300 s, 289.5 passed leave 11 and
    // nothing is set, 291.2 leave 9, and 299.9 still leave 1.
    const int32_t remaining =
        int32_t(std::ceil(std::max(double(m_timeLimit) - double(m_fsm.getTimeInState()), 0.0)));
    if (remaining > 10) return;
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        KyRacer& racer = getRacer(i);
        if (racer.race.finished || !racer.isHuman() || !racer.isLocal()) continue;
        // onTick calls this after loserCountdown, so in the last ten seconds this count replaces
        // the one set there.
        racer.race.countdown = remaining;
        if (remaining == 0) {
            racer.race.dnf = true;
            finishBoat(racer);
        }
    }
}

void KyNetRaceGame::finishRemoteBoats() {
    KyNetGameManager* net = KyNetGameManager::instance();
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        KyRacer& racer = getRacer(i);
        if (!racer.isRemote() || racer.race.finished) continue;
        const KyNetGameManager::Peer* peer = net ? net->findPeer(racer.getNetGameId()) : nullptr;
        // A player who is gone or was not admitted will send no finish, so the boat is cut off.
        // Without a manager this takes in every remote boat still racing.
        if (!peer || !peer->admitted) {
            racer.race.dnf = true;
            finishBoat(racer);
        } else if (racer.hasRemoteFinish()) {
            finishBoat(racer);
        }
    }
}

void KyNetRaceGame::onTick(float) {
    loserCountdown(netRaceNow());
    raceTimeLimit();
    finishRemoteBoats();
}
