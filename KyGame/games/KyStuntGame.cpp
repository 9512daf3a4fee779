/*
 * Runs a timed one-player event on top of KyBaseGame's state machine. The constructor hangs its
 * own callbacks on the standard states, onBegin hands out the starting countdown and places, and
 * stuntTick then refreshes the player's countdown and place and reports the finish to the machine
 * while "Game" is active. The results come from the same racer record, which stuntTick and
 * buildResults both look up through firstHuman.
 */
#include "KyStuntGame.h"

#include "KyGameSetup.h"
#include "KyGameConfig.h"
#include "KyRaceGame.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"

#include <algorithm>
#include <cmath>

KyStuntGame::KyStuntGame(KyProject* level, KyGameConfig* config) : KyBaseGame(level, config) {
    getConstants()["Game"]["TimeLimits"]["Stunt"].getValue(m_timeLimit);
    addStandardStates();
    for (const auto& state : m_fsm.getStates()) {
        KyFSM::KyState* s = state.get();
        if (s->name == "Game") {
            s->onEnter = [this] { setCurrentHud("Game"); };
            s->onTick = [this](float dt) { stuntTick(dt); };
        } else if (s->name == "PostStory" || s->name == "PostGame") {
            // The results come before the result screen, which pays by them.
            if (s->name == "PostGame") s->onEnter = [this] {
                buildResults();
                setCurrentHud("PostGame");
            };
            // Both states rebuild the results on every tick, so buildResults and its completeEvent
            // call run many times for one event.
            s->onTick = [this](float dt) {
                updateTimers(dt);
                buildResults();
            };
        }
    }
}

void KyStuntGame::registerHuds(const KyJsonContainer&) {
    loadProject("Intro", "HUDs/StuntIntroHUD");
    loadProject("PreGame", "HUDs/StuntPreGameHUD");
    loadProject("Game", "HUDs/StuntGameHUD");
    loadProject("PostGame", "HUDs/StuntPostGameHUD");
}

void KyStuntGame::onBegin() {
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        getRacer(i).race.countdown = m_timeLimit;
        getRacer(i).race.place = i + 1;
    }
}

KyRacer* KyStuntGame::firstHuman() const {
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (getRacer(i).isHuman()) return &getRacer(i);
    return nullptr;
}

void KyStuntGame::stuntTick(float dt) {
    const double t = m_fsm.getTimeInState();
    updateTimers(dt);
    KyRacer* player = firstHuman();
    if (!player) return;
    if (t > double(m_timeLimit) && player->isHullInWater() && !player->isDriverInStunt()) finishBoat(*player);
    // Rounded up: with a limit of 60 and 12.3 seconds played, 47.7 shows as 48. The max holds the
    // value at 0 during overtime.
    player->race.countdown = int32_t(std::ceil(std::max(double(m_timeLimit) - t, 0.0)));
    player->race.place = KyGameSetup::computeStuntPlace(gameData()["Criteria"], player->race.stuntScore);
    m_fsm.setCondition("RacersFinished", player->race.finished);
}

void KyStuntGame::onHumanFinished(KyRacer& racer) {
    if (KyStatsManager* stats = KyStatsManager::instance())
        stats->recordStuntResult(getConfig().eventName, KyRaceGame::racerTotals(racer));
}

// Without a human racer the results are still built, from a null player, but completeEvent is
// skipped.
void KyStuntGame::buildResults() {
    KyGameSetup::buildStuntResults(gameData()["Criteria"], firstHuman(), gameData()["Results"]);
    if (const KyRacer* player = firstHuman()) completeEvent(player, player->race.place);
}
