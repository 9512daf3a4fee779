#pragma once
// The occlusion ray of lights at infinity (the sun's corona and its lens
// flare): every body not flagged "Not Corona" is tested, whatever its
// collision group, and hits pass the glow hit filter.
#include "KyDynamicsRayTest.h"

class KyLensFlareRayTestResult final : public KyDynamicsRayTest::KyClosestResult {
public:
    bool needsCollision(KyRigidBody* body) override;
    bool addResult(KyRigidBody* body, float fraction, int triangleIndex, const KyVector3& worldNormal) override;

    // True when something blocks the segment (the world is idle).
    static bool isOccluded(const KyVector3& from, const KyVector3& to);
};
