/*
 * Runs one race event from its data to its result. load creates the racers and HUD projects, begin
 * builds the track graph, fills the grid and starts the state machine, and tick turns the racers'
 * transforms into distances and checkpoint crossings before the machine evaluates. The parts meet
 * in the racers' race records and in named conditions, which callbacks set and transitions read.
 * tick calls neither updateTimers nor updatePlaces; the derived game has to. Saves held at a human
 * career finish are released when the event completes, the PostGame HUD is set or the game is
 * destroyed.
 */
#include "KyBaseGame.h"

#include "KyAnalyticsManager.h"
#include "KyAssetFactory.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyDBAsset.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyGameManager.h"
#include "KyGameSetup.h"
#include "KyGridPositionEntity.h"
#include "KyHUDRootIF.h"
#include "KyKeyboard.h"
#include "KyLensWaterManager.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyRaceAiIF.h"
#include "KySpreadsheetAsset.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyUITransitions.h"
#include "KyWater.h"
#include "KyWaterQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// As a function-local static the factory is constructed on first use, whatever the order of static
// initialisation. It is an empty std::function until one is installed, which is why createRacer
// tests it.
KyBaseGame::RacerFactory& racerFactory() {
    static KyBaseGame::RacerFactory factory;
    return factory;
}

void broadcastGameEvent(const char* name, const char* text) {
    KyEventManager* events = KyEventManager::instance();
    if (!events) return;
    KyParams params;
    // Null text sends the event without a parameter, as OnPreGameEnter does.
    if (text) params.addString(text);
    events->broadcast(name, params);
}

// Facing `forward` on the water: Y forward, X = forward x up, lifted onto the
// surface (plus a quarter of a 2 m hull box) where there is water.
KyMatrix gridTransform(const KyVector3& position, const KyVector3& forward) {
    // Dropping z keeps the boat level on a tilted marker and makes y perpendicular to up. A
    // forward of (0, 1, 0.5) gives y = (0, 1, 0), x = (1, 0, 0) and a third row of (0, 0, 1).
    KyVector3 y{forward.x, forward.y, 0.0f};
    y.normalize();
    const KyVector3 up{0.0f, 0.0f, 1.0f};
    const KyVector3 x = cross(y, up).normalized();
    KyMatrix m;
    m.setRow(0, x, 0.0f);
    m.setRow(1, y, 0.0f);
    m.setRow(2, cross(x, y), 0.0f);
    KyVector3 p = position;
    if (const KyWater* water = KyWater::instance()) {
        KyWaterRenderVertex v;
        water->getHeightAndSlopeAtPoint(v, position);
        if (v.height != kKyNoWaterHeight) p.z = v.height + 0.25f;
    }
    m.setTranslation(p);
    return m;
}
}  // namespace

void KyBaseGame::setRacerFactory(RacerFactory factory) { racerFactory() = std::move(factory); }

KyJsonContainer& KyBaseGame::gameData() {
    static KyJsonContainer empty;
    KyStorageManager* storage = KyStorageManager::instance();
    // The reference leads into the storage manager's document, so a write through it changes the
    // shared data. Without a storage manager the static container is emptied on each call, and
    // nothing written to it reaches a later caller.
    return storage ? storage->getGameData()["GameData"] : (empty = KyJsonContainer());
}

KyBaseGame::KyBaseGame(KyProject* level, KyGameConfig* config)
    : m_level(level), m_config(config ? config : &KyGameConfig::current()) {
    m_racers.reserve(8);
    m_events.registerHandler("FinishGame", [this](const KyParams&) {
        kyLog("%s: FinishGame\n", getTypeName());
        // None of the transitions in addStandardStates reads GameFinished, so this event ends the
        // game only where the derived type's own rules use the condition.
        m_fsm.setCondition("GameFinished", true);
    });
    m_events.registerHandler("FinishStory", [this](const KyParams&) { m_fsm.setCondition("StoryTold", true); });
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (KyDBAsset* db = factory->createAsset<KyDBAsset>("ConstantDB")) {
            // m_constants takes the data before the asset is released, so the game holds no
            // reference to ConstantDB while it runs.
            m_constants = db->getData();
            factory->releaseAsset(db);
        }
    }
}

