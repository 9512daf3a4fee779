/*
 * Runs the phases that behaviours share on two countdowns, first the reaction delay and then the
 * time left. Derived classes call these versions first and add their own work after them.
 */
#include "KyAiBehavior.h"

#include "KyAiInstance.h"
#include "KyAiTuningVariables.h"
#include "KyRand.h"

void KyAiBehavior::setInstance(KyAiInstance* instance) {
    m_instance = instance;
    m_finished = m_stopped = false;
    m_timeLeft = 0.0f;
    const float reaction = instance && instance->tuning ? instance->tuning->reactionTime : 0.0f;
    // A reaction time of 0.4 s gives a delay from 0.3 s up to 0.4 s.
    m_reactionDelay = 0.75f * reaction + KyRand::global().rand() * 0.25f * reaction;
}

void KyAiBehavior::start() {
    m_finished = m_stopped = false;
    m_timeLeft = 0.0f;
}

bool KyAiBehavior::update(float dt) {
    if (m_pendingStart) {
        m_reactionDelay -= dt;
        if (m_reactionDelay > 0.0f) return true;
        m_reactionDelay = 0.0f;
        m_pendingStart = false;
        // The tick that ends the delay is not taken off the time that start sets.
        start();
        return true;
    }
    if (m_timeLeft > 0.0f) {
        m_timeLeft -= dt;
        if (m_timeLeft <= kEpsilon) {
            m_timeLeft = 0.0f;
            m_finished = true;
            return false;
        }
    }
    return !m_finished;
}

void KyAiBehavior::stop() {
    m_finished = m_stopped = true;
    m_reactionDelay = m_timeLeft = 0.0f;
}
