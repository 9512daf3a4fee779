/*
 * Drives a police boat that hunts the racers one at a time. onPostLoad gives the driver its own AI
 * instance and plan, lists the racers and picks a first target. computeControls then steers to a
 * point, sets throttle and boost from the lead over the target, and starts or continues a side
 * swipe; finished swipes lead back to chooseTarget. m_target supplies the race progress and
 * m_chaseTarget the boat itself, so setTarget changes both together.
 */
#include "KyNuisanceDriver.h"

#include "KyAiInstance.h"
#include "KyAiManager.h"
#include "KyBoatEntity.h"
#include "KyRacer.h"
#include "KyRigidBody.h"
#include "KyTrackManager.h"

#include <algorithm>
#include <cmath>

namespace {
std::unique_ptr<KyBoatDriver> makeNuisanceDriver(KyBoatEntity& boat) { return std::make_unique<KyNuisanceDriver>(boat); }

// The unit horizontal direction from a to b; zero when they coincide.
KyVector3 flatDirection(const KyVector3& a, const KyVector3& b) {
    KyVector3 d{b.x - a.x, b.y - a.y, 0.0f};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    return len > 0.0f ? d * (1.0f / len) : KyVector3();
}
}  // namespace

void KyNuisanceDriver::registerDriverType() { KyBoatEntity::registerDriverType("Nuisance", &makeNuisanceDriver); }

KyNuisanceDriver::KyNuisanceDriver(KyBoatEntity& boat) : KyAiDriver(boat) {
    // A crash ends in a recovery after as long as the forced one, and a
    // recovery takes the police boat out of play.
    recoverDelay = 5.0f;
}

// The members of this class are destroyed before the base class is, so the base has to let go of
// m_ownInstance first.
KyNuisanceDriver::~KyNuisanceDriver() { setAiInstance(nullptr); }

void KyNuisanceDriver::onPostLoad() {
    KyAiDriver::onPostLoad();
    m_boat.opponentName = "Police";
    m_ownInstance = std::make_unique<KyAiInstance>();
    m_ownInstance->init(this, &m_boat, nullptr);
    m_ownInstance->setLimits(0.0f, 0.0f);
    m_boat.accelerationModifier = 1.0f;
    m_boat.topSpeedModifier = 0.2f;
    setAiInstance(m_ownInstance.get());
    m_ownInstance->previousMatrix = m_ownInstance->currentMatrix = m_boat.getModelTransform();
    const KyTrackManager* track = KyTrackManager::instance();
    m_ownInstance->sector = track && track->isBuilt()
                                ? track->findSector(m_boat.getModelTransform().getTranslation(), m_boat.race.lap, -1)
                                : nullptr;
    restartPlan(m_ownInstance->sector);

    m_racers.clear();
    if (const KyAiManager* manager = KyAiManager::instance())
        for (KyRacer* r : manager->getRacers())
            if (r && r->race.racer && r->getBoatEntity()) m_racers.push_back(r);
    m_swipeTimer = 0.0f;
    m_swipeCount = 0;
    m_swipeDirection = 0.0f;
    // Zero lets the first swipe start without a wait, because m_clock is above 0 after one tick.
    // m_clock itself is not reset here.
    m_nextSwipeTime = 0.0;
    chooseTarget();
}

void KyNuisanceDriver::onPreRelease() {
    setAiInstance(nullptr);
    m_ownInstance.reset();
    m_target = nullptr;
    m_chaseTarget = nullptr;
    KyAiDriver::onPreRelease();
}

void KyNuisanceDriver::setTarget(KyRacer* racer) {
    m_target = racer;
    m_chaseTarget = racer ? racer->getBoatEntity() : nullptr;
}

void KyNuisanceDriver::chooseTarget() {
    if (m_racers.empty()) {
        setTarget(nullptr);
        return;
    }
    // Ascending order puts the leader at the back, where it is cheap to remove: racers at 100, 300
    // and 200 m make the one at 300 the target and leave 100 and 200. Of two at the same distance,
    // the later in the list is taken. The last racer stays listed, so the chase can return to it.
    std::stable_sort(m_racers.begin(), m_racers.end(), [](const KyRacer* a, const KyRacer* b) {
        return a->race.distanceFromStart < b->race.distanceFromStart;
    });
    KyRacer* furthest = m_racers.back();
    if (m_racers.size() >= 2) m_racers.pop_back();
    setTarget(furthest);
}