// The game's development-key listener (one per begun game).
class KyBaseGame::DevKeys final : public KyKeyboard::Callback {
public:
    // Registration lives exactly as long as this object, so begin and end only have to create and
    // reset it. The object refers to the game and must not outlive it.
    explicit DevKeys(KyBaseGame& game) : m_game(game) {
        if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->addCallback(this, true);
    }
    ~DevKeys() {
        if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->removeCallback(this);
    }
    void onKeyPressed(int32_t key) override {
        if (key != kDevFinishKey) return;
        const KyKeyboard* keyboard = KyKeyboard::instance();
        m_game.devFinishRace(keyboard && keyboard->isKeyDown(KyKeyboard::kKeyShift));
    }
    void onKeyReleased(int32_t) override {}

private:
    KyBaseGame& m_game;
};

KyBaseGame::~KyBaseGame() {
    // A game destroyed before its event completed would otherwise leave the storage manager
    // holding saves.
    releaseHeldSaves();
    // The shown project is found through m_huds, so it has to be released before the map's
    // references are dropped and the map is cleared.
    setCurrentHud("");
    for (auto& [key, project] : m_huds) project->removeRef();
    m_huds.clear();
}

void KyBaseGame::addRacer(std::unique_ptr<KyRacer> racer) {
    // Null is ignored. Unlike createRacer, this leaves the racer and solo flags as the caller set
    // them.
    if (racer) m_racers.push_back(std::move(racer));
}

void KyBaseGame::createRacer(const std::string& name, const KyJsonContainer& data, bool isRacer, bool solo) {
    const RacerFactory& factory = racerFactory();
    std::unique_ptr<KyRacer> racer = factory ? factory(name, data) : nullptr;
    // A missing factory or a refused racer costs the event only this boat. m_racers can therefore
    // be shorter than the event data, and its indices need not match the numbers in the names.
    if (!racer) {
        kyLog("KyBaseGame: no racer could be created for %s", name.c_str());
        return;
    }
    racer->race.racer = isRacer;
    racer->race.solo = solo;
    m_racers.push_back(std::move(racer));
}

void KyBaseGame::load(const KyJsonContainer& eventData) {
    m_eventData = eventData;
    const KyJsonContainer& boats = eventData["Boats"];
    const int32_t placed = boats.getType() == KyJsonContainer::kArray ? boats.size() : 0;
    int32_t opponents = 0;
    if (hasOpponents()) {
        const KyBoatManager* manager = KyBoatManager::instance();
        const int32_t slots = manager && !manager->getGridPositions().empty()
                                  ? int32_t(manager->getGridPositions().size())
                                  : 8;
        // The grid bounds the field. With 8 slots, 1 placed boat and 10 configured opponents,
        // min(10, 8 - 1) gives 7; with more placed boats than slots the difference is negative and
        // max makes it 0.
        opponents = std::max(0, std::min(int32_t(m_config->opponents.size()), slots - placed));
        // Opponents are created before the placed boats and keep that order in m_racers, which
        // decides their default grid slots and starting places.
        for (int32_t i = 1; i <= opponents; ++i) {
            const KyGameConfig::Opponent& o = m_config->opponents[size_t(i - 1)];
            KyJsonContainer data;
            KyGameUtil::buildOpponentBoatData(o.name, o.statLevel, data);
            char name[32];
            std::snprintf(name, sizeof name, "OpponentBoat%02d", i);
            // Without a placed boat the last opponent gets the racer flag: of 8 opponents, only
            // OpponentBoat08.
            createRacer(name, data, placed == 0 && i == opponents, false);
        }
    }
    for (int32_t j = 0; j < placed; ++j) {
        char name[32];
        std::snprintf(name, sizeof name, "PlacedBoat%02d", j + 1);
        // solo is true just for a single placed boat without opponents.
        createRacer(name, boats[j], true, opponents + placed == 1);
    }
    if (!m_config->eventName.empty()) {
        // The "Events" sheet's row of this event names its stories.
        KyJsonContainer sheet;
        if (KySpreadsheetAsset::readSheet("Events", sheet)) {
            const KyJsonContainer& rows = sheet;
            const KyJsonContainer& header = rows[0];
            // Columns are found by their header text, so their order in the sheet is free. Without
            // an "Event" column eventCol stays -1 and no row is searched.
            int eventCol = -1, preCol = -1, postCol = -1;
            for (int c = 0; c < header.size(); ++c) {
                const std::string h = header[c].getType() == KyJsonContainer::kString ? header[c].asString() : "";
                if (h == "Event") eventCol = c;
                if (h == "PreStory") preCol = c;
                if (h == "PostStory") postCol = c;
            }
            for (int r = 1; eventCol >= 0 && r < rows.size(); ++r) {
                if (rows[r][eventCol].getType() != KyJsonContainer::kString ||
                    rows[r][eventCol].asString() != m_config->eventName)
                    continue;
                std::string pre, post;
                if (preCol >= 0) rows[r][preCol].getValue(pre);
                if (postCol >= 0) rows[r][postCol].getValue(post);
                // The condition is set only once the project has loaded. A story that cannot be
                // loaded is thus skipped by the transitions, instead of leaving the machine in a
                // story state where nothing would send FinishStory.
                if (!pre.empty() && loadProject("PreStory", pre.c_str())) m_fsm.setCondition("HasPreStory", true);
                if (!post.empty() && loadProject("PostStory", post.c_str())) m_fsm.setCondition("HasPostStory", true);
                break;
            }
        }
    }
    // The HUD screens come as content of their own; a game whose content
    // has none of them plays without them, with one note instead of a
    // missing-asset line for each.
    m_registeringHuds = true;
    // The stories were loaded before the flag went up, so a missing story is not listed among the
    // missing HUD screens.
    m_missingHuds.clear();
    registerHuds(eventData);
    m_registeringHuds = false;
    if (!m_missingHuds.empty())
        kyLog("game: playing without the HUD screens %s (not in this content)\n", m_missingHuds.c_str());
}

