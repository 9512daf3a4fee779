/*
 * Runs a race in which a repeating timer removes the last boat still racing. The constructor reads
 * the period and hooks eliminationTick into the "Game" state, and onBegin arms the timer. Each
 * tick refreshes places before it may eliminate, since eliminateLast walks the place order that
 * isAheadOf defines. The tick then publishes countdowns and the "RacersFinished" condition to the
 * state machine, and the later states build the results.
 */
#include "KyEliminationGame.h"

#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyParams.h"
#include "KyRaceGame.h"
#include "KySpreadsheetAsset.h"

#include <cmath>
#include <cstdint>

KyEliminationGame::KyEliminationGame(KyProject* level, KyGameConfig* config) : KyBaseGame(level, config) {
    KyJsonContainer tracks;
    if (KySpreadsheetAsset::readSheet("Tracks", tracks))
        m_eliminationTime = readEliminationTime(tracks, getConfig().trackName);
    m_timer = float(m_eliminationTime);
    addStandardStates();
    // The states must already have been added, as the callbacks are attached by name.
    for (const auto& state : m_fsm.getStates()) {
        KyFSM::KyState* s = state.get();
        if (s->name == "Game") {
            s->onEnter = [this] { setCurrentHud("Game"); };
            s->onTick = [this](float dt) { eliminationTick(dt); };
        } else if (s->name == "PostStory") {
            s->onTick = [this](float) { buildResults(); };
        } else if (s->name == "PostGame") {
            s->onEnter = [this] { setCurrentHud("PostGame"); };
            s->onTick = [this](float) { buildResults(); };
        }
    }
}

// Finds both columns by their header text, so their order is free. The first row with the track's
// name decides, even if its cell holds no usable number.
int32_t KyEliminationGame::readEliminationTime(const KyJsonContainer& sheet, const std::string& track) {
    const KyJsonContainer& header = sheet[0];
    int trackCol = -1, timeCol = -1;
    for (int c = 0; c < header.size(); ++c) {
        if (header[c].getType() != KyJsonContainer::kString) continue;
        if (header[c].asString() == "Track") trackCol = c;
        if (header[c].asString() == "Elimination Time") timeCol = c;
    }
    if (trackCol < 0) return kDefaultEliminationTime;
    for (int r = 1; r < sheet.size(); ++r) {
        const KyJsonContainer& name = sheet[r][trackCol];
        if (name.getType() != KyJsonContainer::kString || name.asString() != track) continue;
        if (timeCol < 0) return kDefaultEliminationTime;
        const KyJsonContainer& cell = sheet[r][timeCol];
        switch (cell.getType()) {
            case KyJsonContainer::kInt: return cell.asInt();
            case KyJsonContainer::kInt64: return int32_t(cell.asInt64());
            case KyJsonContainer::kFloat: {
                // Truncated; held inside the int range (NaN is no time).
                const float f = cell.asFloat();
                if (!(f == f)) return kDefaultEliminationTime;
                // Converting a float outside the int range is undefined in C++, so the ends are
                // held first; 2147483520 is the largest float below 2^31. A cell of 12.9 gives 12.
                return f >= 2147483520.0f ? INT32_MAX : f <= -2147483648.0f ? INT32_MIN : int32_t(f);
            }
            default: return kDefaultEliminationTime;
        }
    }
    return kDefaultEliminationTime;
}

// These names are the ones the state callbacks pass to setCurrentHud.
void KyEliminationGame::registerHuds(const KyJsonContainer&) {
    loadProject("Intro", "HUDs/EliminationIntroHUD");
    loadProject("PreGame", "HUDs/EliminationPreGameHUD");
    loadProject("Game", "HUDs/EliminationGameHUD");
    loadProject("PostGame", "HUDs/EliminationPostGameHUD");
}

void KyEliminationGame::onBegin() {
    // Armed again here because the period may have been changed since construction.
    m_timer = float(m_eliminationTime);
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        getRacer(i).race.countdown = m_eliminationTime;
        getRacer(i).race.boatsRemaining = getRacerCount();
    }
}

void KyEliminationGame::eliminateLast() {
    // Hiding comes before the elimination, so the boat put out now stays in view until the next
    // period ends.
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (getRacer(i).race.finished) getRacer(i).hide();
    const std::vector<int32_t>& order = getPlaceOrder();
    // From last place forward, skipping boats that are already done, so one boat at most goes out
    // per call.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        KyRacer& racer = getRacer(*it);
        if (racer.race.finished) continue;
        // Set before finishBoat and the broadcast, so both already find the boat marked as
        // eliminated.
        racer.race.eliminated = true;
        finishBoat(racer);
        if (KyEventManager* events = KyEventManager::instance()) {
            KyParams params;
            params.addEntity(racer.getEntity());
            events->broadcast("OnDriverWasEliminated", params);
        }
        return;
    }
}

void KyEliminationGame::eliminationTick(float dt) {
    updateTimers(dt);
    updatePlaces();
    m_timer -= dt;
    // Adding the period keeps the overshoot: at 0.01 s left, a 0.03 s frame gives -0.02, then 9.98
    // with a 10 s period.
    if (!(m_timer > 0.0f)) {
        m_timer += float(m_eliminationTime);
        eliminateLast();
    }
    int32_t remaining = 0;
    // Counted after the elimination, so the boat just put out is no longer included.
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (!getRacer(i).race.finished) ++remaining;
    // Rounded up, so 9.98 shows 10 and the display reaches 0 only with the timer.
    const int32_t countdown = int32_t(std::ceil(m_timer));
    bool all = true;
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        KyRaceRecord& r = getRacer(i).race;
        r.boatsRemaining = remaining;
        r.countdown = r.finished ? 0 : countdown;
        // Records without a racer do not hold the condition back.
        if (r.racer && !r.finished) all = false;
    }
    if (remaining == 1) {
        // The last boat left has nobody to outlast, so it is finished too and the event ends in
        // this tick.
        for (int32_t i = 0; i < getRacerCount(); ++i) finishBoat(getRacer(i));
        all = true;
    }
    m_fsm.setCondition("RacersFinished", all);
}

bool KyEliminationGame::isAheadOf(const KyRacer& racerA, const KyRacer& racerB) const {
    const KyRaceRecord& a = racerA.race;
    const KyRaceRecord& b = racerB.race;
    // Eliminated boats sort behind all others, and among them the longer time wins: out at 30 s
    // ranks above out at 20 s. Finished boats go by shorter time, the rest by lap and then by
    // distance left. Equal values give false both ways, as a sort needs.
    if (a.eliminated && b.eliminated) return a.raceTime > b.raceTime;
    if (a.eliminated) return false;
    if (b.eliminated) return true;
    if (a.finished) return !b.finished || a.raceTime < b.raceTime;
    if (b.finished) return false;
    if (a.lap != b.lap) return a.lap > b.lap;
    return a.distanceToEnd < b.distanceToEnd;
}

void KyEliminationGame::onHumanFinished(KyRacer& racer) { KyRaceGame::recordRaceResult(getConfig(), racer); }

void KyEliminationGame::buildResults() { KyRaceGame::buildRaceResults(*this, gameData()["Results"]); }
