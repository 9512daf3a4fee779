/*
 * Raises two handling modifiers of the boat for the run and decides at each update whether to
 * close the throttle. A false for a straight course only skips that tick: the timer runs on, and a
 * later bend can still cause braking.
 */
#include "KyAiBehaviorBrakeForCorner.h"

#include "KyAiDriver.h"
#include "KyAiInstance.h"
#include "KyAiTuningVariables.h"
#include "KyBoatEntity.h"
#include "KyRigidBody.h"

#include <algorithm>

void KyAiBehaviorBrakeForCorner::start() {
    KyAiBehavior::start();
    m_timeLeft = 3.0f;
    // Cleared before the early return, so a start without a boat leaves the stop nothing to
    // restore.
    m_saved.clear();
    if (!m_instance || !m_instance->boat) return;
    KyBoatEntity& boat = *m_instance->boat;
    m_saved = {boat.tractionModifier, boat.powerSlideModifier};
    // Because of the cap, 0.9 rises only to 1.0; taking 0.25 off again would not give 0.9, hence
    // the saved values.
    boat.tractionModifier = std::min(boat.tractionModifier + 0.25f, 1.0f);
    boat.powerSlideModifier = std::min(boat.powerSlideModifier + 0.25f, 1.0f);
}

bool KyAiBehaviorBrakeForCorner::update(float dt) {
    if (!KyAiBehavior::update(dt)) return false;
    if (m_pendingStart) return true;
    if (!m_instance || !m_instance->driver || !m_instance->boat) return false;
    const float bendiness = m_instance->driver->getPlan().getBendinessAhead(3.0f);
    const float threshold = m_instance->tuning ? m_instance->tuning->throttleDownBendiness : 1.0f;
    if (bendiness < 0.9f * threshold) return false;
    KyBoatEntity& boat = *m_instance->boat;
    const float speed = float(boat.getBody().getLinearVelocity().length());
    if (speed > 0.9f * boat.getMaxSpeed(false)) m_instance->driver->setThrottleOverride(0.0f);
    return true;
}

void KyAiBehaviorBrakeForCorner::stop() {
    KyAiBehavior::stop();
    // Two values mean that a start got as far as saving; clearing them afterwards keeps a second
    // stop from writing again.
    if (m_saved.size() == 2 && m_instance && m_instance->boat) {
        m_instance->boat->tractionModifier = m_saved[0];
        m_instance->boat->powerSlideModifier = m_saved[1];
    }
    m_saved.clear();
}