void KyBaseGame::placeOnGrid(const KyJsonContainer& eventData) {
    const KyBoatManager* manager = KyBoatManager::instance();
    if (!manager) return;
    const std::vector<KyGridPositionEntity*>& slots = manager->getGridPositions();
    auto place = [&](KyRacer& racer, const KyGridPositionEntity* slot) {
        racer.setWorldTransform(gridTransform(slot->getPosition(), slot->getForward()));
    };
    const KyJsonContainer& grid = eventData["StartingGrid"];
    if (grid.getType() == KyJsonContainer::kObject) {
        int opponent = 0, boat = 0;
        for (auto& racer : m_racers) {
            // AI boats and the others count through separate arrays in racer order. A counter
            // moves on even when its entry has no usable "GridPos", so the entries after it still
            // match their boats; the boat concerned keeps the transform it had.
            const KyJsonContainer& entry = racer->isAi() ? grid["Opponents"][opponent++] : grid["Boats"][boat++];
            int slot = -1;
            if (entry["GridPos"].getValue(slot) && slot >= 0 && slot < int(slots.size())) place(*racer, slots[size_t(slot)]);
        }
        return;
    }
    // A lone boat starts from the time trial position when the level has one, otherwise from the
    // first grid slot like any other field.
    if (m_racers.size() == 1 && manager->getTimeTrialPosition()) {
        place(*m_racers[0], manager->getTimeTrialPosition());
        return;
    }
    // Slots are handed out in racer order: with 7 opponents and 1 placed boat, the placed boat
    // gets slots[7]. Boats beyond the last slot are not moved.
    for (size_t i = 0; i < m_racers.size() && i < slots.size(); ++i) place(*m_racers[i], slots[i]);
}

void KyBaseGame::begin() {
    KyTrackManager* track = KyTrackManager::instance();
    if (track) {
        // The graph has to exist before the track length and the first checkpoint can be read from
        // it.
        track->buildGraph(m_config->lapCount);
        if (track->isBuilt()) m_trackLength = track->getTrackLength();
    }
    placeOnGrid(m_eventData);
    const KyTrackSector* firstCheckpoint = track && track->isBuilt() ? track->getFirstCheckpointSector() : nullptr;
    for (auto& racer : m_racers) {
        if (firstCheckpoint) racer->setCheckpointIndex(firstCheckpoint->checkpointIndex);
        racer->enterPlay();
    }
    m_placeOrder.resize(m_racers.size());
    for (size_t i = 0; i < m_racers.size(); ++i) {
        KyRaceRecord& r = m_racers[i]->race;
        r.nextCheckpoint = firstCheckpoint;
        // Taken after placing and enterPlay, so the first crossing test starts at the grid. An
        // older transform would look like a jump and could count as crossing the gate.
        r.previousTransform = m_racers[i]->getWorldTransform();
        r.lap = 0;
        r.place = int32_t(i) + 1;
        // Until the first updatePlaces the places simply follow racer order: racer 0 has place 1,
        // racer 1 place 2.
        m_placeOrder[i] = int32_t(i);
    }
    if (KyRaceAiIF* ai = KyRaceAiIF::get(); ai && ai->isTrackReady()) {
        // beginGame gets every racer, not only the AI ones, and only after the AI boats have their
        // instances.
        std::vector<KyRacer*> all;
        for (auto& racer : m_racers) {
            all.push_back(racer.get());
            if (racer->isAi()) ai->createInstance(*racer, 0.0f, 0.0f);
        }
        ai->beginGame(all);
    }
    m_devKeys = std::make_unique<DevKeys>(*this);
    // The derived game's hook runs before the machine starts, so it can still prepare what the
    // state callbacks rely on.
    onBegin();
    m_fsm.begin();
    broadcastGameEvent("OnGameServicesGameBegin", getTypeName());
}

