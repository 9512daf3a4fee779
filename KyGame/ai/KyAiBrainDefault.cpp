/*
 * Rebuilds the candidate list from the tuning, the clock and the driver's plan on every call, and
 * leaves the creation of behaviours to the base class. The time of the last brake proposal lives
 * in lastThrottleDownTime, which the AI instance may set at init.
 */
#include "KyAiBrainDefault.h"

#include "KyAiBehaviorBrakeForCorner.h"
#include "KyAiBehaviorFactory.h"
#include "KyAiBehaviorMaintainMaxLead.h"
#include "KyAiDriver.h"
#include "KyAiInstance.h"
#include "KyAiTuningVariables.h"
#include "KySys.h"

namespace {
double now() {
    const KySys* sys = KySys::instance();
    return sys ? sys->getTime() : 0.0;
}
}  // namespace

int32_t KyAiBrainDefault::decide(uint32_t flags) {
    m_candidates.clear();
    KyAiBehaviorFactory* factory = KyAiBehaviorFactory::instance();
    if (!m_instance || !m_instance->tuning || !factory) return 0;
    const KyAiTuningVariables& t = *m_instance->tuning;
    if (flags & 1u) {
        const double time = now();
        if (t.skill > 0 && time > lastThrottleDownTime + double(t.throttleDownFrequency) && m_instance->driver &&
            m_instance->driver->getPlan().getBendinessAhead(3.0f) > t.throttleDownBendiness) {
            m_candidates.push_back(factory->find(KyAiBehaviorBrakeForCorner::kName));
            // Stamped on the proposal, not on activation, so a candidate that is not chosen still
            // uses up the period: proposed at 100 s with a frequency of 20, the next can come
            // after 120 s.
            lastThrottleDownTime = time;
        }
    }
    if (flags & 2u) {
        if (m_instance->progress > 10.0f && t.maximumLead > KyAiBehavior::kEpsilon &&
            m_instance->getLead() > t.maximumLead)
            m_candidates.push_back(factory->find(KyAiBehaviorMaintainMaxLead::kName));
    }
    return int32_t(m_candidates.size());
}
