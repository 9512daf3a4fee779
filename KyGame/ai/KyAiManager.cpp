/*
 * Keeps a list of AI instances and moves each along the track graph as its boat moves. A game
 * creates the instances, then beginGame places each in a sector and restarts its driver's plan,
 * and startRace sets the state that tick waits for. While racing, a tick shifts the matrices,
 * follows the nose across sector ends, hands the resulting target speed to the driver and finally
 * shares out the chases. The instance's sector and the driver's plan have to change together, so
 * code here that moves the sector also advances or restarts the plan.
 */
#include "KyAiManager.h"

#include "KyAiDriver.h"
#include "KyAiInstance.h"
#include "KyAiTuningVariables.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyJsonWriter.h"
#include "KyLog.h"
#include "KyRacer.h"
#include "KyTickManager.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"

#include <algorithm>

namespace {
KyAiDriver* aiDriverOf(const KyBoatEntity* boat) {
    return boat ? dynamic_cast<KyAiDriver*>(boat->getDriver()) : nullptr;
}
}  // namespace

KyAiManager::KyAiManager() = default;

KyAiManager::~KyAiManager() {
    if (KyRaceAiIF::get() == this) KyRaceAiIF::set(nullptr);
}

bool KyAiManager::init() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyAiManager::tick, KyTickPhase::Decision);
    KyRaceAiIF::set(this);
    m_state = 1;
    return true;
}