void KyBaseGame::raiseDisable(int32_t delta) {
    // A count, not a flag, so that several reasons to hold a boat can overlap. A finished boat
    // stands at 1; entering PostStory makes it 2 and leaving makes it 1 again, so it stays
    // disabled. Each +1 of a state needs its -1 on exit.
    for (auto& racer : m_racers) racer->race.disableCount += delta;
}

void KyBaseGame::addStandardStates() {
    KyFSM::KyState* intro = m_fsm.addState("Intro");
    intro->onEnter = [this] {
        setCurrentHud("Intro");
        raiseDisable(1);
    };
    intro->onExit = [this] { raiseDisable(-1); };
    intro->onTick = [this](float) {
        const KyBoatManager* boats = KyBoatManager::instance();
        // Worked out anew on each tick of the state. With no boat manager or no cinematic camera
        // playing, the intro is done on its first tick.
        m_fsm.setCondition("IntroDone", !(boats && boats->isCinematicCameraPlaying()));
    };
    KyFSM::KyState* preStory = m_fsm.addState("PreStory");
    preStory->onEnter = [this] {
        setCurrentHud("PreStory");
        raiseDisable(1);
    };
    preStory->onExit = [this] {
        raiseDisable(-1);
        // Both stories wait for the same condition. Left set, it would end PostStory as soon as
        // that state was entered.
        m_fsm.setCondition("StoryTold", false);
    };
    KyFSM::KyState* preGame = m_fsm.addState("PreGame");
    preGame->onEnter = [this] { enterPreGame(); };
    preGame->onExit = [this] { exitPreGame(); };
    preGame->onTick = [this](float) { updateStartLights(m_fsm.getTimeInState()); };
    // Counterpart of the startRace call in updateStartLights.
    m_fsm.addState("Game")->onExit = [] {
        if (KyRaceAiIF* ai = KyRaceAiIF::get()) ai->endRace();
    };
    KyFSM::KyState* postStory = m_fsm.addState("PostStory");
    postStory->onEnter = [this] {
        setCurrentHud("PostStory");
        raiseDisable(1);
    };
    postStory->onExit = [this] { raiseDisable(-1); };
    m_fsm.addState("PostGame");
    m_fsm.addState("Exit");
    // "IntroDone" alone also holds when there is a pre-story, so the story branch is added ahead
    // of the plain one. The two transitions out of Game follow the same pattern.
    m_fsm.addTransition("Intro", "PreStory", "IntroDone & HasPreStory");
    m_fsm.addTransition("Intro", "PreGame", "IntroDone");
    m_fsm.addTransition("PreStory", "PreGame", "StoryTold");
    m_fsm.addTransition("PreGame", "Game", "StartLightsOut");
    m_fsm.addTransition("Game", "PostStory", "RacersFinished & HasPostStory");
    // KyBaseGame itself never sets RacersFinished. The derived game must do so, or the machine
    // does not leave Game by this way.
    m_fsm.addTransition("Game", "PostGame", "RacersFinished");
    m_fsm.addTransition("PostStory", "PostGame", "StoryTold");
    m_fsm.addTransition("", "Exit", "Exit");
}

void KyBaseGame::enterPreGame() {
    setCurrentHud("PreGame");
    raiseDisable(1);
    for (auto& racer : m_racers) racer->setPreStart(true);
    broadcastGameEvent("OnPreGameEnter", nullptr);
}

void KyBaseGame::exitPreGame() {
    raiseDisable(-1);
    for (auto& racer : m_racers) racer->setPreStart(false);
}

