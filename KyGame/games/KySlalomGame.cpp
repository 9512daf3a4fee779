/*
 * Runs a slalom for one boat, judged gate by gate against the first racer in the list. Gates are
 * handled from the pre-game on: each tick lights up upcoming gates, tests the boat against its
 * current target and books that gate as passed or missed. Missed gates and race time then give the
 * human player's place, and the player's finish alone raises "RacersFinished". Results are rebuilt
 * on each tick after the race. The time limit and the statistics are borrowed from the ordinary
 * race.
 */
#include "KySlalomGame.h"

#include "KyAudioOneShot.h"
#include "KyGameSetup.h"
#include "KyRaceGame.h"
#include "KySlalomGateEntity.h"
#include "KyTrackManager.h"

#include <algorithm>

KySlalomGame::KySlalomGame(KyProject* level, KyGameConfig* config) : KyBaseGame(level, config) {
    getConstants()["Game"]["TimeLimits"]["Slalom"].getValue(m_timeLimit);
    m_playSound = [](const char* name) { playOneShotEvent(name); };
    addStandardStates();
    for (const auto& state : m_fsm.getStates()) {
        KyFSM::KyState* s = state.get();
        if (s->name == "PreGame") {
            s->onTick = [this](float dt) {
                // Running before the start lets the first gates light up while the boat still
                // waits on the grid.
                updateGates(dt);
                updateStartLights(m_fsm.getTimeInState());
            };
        } else if (s->name == "Game") {
            s->onEnter = [this] { setCurrentHud("Game"); };
            s->onTick = [this](float dt) { slalomTick(dt); };
        } else if (s->name == "PostStory") {
            s->onTick = [this](float dt) {
                updateTimers(dt);
                buildResults();
            };
        } else if (s->name == "PostGame") {
            // The results come before the result screen, which pays by them.
            s->onEnter = [this] {
                buildResults();
                setCurrentHud("PostGame");
            };
            s->onTick = [this](float dt) {
                updateTimers(dt);
                buildResults();
            };
        }
    }
}

void KySlalomGame::registerHuds(const KyJsonContainer&) {
    loadProject("Intro", "HUDs/SlalomIntroHUD");
    loadProject("PreGame", "HUDs/SlalomPreGameHUD");
    loadProject("Game", "HUDs/SlalomGameHUD");
    loadProject("PostGame", "HUDs/SlalomPostGameHUD");
}

std::vector<KySlalomGateEntity*> KySlalomGame::getGates() const {
    std::vector<KySlalomGateEntity*> gates;
    // Keeps the track manager's order. updateGates picks gates by their position in this list
    // while countGate stores gateIndex, so the two numberings must agree.
    if (const KyTrackManager* track = KyTrackManager::instance())
        for (KySlalomGateIF* g : track->getSlalomGates())
            if (auto* gate = dynamic_cast<KySlalomGateEntity*>(g)) gates.push_back(gate);
    return gates;
}

KyRacer* KySlalomGame::firstRacer() const {
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (getRacer(i).race.racer) return &getRacer(i);
    return nullptr;
}

KyRacer* KySlalomGame::firstHuman() const {
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (getRacer(i).isHuman()) return &getRacer(i);
    return nullptr;
}

void KySlalomGame::onBegin() {
    if (KyRacer* boat = firstRacer()) boat->race.gatesLeft = int32_t(getGates().size());
}

void KySlalomGame::updateGates(float dt) {
    KyRacer* boat = firstRacer();
    const std::vector<KySlalomGateEntity*> gates = getGates();
    if (!boat || gates.empty()) return;
    const int32_t n = int32_t(gates.size());
    // The target is the gate after the last one counted: lastGate -1 gives gate 0. Past the final
    // gate the clamp holds the target on it, and countGate's set stops it from being counted
    // again.
    const int32_t a = std::clamp(boat->race.lastGate + 1, 0, n - 1);
    m_activationTimer += dt;
    // With 6 gates, target 4 and a lookahead of 3, 4 + 3 - 1 = 6 is cut to 5, so gates 4 and 5 are
    // considered.
    const int32_t last = std::min(a + gates[size_t(a)]->getLookahead() - 1, n - 1);
    for (int32_t i = a; i <= last; ++i) {
        KySlalomGateEntity* gate = gates[size_t(i)];
        if (!gate->isActive() && m_activationTimer > kActivationInterval) {
            gate->setActive(true);
            // Restarting the timer spaces the activations out, so the gates light up one after
            // another instead of together.
            m_activationTimer = 0.0f;
        }
    }
    const KySlalomGateEntity& target = *gates[size_t(a)];
    const KyVector3 n3 = target.getForward();
    const KyVector3 d = boat->getWorldTransform().getTranslation() - target.getPosition();
    // The dot product is positive once the boat is beyond the plane through the gate. That plane
    // has no edges, so a boat going by far to the side triggers it too and is judged below.
    if (!(n3.x * d.x + n3.y * d.y + n3.z * d.z > 0.0f)) return;
    // The sign tells on which side of the gate the boat went by: with forward (0, 1, 0) and d =
    // (2, 1, 0) it is 2, a pass for a gate that is not left-handed and a miss for one that is.
    // Exactly 0 is a miss for both.
    float side = n3.y * d.x - n3.x * d.y;
    if (target.isLeftHandGate()) side = -side;
    countGate(*boat, target, side > 0.0f);
    gates[size_t(a)]->setActive(false);
}

void KySlalomGame::countGate(KyRacer& boat, const KySlalomGateEntity& gate, bool passed) {
    int32_t boatIndex = 0;
    for (int32_t i = 0; i < getRacerCount(); ++i)
        if (&getRacer(i) == &boat) boatIndex = i;
    // Boat index in the upper 32 bits, gate index in the lower: boat 1 at gate 5 gives
    // 0x100000005. The casts through uint32_t keep a negative index from spilling into the other
    // half.
    const uint64_t key = (uint64_t(uint32_t(boatIndex)) << 32) | uint32_t(gate.gateIndex);
    // A pair already in the set ends the call, so a gate changes the counters and plays its sound
    // once per boat.
    if (!m_counted.insert(key).second) return;
    boat.race.lastGate = gate.gateIndex;
    boat.race.gatesLeft -= 1;
    if (!passed) boat.race.gatesMissed += 1;
    std::string sound;
    getConstants()["Games"]["Slalom"][passed ? "CrossedSfx" : "MissedSfx"].getValue(sound);
    if (m_playSound && !sound.empty()) m_playSound(sound.c_str());
}

void KySlalomGame::slalomTick(float dt) {
    updateGates(dt);
    updateTimers(dt);
    KyRacer* player = firstHuman();
    if (!player) return;
    // Worked out after gates and timers, so the place reflects a gate missed in this very tick.
    player->race.place =
        KyGameSetup::computeSlalomPlace(gameData()["Criteria"], player->race.gatesMissed, player->race.raceTime);
    m_fsm.setCondition("RacersFinished", player->race.finished);
    KyRaceGame::applyTimeLimit(*this, m_timeLimit, m_fsm.getTimeInState());
}

void KySlalomGame::onHumanFinished(KyRacer& racer) { KyRaceGame::recordRaceResult(getConfig(), racer); }

void KySlalomGame::buildResults() {
    KyGameSetup::buildSlalomResults(gameData()["Criteria"], firstHuman(), gameData()["Results"]);
    // Relies on the place last set by slalomTick, as the ticks after the race do not compute it
    // again.
    if (const KyRacer* player = firstHuman()) completeEvent(player, player->race.place);
}
