/*
 * Ties a driver, boat and racer to their tuning and brain and works out how fast the opponent
 * should go. init comes first, as setLimits needs the boat for its cap. A tick then updates
 * progress, behaviours, stuck timer and average speed before the target speed and the brain's
 * think, which build on them.
 */
#include "KyAiInstance.h"

#include "KyAiBrain.h"
#include "KyAiBrainFactory.h"
#include "KyAiDriver.h"
#include "KyAiManager.h"
#include "KyAiTuningVariables.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyRacer.h"
#include "KyRand.h"
#include "KySys.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"

#include <algorithm>

KyAiInstance::KyAiInstance() = default;

// The instance owns its brain and releases it here, while its own members still exist.
KyAiInstance::~KyAiInstance() {
    if (brain) {
        brain->release();
        KyAiBrainFactory::destroy(brain);
        brain = nullptr;
    }
}

void KyAiInstance::init(KyAiDriver* aiDriver, KyBoatEntity* aiBoat, KyRacer* aiRacer) {
    driver = aiDriver;
    boat = aiBoat;
    racer = aiRacer;
    // Tuning set beforehand is kept. It must exist before the brain is created, since it holds the
    // brain's name.
    if (!tuning) {
        tuning = std::make_unique<KyAiTuningVariables>();
        tuning->load(boat ? boat->opponentName : std::string());
    }
    const KyAiBrainFactory* brains = KyAiBrainFactory::instance();
    brain = brains ? brains->createBrain(tuning->brainName) : nullptr;
    if (brain) brain->init(this);
    if (tuning->hasPersonality && boat) {
        if (tuning->hasPerformance) {
            boat->accelerationModifier = tuning->acceleration;
            boat->topSpeedModifier = tuning->topSpeed;
            boat->tractionModifier = tuning->traction;
            boat->powerSlideModifier = tuning->powerSlide;
        }
        boat->getHull().getSettings().airborneControl = tuning->airborneControlCoeff;
        if (brain) {
            const KySys* sys = KySys::instance();
            const float u = KyRand::global().range(1.0f, tuning->throttleDownFrequency);
            // Sets the first braking 10 s plus a random share of the period away: with a period of
            // 30 and a draw of 20, the stamp is 10 s in the past and braking opens after 20 s.
            brain->lastThrottleDownTime = (sys ? sys->getTime() : 0.0) - double(u) + 10.0;
        }
    }
    // Comes last because the driver reads its skill level from the tuning.
    if (driver) driver->setAiInstance(this);
}

void KyAiInstance::setLimits(float finishTime, float speedLimitMph) {
    targetFinishTime = finishTime;
    speedLimit = boat ? boat->getMaxSpeed(false) : 0.0f;
    // Zero or less means no extra limit; 60 mph caps at about 26.8 m/s.
    if (speedLimitMph > 0.0f) speedLimit = std::min(speedLimit, speedLimitMph * 0.44704f);
    // Gives the first tick a speed to hand to the driver before one is computed.
    targetSpeed = speedLimit;
}

KyVector3 KyAiInstance::getNoseOffset() const {
    if (!boat) return KyVector3();
    const KyAabb& box = boat->getCollisionBox();
    return KyVector3(0.0f, box.max.y, (box.min.z + box.max.z) * 0.5f);
}

void KyAiInstance::updateStuck(const KyMatrix& before, const KyMatrix& now, float dt) {
    // The nose also moves when the boat turns on the spot, unlike its centre.
    const KyVector3 nose = getNoseOffset();
    const KyVector3 d = now.transformPoint(nose) - before.transformPoint(nose);
    if (dot(d, d) >= 2.0f * dt * 2.0f) stuckTime = 0.0f;
    else stuckTime += dt;
    if (stuckTime <= kStuckTime || !boat) return;
    stuckTime = 0.0f;
    const KyTrackManager* track = KyTrackManager::instance();
    // Looked up from the stuck position, before recover is called; without a sector the plan stays
    // as it is.
    KyTrackSector* recovery =
        track ? track->findRecoverySector(now.transformPoint(nose), boat->race.lap, -1) : nullptr;
    boat->recover();
    if (driver && recovery) driver->restartPlan(recovery);
}