void KyBaseGame::updateStartLights(float t) {
    const KyJsonContainer& sequence = m_constants["StartLightSequence"];
    float last = 0.0f;
    for (int i = 0; i < sequence.size(); ++i) {
        float time = 0.0f;
        sequence[i]["Time"].getValue(time);
        // The window is open at the old clock and closed at t, so each entry fires in one frame
        // only. With the clock at 1.0 and t = 1.02, an entry at 1.0 has already fired and one at
        // 1.01 fires now.
        if (double(time) > m_startLightClock && time <= t)
            broadcastGameEvent("OnStartLightSequence", sequence[i]["Event"].asCString());
        // Taking the maximum lets the entries stand in any order; the lights go out with the
        // latest of them.
        last = std::max(last, time);
    }
    m_startLightClock = t;
    // An empty sequence leaves last at 0, so the race starts on the first update.
    if (t >= last) {
        // m_lightsOut is still false the first time through, which limits startRace to one call
        // however often this runs.
        if (!m_lightsOut)
            if (KyRaceAiIF* ai = KyRaceAiIF::get()) ai->startRace();
        m_fsm.setCondition("StartLightsOut", true);
        m_lightsOut = true;
    }
}

bool KyBaseGame::tick(float dt) {
    // Positions are turned into distances, laps and finishes first, so that onTick and then the
    // machine's conditions see this frame's state.
    updateDistances();
    updateCheckpoints();
    onTick(dt);
    m_fsm.evaluate();
    m_fsm.tick(dt);
    // The HUD is looked up after the machine has run, because a state change may have switched it.
    if (KyHUDRootIF* hud = m_hudHeld ? nullptr : getCurrentHudRoot()) hud->tick(dt, KyHUDRootIF::kAllPads);
    return !m_fsm.isInState("Exit");
}

void KyBaseGame::draw() {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (boats && !boats->isDrawHudEnabled()) return;
    m_fsm.draw();
    if (KyHUDRootIF* hud = m_hudHeld ? nullptr : getCurrentHudRoot()) hud->draw();
}

void KyBaseGame::devFinishRace(bool shift) {
    if (shift) {
        int32_t aiIndex = 0;
        for (auto& racer : m_racers) {
            KyRaceRecord& r = racer->race;
            if (racer->isHuman()) r.place = 1;
            else if (racer->isAi()) r.place = aiIndex++ + 2;
            else continue;
            r.raceTime += 1.0;
        }
    }
    const KyJsonContainer& points = m_constants["PointsTable"];
    const KyJsonContainer& criteria = static_cast<const KyJsonContainer&>(gameData())["Criteria"];
    for (auto& racer : m_racers) {
        KyRaceRecord& r = racer->race;
        r.devAssisted = true;
        r.bestLapTime = std::min(r.bestLapTime, float(r.lapTime));
        r.lap = std::max(r.lap, m_config->lapCount);
        // Places count from 1 and the tables from 0, so place 3 reads entry 2. A place outside a
        // table leaves the points or the stunt score as they were.
        const int32_t slot = r.place - 1;
        int32_t value = 0;
        if (slot >= 0 && slot < points.size() && points[slot].getValue(value)) r.points = value;
        value = 0;
        if (slot >= 0 && slot < criteria.size() && criteria[slot].getValue(value))
            r.stuntScore = KyGameManager::instance() ? KyGameManager::instance()->applyStuntScoreFactor(value) : value;
        // Comes last because finishBoat passes the place and stunt score on to recordCareerResult.
        finishBoat(*racer);
    }
}

void KyBaseGame::end() {
    // The listener goes first, so that the development key cannot finish boats while the game is
    // being taken down.
    m_devKeys.reset();
    m_fsm.end();
    onEnd();
    if (KyRaceAiIF* ai = KyRaceAiIF::get()) ai->endGame();
    // The racers leave play while the track graph still exists.
    for (auto& racer : m_racers) racer->leavePlay();
    if (KyTrackManager* track = KyTrackManager::instance()) track->freeGraph();
    // No drops of this game stay on the next one's lens.
    if (KyLensWaterManager* lens = KyLensWaterManager::instance()) lens->reset();
    broadcastGameEvent("OnGameServicesGameEnd", getTypeName());
}

void KyBaseGame::updateDistances() {
    for (auto& racer : m_racers) {
        const KyTrackSector* s = racer->getCurrentSector();
        // A boat without a sector keeps its last distances, and with them its standing in the
        // place order.
        if (!s) continue;
        // The sector's own figures are those at its start. With startDistance 300, distanceToEnd
        // 700, length 100 and p = 0.25 the boat is 325 from the start and 675 from the end. The
        // cap at 1 keeps a boat past the sector's end from being credited with more than its
        // length.
        const float p = std::min(s->getProgress(racer->getWorldTransform().getTranslation()), 1.0f);
        racer->race.distanceToEnd = s->distanceToEnd - p * s->length;
        racer->race.distanceFromStart = s->startDistance + p * s->length;
    }
}

