/*
 * Sets the driver's throttle override anew at each update while the lead is large enough.
 */
#include "KyAiBehaviorMaintainMaxLead.h"

#include "KyAiDriver.h"
#include "KyAiInstance.h"
#include "KyAiTuningVariables.h"

float KyAiBehaviorMaintainMaxLead::throttleForProgress(float p) {
    // The factor 0.05 spreads the last 20 percent over 0 to 1: progress 90 gives c = 0.5 and a
    // throttle of 0.3.
    const float c = p <= 80.0f ? 0.0f : p >= 100.0f ? 1.0f : (p - 80.0f) * 0.05f;
    return 0.1f + 0.4f * c;
}

void KyAiBehaviorMaintainMaxLead::start() {
    KyAiBehavior::start();
    m_timeLeft = 3.0f;
}

bool KyAiBehaviorMaintainMaxLead::update(float dt) {
    if (!KyAiBehavior::update(dt)) return false;
    if (m_pendingStart) return true;
    if (!m_instance || !m_instance->driver) return false;
    const float maxLead = m_instance->tuning ? m_instance->tuning->maximumLead : 0.0f;
    // Without tuning the limit is 0.
    if (m_instance->getLead() < 0.8f * maxLead) return false;
    m_instance->driver->setThrottleOverride(throttleForProgress(m_instance->progress));
    return true;
}
