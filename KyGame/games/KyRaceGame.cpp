/*
 * Runs an ordinary race by hanging its own handlers on the standard states of the base game's
 * state machine. While the race is on, each tick advances timers and places, reports whether the
 * flagged racers are done, then applies the time limit. After the race, timers and places keep
 * running and the result list is rebuilt each tick, so late changes still reach it. That list
 * feeds the multi-event standings first and then the completion of the event. The static helpers
 * take the game or racer as a parameter, which lets other game types share them.
 */
#include "KyRaceGame.h"

#include "KyGameConfig.h"
#include "KyBoatEntity.h"
#include "KyDataUtil.h"
#include "KyGameUtil.h"
#include "KyStatsManager.h"

#include <algorithm>
#include <cstdio>
#include <cmath>

KyRaceGame::KyRaceGame(KyProject* level, KyGameConfig* config) : KyBaseGame(level, config) {
    getConstants()["Game"]["TimeLimits"]["Race"].getValue(m_timeLimit);
    // The states must exist before the loop below can find them by name; a state with any other
    // name keeps the handlers it already has.
    addStandardStates();
    for (const auto& state : m_fsm.getStates()) {
        KyFSM::KyState* s = state.get();
        if (s->name == "Game") {
            s->onEnter = [this] { setCurrentHud("Game"); };
            s->onTick = [this](float dt) { raceTick(dt); };
        } else if (s->name == "PostStory") {
            s->onTick = [this](float dt) { postRaceTick(dt); };
        } else if (s->name == "PostGame") {
            // The results (and a championship's standings) come before the
            // result screen, which pays by them.
            s->onEnter = [this] {
                // Built before the HUD switches, so the "PostGame" HUD starts with results in
                // place.
                buildResults();
                setCurrentHud("PostGame");
            };
            s->onTick = [this](float dt) { postRaceTick(dt); };
        }
    }
}

void KyRaceGame::registerHuds(const KyJsonContainer&) {
    loadProject("Intro", "HUDs/RaceIntroHUD");
    loadProject("PreGame", "HUDs/RacePreGameHUD");
    loadProject("Game", "HUDs/RaceGameHUD");
    loadProject("PostGame", "HUDs/RacePostGameHUD");
}

void KyRaceGame::raceTick(float dt) {
    updateTimers(dt);
    updatePlaces();
    // Starts true, so a game in which no boat has the racer flag reports its racers as finished at
    // once.
    bool all = true;
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (getRacer(i).race.racer && !getRacer(i).race.finished) all = false;
    m_fsm.setCondition("RacersFinished", all);
    // Comes after the condition is set, so a boat cut off in this tick counts towards
    // "RacersFinished" from the next tick on.
    applyTimeLimit(*this, m_timeLimit, m_fsm.getTimeInState());
}

void KyRaceGame::applyTimeLimit(KyBaseGame& game, int32_t limit, double t) {
    if (limit <= 0) return;
    // Rounding up keeps a started second on show: with a limit of 120, t = 109.5 gives 11 and
    // nothing happens, t = 110.2 gives 10, and 0 is reached only once t is 120 or more.
    const int32_t remaining = int32_t(std::ceil(std::max(double(limit) - t, 0.0)));
    if (remaining > 10) return;
    for (int32_t i = 0; i < game.getRacerCount(); ++i) {
        KyRacer& racer = game.getRacer(i);
        if (racer.race.finished) continue;
        racer.race.countdown = remaining;
        if (remaining == 0) {
            // Set before finishBoat so that the finish is handled with the flag already in place.
            racer.race.dnf = true;
            game.finishBoat(racer);
        }
    }
}

void KyRaceGame::postRaceTick(float dt) {
    updateTimers(dt);
    updatePlaces();
    buildResults();
}

void KyRaceGame::onHumanFinished(KyRacer& racer) { recordRaceResult(getConfig(), racer); }

KyRaceTotals KyRaceGame::racerTotals(const KyRacer& racer) {
    KyRaceTotals t;
    t.finished = racer.race.finished;
    t.dnf = racer.race.dnf;
    t.place = racer.race.place;
    t.time = float(racer.race.raceTime);
    t.wipeouts = racer.race.wipeoutCount;
    t.stuntScore = racer.race.stuntScore;
    if (const KyBoatEntity* boat = racer.getBoatEntity()) {
        t.distance = float(boat->getDistanceTravelled());
        t.longestJump = boat->getLongestJump();
        t.boat = boat->boatName;
        t.driver = boat->driverName;
    }
    return t;
}

void KyRaceGame::recordRaceResult(const KyGameConfig& config, const KyRacer& racer) {
    if (KyStatsManager* stats = KyStatsManager::instance()) stats->recordRaceResult(config.eventName, racerTotals(racer));
}

void KyRaceGame::buildRaceResults(const KyBaseGame& game, KyJsonContainer& results) {
    results.clear();
    results.makeArray();
    // Walks the place order rather than the racer order, so entry 0 is the leader.
    for (int32_t index : game.getPlaceOrder()) {
        const KyRacer& racer = game.getRacer(index);
        KyJsonContainer& e = results.append();
        e["Name"].putValue(racer.getName());
        e["TotalTime"].putValue(float(racer.race.raceTime));
        e["Player"].putValue(racer.isHuman());
        // An opponent's boat is named after its place in the configured list.
        int opponent = 0;
        const std::vector<KyGameConfig::Opponent>& opponents = game.getConfig().opponents;
        // The number in the name counts from 1: "OpponentBoat3" takes opponents[2]. A number
        // outside the list, such as 0, leaves the "Opponent" key out.
        if (!racer.isHuman() && std::sscanf(racer.getName().c_str(), "OpponentBoat%d", &opponent) == 1 &&
            opponent >= 1 && size_t(opponent) <= opponents.size())
            e["Opponent"].putValue(opponents[size_t(opponent - 1)].name);
        // Stored counting from 0, so the leader's place 1 becomes 0.
        e["Place"].putValue(racer.race.place - 1);
        // A boat cut off by the time limit is flagged finished as well, so dnf has to be ruled out
        // here.
        e["HasFinished"].putValue(racer.race.finished && !racer.race.dnf);
        // The boat's paint as it races (a skin's over its own).
        if (const KyBoatEntity* boat = racer.getBoatEntity()) {
            e["DecalName"].putValue(boat->getPaintDecalName());
            e["DecalNumber"].putValue(boat->decalNumber);
            KyDataUtil::putValue(e["Color1"], boat->getPaintColor(0));
            KyDataUtil::putValue(e["Color2"], boat->getPaintColor(1));
            KyDataUtil::putValue(e["Color3"], boat->getPaintColor(2));
        } else {
            // Without a boat entity the decal keys still get neutral values, but the three colour
            // keys are not written.
            e["DecalName"].putValue("");
            e["DecalNumber"].putValue(0);
        }
    }
}

void KyRaceGame::buildResults() {
    buildRaceResults(*this, gameData()["Results"]);
    // Reads the list built on the line above, so the order of these two calls matters.
    if (KyGameUtil* util = KyGameUtil::instance()) util->updateMultiEventStandings(gameData()["Results"]);
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (getRacer(i).isHuman()) {
            // The event is completed once per call, for the first human in racer order; further
            // humans are passed over.
            completeEvent(&getRacer(i), getRacer(i).race.place);
            break;
        }
}