void KyBaseGame::updateCheckpoints() {
    const KyTrackManager* track = KyTrackManager::instance();
    const bool laps = track && track->isCircuit();
    for (auto& racer : m_racers) {
        KyRaceRecord& r = racer->race;
        const KyMatrix now = racer->getWorldTransform();
        // Only the next expected gate is tested, once per frame, so a gate cannot be skipped and
        // later ones do not count early.
        if (!r.finished && r.nextCheckpoint && r.nextCheckpoint->startWaypoint) {
            const KyTrackSector& gate = *r.nextCheckpoint;
            const KyVector3 linePoint = gate.startWaypoint->getLinePoint();
            KyVector3 normal = gate.startWaypoint->getAxisY();
            // The gate is treated as a vertical plane; the boat's height plays no part in the
            // crossing.
            normal.z = 0.0f;
            normal.normalize();
            const KyVector3 from = r.previousTransform.getTranslation();
            const KyVector3 to = now.getTranslation();
            const float d0 = dot(from - linePoint, normal);
            const float d1 = dot(to - linePoint, normal);
            // Signed distances of opposite sign mean that the line lies between the two positions.
            // A product of 0, with one end exactly on the line, counts as a crossing, and so does
            // a pass in either direction.
            bool crossed = !(d0 * d1 > 0.0f);
            if (crossed) {
                // t is where on the frame's path the plane is met. From d0 = -3 to d1 = 1 it is -3
                // / (-3 - 1) = 0.75. Equal distances would divide by zero, so the start position
                // is used.
                const float t = d0 != d1 ? d0 / (d0 - d1) : 0.0f;
                const KyVector3 hit = from + (to - from) * t - linePoint;
                // The crossing point must lie within half the gate's width of the line point:
                // under 10 for a width of 20.
                crossed = std::sqrt(hit.x * hit.x + hit.y * hit.y) < gate.checkpointWidth * 0.5f;
            }
            if (crossed) {
                racer->setCheckpointIndex(gate.checkpointIndex);
                // Moved on before onCheckpoint, so the callback already sees the following gate in
                // the record.
                r.nextCheckpoint = track ? track->getNextCheckpointSector(&gate) : nullptr;
                onCheckpoint(*racer, gate);
                const bool lapLine = gate.startWaypoint->isLapPoint() || gate.startWaypoint->isFinish();
                const bool finishes = !racer->isRemote() && finishesAtTheLine();
                if (laps) {
                    if (lapLine) {
                        // The first crossing only takes the boat from lap 0 to lap 1, so the
                        // run-up from the grid is not recorded as a lap.
                        if (r.lap >= 1) {
                            r.bestLapTime = std::min(r.bestLapTime, float(r.lapTime));
                            r.lapTime = 0.0;
                        }
                        // With a lap count of 3 the crossings find lap at 0, 1, 2 and 3, so the
                        // fourth one finishes the race and leaves lap at 4. The best lap is
                        // updated above, before the finish is processed.
                        if (r.lap == m_config->lapCount && finishes) finishBoat(*racer);
                        r.lap += 1;
                    }
                } else if (gate.startWaypoint->isFinish() && finishes) {
                    finishBoat(*racer);
                }
            }
        }
        // Also updated for finished boats and those without a gate, so the stored position never
        // falls behind.
        r.previousTransform = now;
    }
}

void KyBaseGame::updateTimers(float dt) {
    for (auto& racer : m_racers) {
        KyRaceRecord& r = racer->race;
        if (r.finished) continue;
        r.raceTime += dt;
        // Lap time starts to run with lap 1, after the first crossing of the lap line.
        if (r.lap >= 1) r.lapTime += dt;
    }
}

bool KyBaseGame::isAheadOfBase(const KyRacer& racerA, const KyRacer& racerB) {
    const KyRaceRecord& a = racerA.race;
    const KyRaceRecord& b = racerB.race;
    // Two dnf boats give false both ways and so count as equal, which std::sort needs; an override
    // of isAheadOf must keep to a strict order as well. dnf is tested before finished because
    // finishBoat marks such a boat finished too.
    if (a.dnf) return false;
    if (b.dnf) return true;
    if (a.finished) return !b.finished || a.raceTime < b.raceTime;
    if (b.finished) return false;
    if (a.lap != b.lap) return a.lap > b.lap;
    return a.distanceToEnd < b.distanceToEnd;
}

