#pragma once
// The avoidance ray of an AI boat: the nearest hit among the bodies whose
// collision group shares a bit with the mask and whose flags have none of
// the excluded bits, the boat's own body left out.
#include "KyDynamicsRayTest.h"

class KyAiRayTestResult final : public KyDynamicsRayTest::KyClosestResult {
public:
    KyAiRayTestResult(const KyRigidBody* ignore, uint16_t groupMask, uint32_t excludedFlags)
        : m_ignore(ignore), m_groupMask(groupMask), m_excluded(excludedFlags) {}
    bool needsCollision(KyRigidBody* body) override;

private:
    const KyRigidBody* m_ignore;
    uint16_t m_groupMask;
    uint32_t m_excluded;
};
