#pragma once
// The ray of a local player's boat that moved far in one step: the nearest
// static-world body with contact response that the boats may not pass
// (extended flag 1 lets the ray through).
#include "KyDynamicsRayTest.h"

class KyWallPenetrationRayTestResult final : public KyDynamicsRayTest::KyClosestResult {
public:
    static constexpr uint32_t kPassThroughFlag = 1;
    bool needsCollision(KyRigidBody* body) override;
};