void KyBaseGame::updatePlaces() {
    std::sort(m_placeOrder.begin(), m_placeOrder.end(),
              [this](int32_t a, int32_t b) { return isAheadOf(*m_racers[size_t(a)], *m_racers[size_t(b)]); });
    // m_placeOrder holds racer indices, best first. An order of 2, 0, 1 gives racer 2 place 1,
    // racer 0 place 2 and racer 1 place 3.
    for (size_t i = 0; i < m_placeOrder.size(); ++i) m_racers[size_t(m_placeOrder[i])]->race.place = int32_t(i) + 1;
}

void KyBaseGame::finishBoat(KyRacer& racer) {
    KyRaceRecord& r = racer.race;
    // Makes a second finish harmless: the disable count rises once and the result is reported
    // once.
    if (r.finished) return;
    r.disableCount += 1;
    r.finished = true;
    racer.onFinished();
    if (KyRaceAiIF* ai = KyRaceAiIF::get()) ai->onBoatFinished(racer);
    r.countdown = -1;
    // Uses the place and score in the record at this moment, so they must be up to date before
    // finishBoat is called. A human dnf is still reported, but the steps below are skipped for it.
    recordCareerResult(racer);
    if (!racer.isHuman() || r.dnf) return;
    // A career event's result reaches disk in one piece with what the
    // event's end adds to it (see completeEvent).
    if (!m_holdingSaves && !m_eventCompleted && isCareerEvent())
        if (KyStorageManager* storage = KyStorageManager::instance()) {
            storage->holdSaves();
            // Remembers that this game owes exactly one releaseSaves; further human finishes add
            // no second hold.
            m_holdingSaves = true;
        }
    // No championship runs on this platform yet: every event is a single one.
    if (!m_config->eventName.empty()) {
        if (KyStorageManager* storage = KyStorageManager::instance())
            storage->getUserData()["Stats"]["Events"][m_config->eventName]["Place"].getValue(r.previousPlace);
    }
    // Runs after previousPlace has been read, so the hook can compare the new place with the
    // stored one.
    onHumanFinished(racer);
    // What follows a local player's finish in the level (a podium scene)
    // starts from the generic event "PlayerFinished".
    const KyBoatEntity* boat = racer.getBoatEntity();
    const KyBoatDriver* seat = boat ? boat->getDriver() : nullptr;
    // A racer without a boat entity counts as local here, while a boat with an empty seat does
    // not.
    if (!boat || (seat && seat->isLocal())) broadcastGameEvent("OnGenericEvent", "PlayerFinished");
}

void KyBaseGame::recordCareerResult(const KyRacer& racer) const {
    KyAnalyticsManager::CareerResult result;
    result.human = racer.isHuman();
    result.eventName = m_config->eventName;
    // AI racers and events without a name are not reported.
    if (!result.human || result.eventName.empty()) return;
    result.place = racer.race.place;
    result.score = racer.race.stuntScore;
    result.misses = racer.race.gatesMissed;
    if (const KyBoatEntity* boat = racer.getBoatEntity()) {
        result.boat = boat->boatName;
        result.accel = boat->statAccel;
        result.speed = boat->statSpeed;
        result.handling = boat->statHandling;
        result.boost = boat->statBoost;
    }
    if (const KyGameManager* game = KyGameManager::instance()) {
        result.experience = game->getExperience();
        result.currency = game->getCurrencyEarned();
        result.level = game->getLevelForExperience(result.experience);
    }
    KyAnalyticsManager::recordCareerResult(result);
}

void KyBaseGame::releaseHeldSaves() {
    if (!m_holdingSaves) return;
    // The flag is cleared first, so the repeated calls from completeEvent, setCurrentHud and the
    // destructor release one hold only once.
    m_holdingSaves = false;
    if (KyStorageManager* storage = KyStorageManager::instance()) storage->releaseSaves();
}

bool KyBaseGame::isCareerEvent() {
    // The cast selects the const operator[], so this query does not go through the writable lookup
    // on the shared document.
    const KyJsonContainer& type = static_cast<const KyJsonContainer&>(gameData())["EventType"];
    return type.getType() == KyJsonContainer::kString && type.asString() == "CareerEvent";
}

