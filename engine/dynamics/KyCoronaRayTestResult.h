#pragma once
// The occlusion ray of coronas and lens flares: the nearest hit among the
// bodies that may block a glow. Bodies flagged "Not Corona" and bodies whose
// collision group shares no bit with the occluder mask let the ray pass; on
// collision meshes only triangles whose material has the corona-collision
// flag block it.
#include "KyDynamicsRayTest.h"

class KyCoronaRayTestResult final : public KyDynamicsRayTest::KyClosestResult {
public:
    explicit KyCoronaRayTestResult(uint32_t occluderMask) : m_mask(occluderMask) {}
    bool needsCollision(KyRigidBody* body) override;
    bool addResult(KyRigidBody* body, float fraction, int triangleIndex, const KyVector3& worldNormal) override;

    // True when something blocks the segment (the world is idle).
    static bool isOccluded(const KyVector3& from, const KyVector3& to, uint32_t occluderMask);

private:
    uint32_t m_mask;
};