// State 0 makes tick return at once, and the handler is dropped here, ahead of release, which
// destroys the instances the handler walks.
void KyAiManager::preRelease() {
    m_state = 0;
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyAiManager::release() {
    m_instances.clear();
    m_racers.clear();
    if (KyRaceAiIF::get() == this) KyRaceAiIF::set(nullptr);
}

bool KyAiManager::isTrackReady() const {
    const KyTrackManager* track = KyTrackManager::instance();
    return track && track->isBuilt();
}

void KyAiManager::createInstance(KyRacer& racer, float targetFinishTime, float speedLimitMph) {
    KyBoatEntity* boat = racer.getBoatEntity();
    KyAiDriver* driver = aiDriverOf(boat);
    if (!driver) {
        kyLog("KyAiManager: %s has no AI driver; it gets no AI\n", racer.getName().c_str());
        return;
    }
    auto ai = std::make_unique<KyAiInstance>();
    ai->init(driver, boat, &racer);
    ai->setLimits(targetFinishTime, speedLimitMph);
    m_instances.push_back(std::move(ai));
}

void KyAiManager::addInstance(std::unique_ptr<KyAiInstance> instance) {
    if (instance) m_instances.push_back(std::move(instance));
}

KyAiInstance* KyAiManager::findInstance(const KyBoatEntity* boat) const {
    for (const auto& ai : m_instances)
        if (ai->boat == boat) return ai.get();
    return nullptr;
}

void KyAiManager::beginGame(const std::vector<KyRacer*>& racers) {
    m_state = 2;
    m_racers = racers;
    const KyTrackManager* track = KyTrackManager::instance();
    m_startSector = track ? track->getStartSector() : nullptr;
    m_finishSector = track ? track->getFinishSector() : nullptr;
    for (const auto& ai : m_instances) {
        if (!ai->boat) continue;
        // Both matrices start equal, so the first racing tick sees only movement made since this
        // point, not a jump from a default matrix.
        ai->previousMatrix = ai->currentMatrix = ai->boat->getModelTransform();
        const int32_t checkpoint = ai->driver ? ai->driver->getCheckpointIndex() : -1;
        const KyVector3 p = ai->currentMatrix.getTranslation();
        ai->sector = track ? track->findSector(p, ai->boat->race.lap, checkpoint) : nullptr;
        // A grid behind the line lies in the last sector of a lap, whose
        // plan would end a lap early: a boat yet to cross the line starts
        // with the first sector.
        const KyTrackSector* next = ai->sector ? ai->sector->firstNext() : nullptr;
        KyTrackSector* start = track ? track->getStartSector() : nullptr;
        // Applies on lap 0 when the sector found leads into one sharing the start sector's first
        // waypoint and the boat's progress in the start sector is negative, so it still stands
        // before the line.
        if (ai->racer && ai->racer->race.lap == 0 && start && next && next != start &&
            next->startWaypoint == start->startWaypoint && start->getProgress(p) < 0.0f)
            ai->sector = start;
        if (ai->driver && ai->sector) ai->driver->restartPlan(ai->sector);
    }
}

void KyAiManager::startRace() {
    m_state = 3;
    m_raceClock = 0.0f;
}

void KyAiManager::onBoatFinished(KyRacer& racer) {
    for (size_t i = 0; i < m_instances.size(); ++i) {
        if (m_instances[i]->racer != &racer) continue;
        // The driver must let go of the instance before pop_back destroys it.
        if (m_instances[i]->driver) m_instances[i]->driver->setAiInstance(nullptr);
        // The last instance takes the finished one's place.
        std::swap(m_instances[i], m_instances.back());
        m_instances.pop_back();
        return;
    }
}

void KyAiManager::endRace() {
    m_state = 4;
    if (m_recordDebug) {
        KyJsonWriter writer;
        if (!writer.saveToFile(m_debugEvents, "aidebug.json")) kyLog("KyAiManager: aidebug.json not written\n");
    }
}

void KyAiManager::endGame() {
    m_startSector = m_finishSector = nullptr;
    for (const auto& ai : m_instances)
        if (ai->driver) ai->driver->setAiInstance(nullptr);
    m_instances.clear();
    m_racers.clear();
    m_state = 1;
}

void KyAiManager::onBranchProbabilitiesChanged(const KyArray<KyTrackSector*>& sectors) {
    for (const auto& ai : m_instances) {
        if (!ai->driver) continue;
        const KyTrackPlan& plan = ai->driver->getPlan();
        for (int32_t i = 0; i < sectors.size(); ++i) {
            KyTrackSector* s = sectors[i];
            // One restart rebuilds the plan, so the loop stops at the first closed sector; the
            // plan's own first sector is exempt because the new plan would start from it anyway.
            if (!plan.contains(s) || plan.getSector(0) == s || s->branchProbability > 0.0f) continue;
            ai->driver->restartPlan(plan.getSector(0));
            break;
        }
    }
}

std::vector<KyBoatEntity*> KyAiManager::getLocalHumans() const {
    std::vector<KyBoatEntity*> humans;
    for (const KyRacer* r : m_racers) {
        KyBoatEntity* boat = r->getBoatEntity();
        const KyBoatDriver* d = boat ? boat->getDriver() : nullptr;
        if (d && d->isHuman() && d->isLocal()) humans.push_back(boat);
    }
    return humans;
}

void KyAiManager::recordEvent(const KyAiInstance& ai, const char* event, const KyTrackSector& sector,
                              const KyVector3& p) {
    if (!m_recordDebug || !ai.boat) return;
    KyJsonContainer& e = m_debugEvents[ai.boat->getName().c_str()].append();
    e["Event"].putValue(event);
    e["Time"].putValue(m_raceClock);
    e["Id"].putValue(sector.id);
    KyJsonContainer& pos = e["Position"];
    pos.append().putValue(p.x);
    pos.append().putValue(p.y);
    pos.append().putValue(p.z);
}

// Tests the nose at both ends of this tick's move, so a sector ends when the nose, not the boat's
// origin, reaches progress 1: going from 0.98 to 1.01 counts as an exit. An exit takes the next
// sector from the driver's plan; otherwise a nose outside the sector starts a search for a branch
// taken differently. The instance's sector must not be null on entry.
void KyAiManager::trackSector(KyAiInstance& ai) {
    const KyVector3 nose = ai.getNoseOffset();
    const KyVector3 p0 = ai.previousMatrix.transformPoint(nose);
    const KyVector3 p1 = ai.currentMatrix.transformPoint(nose);
    KyTrackSector* s = ai.sector;
    if (s->getProgress(p0) < 1.0f && s->getProgress(p1) >= 1.0f) {
        recordEvent(ai, "SectorExit", *s, p0);
        // Without a driver there is no plan to advance, so the sector becomes null and later ticks
        // skip tracking for this instance.
        ai.sector = ai.driver ? ai.driver->advancePlan() : nullptr;
        if (ai.sector) recordEvent(ai, "SectorEnter", *ai.sector, p1);
    } else if (!s->contains(p1)) {
        // Maybe the boat took the other way at the last branch.
        KyTrackSector* from = s;
        KyTrackSector* branch = nullptr;
        // Walks back at most 8 sectors along the first predecessor, leaving "from" as the sector
        // directly after the fork; the step limit also ends the walk on a looped track.
        for (int32_t step = 0; step < 8 && from->prev.size() > 0; ++step) {
            KyTrackSector* back = from->prev[0];
            if (back->next.size() > 1) {
                branch = back;
                break;
            }
            from = back;
        }
        if (branch) {
            KyTrackSector* other = branch->next[0] == from ? branch->next[1] : branch->next[0];
            for (int32_t step = 0; step < 8 && other; ++step) {
                if (other->contains(p1)) {
                    // A sector overlapping the current one is not accepted as proof of the other
                    // way, so sector and plan stay as they are.
                    if (!other->overlaps(*s)) {
                        ai.sector = other;
                        if (ai.driver) ai.driver->restartPlan(other);
                    }
                    break;
                }
                other = other->firstNext();
            }
        }
    }
    ai.takeSpeedSample();
    ai.targetSpeed = ai.computeTargetSpeed(ai.sector, ai.currentMatrix.getTranslation(), p1);
}

void KyAiManager::tick(float dt) {
    if (m_state != 3) return;
    m_raceClock += dt;
    for (const auto& ai : m_instances) {
        if (!ai->boat) continue;
        // The old matrix has to be saved before the new one is read, since trackSector compares
        // the two.
        ai->previousMatrix = ai->currentMatrix;
        ai->currentMatrix = ai->boat->getModelTransform();
        if (ai->sector) trackSector(*ai);
        if (ai->driver) ai->driver->setHintedSpeed(ai->targetSpeed);
    }
    updateChases(dt);
}

// First ages the chases on a human, then, if none is left, looks for the nearest free instance
// with skill 1 or more. Distances are compared squared and must stay below 625: at 15 m and 20 m,
// 225 beats 400, while exactly 25 m is too far.
void KyAiManager::updateChases(float dt) {
    for (KyBoatEntity* human : getLocalHumans()) {
        const KyAiDriver* dropped = nullptr;
        bool chased = false;
        for (const auto& ai : m_instances) {
            if (ai->chaseTarget != human) continue;
            ai->chaseTime -= dt;
            if (ai->chaseTime <= 0.0f) {
                ai->chaseTarget = nullptr;
                if (ai->driver) ai->driver->setChaseTarget(nullptr);
                // Remembered so that the driver just released is not picked again for this human
                // in the same pass; another boat gets the turn, or the human goes unchased for
                // this tick.
                dropped = ai->driver;
            } else {
                chased = true;
            }
        }
        if (chased) continue;
        const KyVector3 h = human->getModelTransform().getTranslation();
        KyAiInstance* best = nullptr;
        float bestSq = kChaseDistanceSq;
        for (const auto& ai : m_instances) {
            if (!ai->tuning || ai->tuning->skill < 1 || ai->driver == dropped) continue;
            // One chase at a time: an instance already on another human is not free.
            if (ai->chaseTarget) continue;
            const KyVector3 d = ai->currentMatrix.getTranslation() - h;
            const float sq = dot(d, d);
            if (sq < bestSq) {
                bestSq = sq;
                best = ai.get();
            }
        }
        if (!best) continue;
        best->chaseTarget = human;
        best->chaseTime = kChaseTime;
        if (best->driver) best->driver->setChaseTarget(human);
    }
}
