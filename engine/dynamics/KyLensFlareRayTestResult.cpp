/*
 * Decides whether a segment is blocked by running one ray test that drops null or flagged bodies
 * early and lets the corona filter judge each reported hit.
 */
#include "KyLensFlareRayTestResult.h"

#include "KyCoronaHitFilter.h"
#include "KyRigidBody.h"

bool KyLensFlareRayTestResult::needsCollision(KyRigidBody* body) {
    return body && !(body->extendedFlags & kKyBodyNotCorona);
}

bool KyLensFlareRayTestResult::addResult(KyRigidBody* body, float fraction, int triangleIndex,
                                         const KyVector3& worldNormal) {
    // A rejected hit must not reach the base class, or it would be recorded and count as
    // occluding.
    if (!KyCoronaHitFilter::blocks(body, triangleIndex)) return false;
    return KyClosestResult::addResult(body, fraction, triangleIndex, worldNormal);
}

bool KyLensFlareRayTestResult::isOccluded(const KyVector3& from, const KyVector3& to) {
    KyLensFlareRayTestResult result;
    KyDynamicsRayTest::test(from, to, result, 0);
    return result.body != nullptr;
}
