/*
 * Runs a split-screen race as a state machine that goes from the start lights through the race to
 * the results. Entering the race state loads the limits into fields that the race tick then counts
 * down, so during a race they hold the time remaining. Each tick refreshes timers and places
 * first, then the standings, and then works out who has finished and who is cut off. It also sets
 * the conditions that the transition to the results waits for.
 */
#include "KySplitScreenRaceGame.h"

#include "KyGameUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

KySplitScreenRaceGame::KySplitScreenRaceGame(KyProject* level, KyGameConfig* config) : KyBaseGame(level, config) {
    KyFSM::KyState* preGame = m_fsm.addState("PreGame");
    preGame->onEnter = [this] { enterPreGame(); };
    preGame->onExit = [this] { exitPreGame(); };
    preGame->onTick = [this](float) { updateStartLights(m_fsm.getTimeInState()); };
    KyFSM::KyState* game = m_fsm.addState("Game");
    game->onEnter = [this] {
        setCurrentHud("Game");
        readLimits();
    };
    game->onTick = [this](float dt) { splitScreenTick(dt); };
    KyFSM::KyState* postGame = m_fsm.addState("PostGame");
    postGame->onEnter = [this] {
        setCurrentHud("PostGame");
        // The exit callback takes this block back, so the two calls must stay paired.
        if (KyGameUtil* util = KyGameUtil::instance()) util->addPauseBlock(1);
    };
    postGame->onExit = [] {
        if (KyGameUtil* util = KyGameUtil::instance()) util->addPauseBlock(-1);
    };
    // Ranks lag the points by one update, so the standings keep running here to let the final
    // points reach the ranks.
    postGame->onTick = [this](float dt) {
        updateTimers(dt);
        updatePlaces();
        updateStandings();
    };
    m_fsm.addState("Exit");
    m_fsm.addTransition("PreGame", "Game", "StartLightsOut");
    m_fsm.addTransition("Game", "PostGame", "RacersFinished & Expired");
    m_fsm.addTransition("", "Exit", "Exit");
}

int32_t KySplitScreenRaceGame::countHumans(const KyJsonContainer& eventData) {
    const KyJsonContainer& boats = eventData["Boats"];
    int32_t n = 0;
    for (int i = 0; boats.getType() == KyJsonContainer::kArray && i < boats.size(); ++i) {
        const KyJsonContainer& type = boats[i]["Properties"]["DriverType"];
        if (type.getType() == KyJsonContainer::kString && type.asString() == "Human") ++n;
    }
    return n;
}

// The human count selects the HUD project: three humans load HUDs/SplitScreen3GameHUD. AI boats do
// not affect it.
void KySplitScreenRaceGame::registerHuds(const KyJsonContainer& eventData) {
    const int32_t n = countHumans(eventData);
    char name[64];
    std::snprintf(name, sizeof name, "HUDs/SplitScreen%dPreGameHUD", int(n));
    loadProject("PreGame", name);
    std::snprintf(name, sizeof name, "HUDs/SplitScreen%dGameHUD", int(n));
    loadProject("Game", name);
    loadProject("PostGame", postGameHud());
}

// Puts each racer index in the list once; updateStandings only reorders this list and would rank
// nobody if it were empty.
void KySplitScreenRaceGame::onBegin() {
    m_standings.resize(size_t(getRacerCount()));
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        getRacer(i).race.rank = i + 1;
        m_standings[size_t(i)] = i;
    }
}

void KySplitScreenRaceGame::readLimits() {
    const KyJsonContainer& game = getConstants()["Game"];
    float race = 0.0f;
    game["TimeLimits"]["Race"].getValue(race);
    m_loserTimeLimit = 0.0f;
    m_postGameDelay = 0.0f;
    game["SplitScreenLoserTimeLimit"].getValue(m_loserTimeLimit);
    game["SplitScreenPostGameDelay"].getValue(m_postGameDelay);
    // With Race 300, a loser limit of 30 and a delay of 5, the countdown starts at 265 s at the
    // latest, which leaves room for both waits.
    m_raceTimeLimit = int32_t(std::round(race - (m_loserTimeLimit + m_postGameDelay)));
}

void KySplitScreenRaceGame::splitScreenTick(float dt) {
    const double t = m_fsm.getTimeInState();
    updateTimers(dt);
    updatePlaces();
    updateStandings();
    bool any = false, all = true;
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        const KyRaceRecord& r = getRacer(i).race;
        // Records without a racer affect neither flag, so an empty slot cannot hold up the end of
        // the race.
        if (!r.racer) continue;
        any = any || r.finished;
        all = all && r.finished;
    }
    m_fsm.setCondition("RacersFinished", all);
    if (all) {
        m_postGameDelay -= dt;
        m_fsm.setCondition("Expired", !(m_postGameDelay > 0.0f));
    }
    // A limit below 1 disables the start by time, and then only a finisher begins the countdown.
    if (any || (m_raceTimeLimit >= 1 && t >= double(m_raceTimeLimit))) {
        m_loserTimeLimit -= dt;
        // Rounding up keeps 0.2 s showing as 1, so the cut-off at 0 comes only once the time is
        // used up.
        const int32_t left = int32_t(std::ceil(std::max(m_loserTimeLimit, 0.0f)));
        for (int32_t i = 0; i < getRacerCount(); ++i) {
            KyRacer& racer = getRacer(i);
            if (racer.race.finished) continue;
            racer.race.countdown = left;
            if (left == 0) {
                racer.race.dnf = true;
                finishBoat(racer);
            }
        }
    }
}

void KySplitScreenRaceGame::updateStandings() {
    // Ranks follow the points of the previous update; equal points may swap.
    std::sort(m_standings.begin(), m_standings.end(),
              [this](int32_t a, int32_t b) { return getRacer(a).race.points > getRacer(b).race.points; });
    for (size_t i = 0; i < m_standings.size(); ++i) getRacer(m_standings[i]).race.rank = int32_t(i) + 1;
    const KyJsonContainer& table = getConstants()["PointsTable"];
    for (int32_t i = 0; i < getRacerCount(); ++i) {
        KyRaceRecord& r = getRacer(i).race;
        int32_t earned = 0;
        // Places count from 1 and the table from 0: base 10 and place 2 with a table of 10, 8 give
        // 18. Starting from the base points each time keeps repeated ticks from adding the award
        // twice.
        if (!r.dnf && r.place >= 1 && r.place <= table.size()) table[r.place - 1].getValue(earned);
        r.points = r.dnf ? r.basePoints : r.basePoints + earned;
    }
}