void KyBaseGame::completeEvent(const KyRacer* player, int32_t place) {
    // May be called repeatedly: until the player has finished it does nothing, and after the first
    // success the flag stops a second grant. A dnf never completes the event.
    if (m_eventCompleted || !player || !player->race.finished || player->race.dnf) return;
    m_eventCompleted = true;
    finishEvent(place);
    if (m_holdingSaves)
        if (KyStorageManager* storage = KyStorageManager::instance()) storage->save(true);
    // Lifted only after the rewards and standings are in and the save has been requested, so they
    // are written together with the finish.
    releaseHeldSaves();
}

void KyBaseGame::finishEvent(int32_t place) {
    KyGameUtil* util = KyGameUtil::instance();
    std::string multiEvent;
    // The result screen's rewards, owed until it has counted them (a
    // championship pays by the player's rank in it).
    if (KyGameManager* game = KyGameManager::instance(); game && isCareerEvent()) {
        std::string event = m_config->eventName;
        int32_t rewardPlace = place;
        if (util && util->getCurrentMultiEvent(multiEvent)) {
            event = m_config->multiEventName;
            // In a championship both the event and the place are swapped: a player who came third
            // here but leads the standings is paid for rank 1 of the championship.
            rewardPlace = util->getMultiEventPlayerRank(multiEvent);
        }
        // A rank or place outside 1 to 8 leaves the pending rewards untouched.
        if (rewardPlace >= 1 && rewardPlace <= 8)
            game->setPendingRewards(game->getEventCurrencyReward(event, rewardPlace),
                                    game->getEventExperienceReward(event, rewardPlace));
    }
    if (util && util->getCurrentMultiEvent(multiEvent)) {
        util->advanceMultiEvent();
        int32_t done = 0, count = 0;
        // Read after the advance, as is the rank. done reaching count marks the last event, and
        // only then can rank 1 bring the special reward.
        util->getMultiEventProgress(multiEvent, done, count);
        const int32_t rank = util->getMultiEventPlayerRank(multiEvent);
        if (KyStatsManager* stats = KyStatsManager::instance()) {
            KyRaceTotals totals;
            totals.finished = true;
            totals.place = place;
            stats->recordMultiEventResult(multiEvent, totals, rank);
        }
        if (done == count && rank == 1) KyGameSetup::grantSpecialReward(m_config->specialReward);
        return;
    }
    if (place == 1 && !m_config->specialReward.empty()) KyGameSetup::grantSpecialReward(m_config->specialReward);
}

bool KyBaseGame::loadProject(const std::string& key, const char* assetName) {
    // The first project under a key wins; a second load neither replaces nor releases it.
    if (m_huds.count(key)) return false;
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (m_registeringHuds && factory && !factory->doesAssetExist<KyProjectAsset>(assetName)) {
        m_missingHuds += (m_missingHuds.empty() ? "" : ", ") + key;
        return false;
    }
    KyProjectAsset* asset = factory ? factory->createAsset<KyProjectAsset>(assetName) : nullptr;
    if (!asset) return false;
    KyProject* project = new KyProject();
    const bool ok = project->load(asset);
    // The asset is needed only during the load and is released whether that succeeded or not.
    factory->releaseAsset(asset);
    if (!ok) {
        project->removeRef();
        return false;
    }
    // The reference from new passes to m_huds and is dropped in the destructor; on a failed load
    // it is dropped right here.
    m_huds[key] = project;
    return true;
}

KyProject* KyBaseGame::getCurrentHud() const {
    const auto it = m_huds.find(m_currentHud);
    return it != m_huds.end() ? it->second : nullptr;
}

KyHUDRootIF* KyBaseGame::getCurrentHudRoot() const {
    const KyProject* project = getCurrentHud();
    // A project whose root is of another type gives null, so tick and draw skip it although it is
    // the current HUD.
    return project ? dynamic_cast<KyHUDRootIF*>(project->getRootEntity()) : nullptr;
}

void KyBaseGame::setCurrentHud(const std::string& key) {
    // The result screen starts from a saved result, also in a game that
    // completes no event.
    if (key == "PostGame") releaseHeldSaves();
    // Has to come before m_currentHud changes, since the outgoing project is found by that key.
    if (KyProject* current = getCurrentHud()) current->release();
    m_currentHud = key;
    KyProject* next = getCurrentHud();
    // A key without a project is still stored, so the old screen goes away and the state runs
    // without a HUD.
    if (!next) return;
    next->initialize();
    // As a screen does when it is shown: its widgets come in, and only a
    // widget that has come in takes input (the results' Continue).
    if (KyEntity* root = next->getRootEntity()) KyUITransitions::transitionIn(root);
}