void KyAiInstance::takeSpeedSample() {
    // A ring buffer: once full, the newest sample replaces the oldest. Until then the mean covers
    // only the samples taken.
    speedSamples[sampleCount % kSpeedSamples] = driver ? driver->getCurrentSpeed() : 0.0f;
    ++sampleCount;
    const int32_t n = std::min(sampleCount, kSpeedSamples);
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) sum += speedSamples[i];
    averageSpeed = sum / float(n);
}

float KyAiInstance::computeTargetSpeed(const KyTrackSector* s, const KyVector3& position,
                                       const KyVector3& hintPoint) const {
    float target = speedLimit;
    if (!s) return target;
    const KyAiManager* manager = KyAiManager::instance();
    const float clock = manager ? manager->getRaceClock() : 0.0f;
    if (targetFinishTime > 0.0f) {
        const KyTrackManager* track = KyTrackManager::instance();
        const float d = computeTrackDistance(position, s, manager ? manager->getFinishSector() : nullptr,
                                             track ? track->getSectorCount() : 0);
        // Past the finish time the target is 200 mph. Before it, a boat that would be late at its
        // average speed gets the speed it needs: 3000 m left at 50 m/s on a clock of 100 ends at
        // 160, so a finish time of 150 asks for 60 m/s.
        if (clock > targetFinishTime) target = 89.408f;
        else if (d / averageSpeed + clock > targetFinishTime)
            target = std::clamp(d / (targetFinishTime - clock), 44.704f, 89.408f);
    }
    const float hint = s->getSpeedHint(s->getProgress(hintPoint), target);
    // A lower hint also brings back the speed limit, which the catch-up speed may exceed.
    if (hint < target) target = std::min(hint, speedLimit);
    return target;
}

void KyAiInstance::tick(float dt) {
    const KyTrackManager* track = KyTrackManager::instance();
    const float length = track && track->isBuilt() ? track->getTrackLength() : 0.0f;
    // The track length already spans every lap: the finish is at 100.
    if (racer && length > 0.0f) progress = std::clamp(racer->race.distanceFromStart / length * 100.0f, 0.0f, 100.0f);
    if (brain) brain->tickBehaviours(dt);
    const KyAiManager* manager = KyAiManager::instance();
    // When this does not hold, stuckTime pauses at its value instead of starting again.
    if (manager && manager->isRacing() && boat && boat->getThrottle() > 0.1f && driver)
        updateStuck(driver->getPreviousMatrix(), boat->getModelTransform(), dt);
    takeSpeedSample();
    // Hands over the speed from before this tick's computation; the new one follows in the next
    // tick.
    if (driver) driver->setHintedSpeed(targetSpeed);
    if (boat) {
        const KyVector3 p = boat->getModelTransform().getTranslation();
        targetSpeed = computeTargetSpeed(driver ? driver->getCurrentSector() : nullptr, p, p);
    }
    if (brain) brain->think();
}

float KyAiInstance::getLead() const {
    const KyAiManager* manager = KyAiManager::instance();
    if (!racer || !manager) return 0.0f;
    const std::vector<KyRacer*>& racers = manager->getRacers();
    const float a = racer->race.distanceFromStart;
    if (racers.empty()) return a;
    // Fallback when no entry has race.racer set.
    const KyRacer* first = racers.back();
    for (const KyRacer* r : racers)
        if (r->race.racer) {
            first = r;
            break;
        }
    // The largest gap counts, so the human furthest behind decides: at 500, with the reference at
    // 520 and humans at 450 and 480, the lead is 50.
    float lead = a - first->race.distanceFromStart;
    for (const KyRacer* r : racers)
        if (!r->isAi()) lead = std::max(lead, a - r->race.distanceFromStart);
    return lead;
}
