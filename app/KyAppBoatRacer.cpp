/*
 * Lets the race code drive a boat entity through the KyRacer interface. install() registers
 * create() as the racer factory; create() builds and loads the boat, and the racer then owns one
 * reference to it until destroyed. enterPlay() and leavePlay() bracket the boat's time in the
 * world. Between them syncRace() copies the race's state into the boat before each decision tick.
 * The count of racing boats in play is shared by all racers, so every enterPlay() has to be
 * matched by a leavePlay(), which the destructor ensures.
 */
#include "KyAppBoatRacer.h"

#include "KyAppBoatView.h"
#include "KyAiDriver.h"
#include "KyNuisanceDriver.h"
#include "KyBaseGame.h"
#include "KyBoatDriver.h"
#include "KyBoatManager.h"
#include "KyBoatEntity.h"
#include "KyBoatTestDriver.h"
#include "KyHash.h"
#include "KyHumanDriver.h"
#include "KyHumanDriverReplicator.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyOutOfBoundsManager.h"
#include "KyRemoteDriver.h"
#include "KyTickManager.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"

#include <vector>

namespace {
// Racing boats in play: what each boat is told as the event's racer count.
int32_t g_racingInPlay = 0;
}  // namespace

// The driver types are registered together with the factory, so that a boat loaded by create() can
// be given any of them.
void KyAppBoatRacer::install() {
    KyBaseGame::setRacerFactory(&KyAppBoatRacer::create);
    KyAiDriver::registerDriverType();
    KyNuisanceDriver::registerDriverType();
    KyRemoteDriver::registerDriverType();
    KyHumanDriver::hooks().startReplication = &KyHumanDriverReplicator::create;
    KyBoatEntity::hooks().findRecoveryPose = &KyAppBoatRacer::findRecoveryPose;
    KyBoatEntity::hooks().isOutOfBounds = &KyAppBoatRacer::isOutOfBounds;
}

void KyAppBoatRacer::uninstall() {
    KyBaseGame::setRacerFactory(nullptr);
    KyBoatEntity::registerDriverType("AI", nullptr);
    KyBoatEntity::registerDriverType("Nuisance", nullptr);
    KyRemoteDriver::unregisterDriverType();
    KyHumanDriver::hooks().startReplication = nullptr;
    KyBoatEntity::hooks().findRecoveryPose = nullptr;
    KyBoatEntity::hooks().isOutOfBounds = nullptr;
}

bool KyAppBoatRacer::isOutOfBounds(const KyVector3& position, float& recoverTime) {
    const KyOutOfBoundsManager* volumes = KyOutOfBoundsManager::instance();
    // Without a volume manager nothing is out of bounds, and recoverTime is left as it was.
    return volumes && volumes->isOutOfBounds(position, recoverTime);
}

bool KyAppBoatRacer::findRecoveryPose(const KyVector3& position, int32_t lap, int32_t checkpointIndex, KyVector3& point,
                                      KyVector3& direction) {
    const KyTrackManager* track = KyTrackManager::instance();
    // The lap and checkpoint go into the search, so the sector found depends on the boat's
    // progress as well as its position. Without a sector the outputs stay untouched.
    const KyTrackSector* sector = track ? track->findRecoverySector(position, lap, checkpointIndex) : nullptr;
    if (!sector) return false;
    // The boat is put back on the sector's line at the point closest to where it was, facing along
    // the sector.
    point = sector->getClosestLinePoint(position);
    direction = sector->direction;
    return true;
}

// The new entity comes with a reference that belongs to this function. Each early return has to
// release it; on success the racer takes it over and its destructor releases it. Trouble with the
// driver script is only logged, and the racer is made all the same.
std::unique_ptr<KyRacer> KyAppBoatRacer::create(const std::string& name, const KyJsonContainer& data) {
    KyEntity* entity = KyEntity::hooks().createEntity("KyBoatEntity");
    if (!entity || !entity->isA<KyBoatEntity>()) {
        kyLog("KyAppBoatRacer: no boat entity type for %s", name.c_str());
        if (entity) entity->removeRef();
        return nullptr;
    }
    auto* boat = static_cast<KyBoatEntity*>(entity);
    boat->setName(name);
    boat->loadProperties(data["Properties"]);
    // A free-standing root: its long-name hash is its name's, so that once in
    // play the entity repository finds it from event parameters (trigger
    // planes hand the boat on that way).
    boat->finishLoad(nullptr, kFnv32Basis);
    // Asked after finishLoad(), once the properties are in and the load is complete.
    if (boat->isRefused()) {
        boat->removeRef();
        return nullptr;
    }
    if (data.hasMember("DriverScript")) {
        // A scripted human plays its script through the test driver.
        const KyBoatDriver* seat = boat->getDriver();
        // Only a local human's driver is exchanged. An AI boat with a script keeps its driver, the
        // cast below then gives null, and the script is dropped with a log line.
        if (seat && seat->isHuman() && seat->isLocal() && !dynamic_cast<const KyBoatTestDriver*>(seat))
            boat->setDriver(std::make_unique<KyBoatTestDriver>(*boat));
        // The driver is fetched again because setDriver() may have replaced the one seat points
        // to.
        auto* driver = dynamic_cast<KyBoatTestDriver*>(boat->getDriver());
        std::vector<KyBoatTestDriver::Step> script;
        std::string error;
        if (!driver) kyLog("KyAppBoatRacer: %s has no scripted driver", name.c_str());
        else if (!KyBoatTestDriver::parseScript(data["DriverScript"], script, error))
            kyLog("KyAppBoatRacer: %s: driver script refused: %s", name.c_str(), error.c_str());
        else driver->setScript(std::move(script));
    }
    return std::make_unique<KyAppBoatRacer>(boat);
}