void KyNuisanceDriver::computeControls(const KyVector3& position, const KyVector3& forward, const KyVector3& target,
                                       float v, float, float dt) {
    // Written as a negation so that a NaN dt is turned away too, before it can reach the clock.
    if (!(dt > 0.0f)) return;
    m_clock += double(dt);
    const KyVector3 d = flatDirection(position, target);
    // For a level bow this is the sine of the angle to the target point, positive to the right.
    // Times 4, it reaches full lock at a sine of 0.25, about 14.5 degrees off.
    m_yawControl = std::clamp(4.0f * (d.x * forward.y - d.y * forward.x), -1.0f, 1.0f);

    // A chase target the game no longer has (cleared by GiveUp) ends the
    // chase of its racer as well.
    if (!m_chaseTarget) m_target = nullptr;
    if (m_boat.race.finished) {
        m_boosting = false;
        m_throttleControl = v > 30.0f ? -0.5f : 0.0f;
        return;
    }
    if (!m_target) {
        m_boosting = false;
        m_throttleControl = 0.5f;
        return;
    }
    m_boosting = false;
    const KyBoatEntity* targetBoat = m_chaseTarget;
    // Negative while the police boat is behind, so the first case below covers the whole pursuit
    // and the others only a lead.
    const float ahead = distanceFromStart - m_target->race.distanceFromStart;
    const float targetSpeed = float(targetBoat->getBody().getLinearVelocity().length());
    // Own speed as a share of the target's. A target at rest would divide by zero, so it counts as
    // 1 while this boat moves and as 0 otherwise.
    const float q = targetSpeed > 0.0f ? v / targetSpeed : (v > 0.0f ? 1.0f : 0.0f);
    if (ahead < 5.0f) {
        m_throttleControl = 1.0f;
        m_boosting = true;
    } else if (ahead < 10.0f) {
        m_throttleControl = 0.5f;
    } else if (ahead < 50.0f && q < 0.5f) {
        // Slows down without stalling: q = 0.4 gives 0.8, while q = 0.1 is raised to 0.5.
        m_throttleControl = std::max(2.0f * q, 0.5f);
    } else if (v > 30.0f) {
        m_throttleControl = -0.5f;
    } else {
        const float top = m_boat.getMaxSpeed(true);
        m_throttleControl = top > 0.0f ? std::min(30.0f / top, 1.0f) : 1.0f;
    }
    // Swipes only make sense side by side. Leaving this window also holds the timer of a running
    // swipe, which goes on when the boats are level again.
    if (!(ahead > -1.0f && ahead < 6.0f)) return;

    if (m_swipeTimer > 0.0f) {
        m_swipeTimer -= dt;
        if (m_swipeTimer >= 0.0f) m_yawControl = m_swipeDirection;
        // A timer that lands on 0 ends the swipe too; waiting for it to go
        // below 0 would leave such a swipe running unfinished for ever.
        if (m_swipeTimer <= 0.0f) {
            // Counting by 2 gives 2, 4, 6, so the third finished swipe is the first to pass 4.
            // chooseTarget leaves the count alone.
            m_swipeCount += 2;
            m_swipeTimer = 0.0f;
            if (m_swipeCount > 4) chooseTarget();
        }
        return;
    }
    const KyVector3 targetPosition = targetBoat->getModelTransform().getTranslation();
    const KyVector3 offset = targetPosition - position;
    if (m_clock > m_nextSwipeTime && dot(offset, offset) < kSwipeRange * kSwipeRange) {
        m_swipeTimer = kSwipeTime;
        m_nextSwipeTime = m_clock + kSwipeInterval;
        KyVector3 velocity = getLinearVelocity();
        velocity.z = 0.0f;
        // Standing still, the bow stands in for the direction of travel.
        if (!(velocity.x * velocity.x + velocity.y * velocity.y > 0.0f)) velocity = forward;
        const KyVector3 right = flatDirection(KyVector3(), KyVector3(velocity.y, -velocity.x, 0.0f));
        // Same sign as the yaw control: 1 steers right, towards a target on the right of the
        // travel direction. It is fixed here for the whole swipe.
        m_swipeDirection = dot(flatDirection(position, targetPosition), right) >= 0.0f ? 1.0f : -1.0f;
    }
}