KyAppBoatRacer::KyAppBoatRacer(KyBoatEntity* boat) : m_boat(boat) {}

KyAppBoatRacer::~KyAppBoatRacer() {
    // Leaving play needs the boat, so it comes before the reference is released. It does nothing
    // if the racer has already left.
    leavePlay();
    m_boat->removeRef();
}

const std::string& KyAppBoatRacer::getName() const { return m_boat->getName(); }
KyMatrix KyAppBoatRacer::getWorldTransform() const { return m_boat->getModelTransform(); }
void KyAppBoatRacer::setWorldTransform(const KyMatrix& transform) { m_boat->setModelTransform(transform); }

KyTrackSector* KyAppBoatRacer::getCurrentSector() const {
    // The cast gives null for other kinds of driver and for a boat without one, so only AI boats
    // report a sector.
    const auto* ai = dynamic_cast<const KyAiDriver*>(m_boat->getDriver());
    return ai ? ai->getCurrentSector() : nullptr;
}

bool KyAppBoatRacer::isHuman() const {
    const KyBoatDriver* driver = m_boat->getDriver();
    return driver && driver->isHuman();
}

bool KyAppBoatRacer::isAi() const {
    const KyBoatDriver* driver = m_boat->getDriver();
    return driver && driver->isAi();
}

// AI and nuisance drivers run here too: only another player's boat is not local.
bool KyAppBoatRacer::isLocal() const { return !isRemote(); }

// A boat without a driver is not remote, and so isLocal() answers true for it.
bool KyAppBoatRacer::isRemote() const {
    const KyBoatDriver* driver = m_boat->getDriver();
    return driver && driver->isRemote();
}

bool KyAppBoatRacer::hasRemoteFinish() const {
    const auto* remote = dynamic_cast<const KyRemoteDriver*>(m_boat->getDriver());
    return remote && remote->hasFinishedReceived();
}

std::string KyAppBoatRacer::getNetGameId() const { return m_boat->netGameId; }

// State flows from the race to the boat, except for a remote finish. It runs once from enterPlay()
// and then on each PreDecision tick, so boat code reads values fresh for that tick, and anything
// it writes to these fields is overwritten on the next.
void KyAppBoatRacer::syncRace(float) {
    KyBoatRaceState& s = m_boat->race;
    // Another player's boat has its finish from that player's machine.
    if (const auto* remote = dynamic_cast<const KyRemoteDriver*>(m_boat->getDriver());
        remote && remote->hasFinishedReceived()) {
        // These go up into the race first; the copying below then writes the same values back
        // rather than replacing the received finish with the local one.
        race.raceTime = s.raceTime;
        race.bestLapTime = s.bestLapTime;
        race.dnf = s.dnf;
    }
    s.disableCount = race.disableCount;
    s.racer = race.racer;
    s.solo = race.solo;
    s.finished = race.finished;
    s.lap = race.lap;
    s.place = race.place;
    s.rank = race.rank;
    s.points = race.points;
    s.dnf = race.dnf;
    s.previousPlace = race.previousPlace;
    s.raceTime = race.raceTime;
    s.bestLapTime = race.bestLapTime;
    s.lapTime = race.lapTime;
    s.gameTimer = race.countdown;
    s.eliminationCount = race.boatsRemaining;
    s.gateCount = race.gatesLeft;
    s.gatesMissed = race.gatesMissed;
    // Never below 1, even when only non-racing boats are in play. With three racers and one
    // nuisance boat that does not race, all four are told 3.
    s.racerCount = g_racingInPlay > 0 ? g_racingInPlay : 1;
    // The boat manager chooses the followed boats when it runs.
    const KyBoatDriver* driver = m_boat->getDriver();
    if (!KyBoatManager::instance()) m_boat->localHuman = driver && driver->isHuman() && driver->isLocal();
}

void KyAppBoatRacer::enterPlay() {
    if (m_inPlay) return;
    m_inPlay = true;
    // The flag is remembered because race.racer could change during play; leavePlay() must take
    // off exactly what was added here.
    m_countedAsRacing = race.racer;
    if (m_countedAsRacing) ++g_racingInPlay;
    // The count is raised before this first sync so that the boat includes itself, and the sync
    // precedes postLoad() so that the boat enters play with its race state filled in.
    syncRace();
    // Post-loading the boat enters it into play and into the repository.
    m_boat->postLoad();
    if (m_boat->isLocalHuman()) KyAppBoatView::follow(m_boat);
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyAppBoatRacer::syncRace, KyTickPhase::PreDecision);
}

void KyAppBoatRacer::leavePlay() {
    if (!m_inPlay) return;
    m_inPlay = false;
    // The boats that remain see the lower count at their next sync.
    if (m_countedAsRacing) --g_racingInPlay;
    m_countedAsRacing = false;
    KyAppBoatView::unfollow(m_boat);
    // The tick manager holds a handler bound to this racer, which must be gone before the racer is
    // destroyed.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    // The counterpart of postLoad() in enterPlay(), left until the view and the ticks have let go
    // of the boat.
    m_boat->preRelease();
}

void KyAppBoatRacer::setPreStart(bool on) { m_boat->getEngine().revving = on; }

void KyAppBoatRacer::hide() { m_boat->hide(); }

// A split-screen player's boat reads the pad the mode gave the player.
void KyAppBoatRacer::setPad(int32_t pad) {
    // Other kinds of driver have no pad to force, so for them the call does nothing.
    if (auto* human = dynamic_cast<KyHumanDriver*>(m_boat->getDriver())) human->forcedPad = pad;
}
KyEntity* KyAppBoatRacer::getEntity() const { return m_boat; }
