/*
 * Filters an occlusion ray in two stages: needsCollision drops whole bodies by flag and group,
 * then addResult drops single hits before the base class can record them. isOccluded needs no
 * distance, only whether some body was recorded.
 */
#include "KyCoronaRayTestResult.h"

#include "KyCoronaHitFilter.h"
#include "KyRigidBody.h"

bool KyCoronaRayTestResult::needsCollision(KyRigidBody* body) {
    return body && !(body->extendedFlags & kKyBodyNotCorona) && (body->getCollisionGroup() & m_mask) != 0;
}

bool KyCoronaRayTestResult::addResult(KyRigidBody* body, float fraction, int triangleIndex,
                                      const KyVector3& worldNormal) {
    if (!KyCoronaHitFilter::blocks(body, triangleIndex)) return false;
    return KyClosestResult::addResult(body, fraction, triangleIndex, worldNormal);
}

bool KyCoronaRayTestResult::isOccluded(const KyVector3& from, const KyVector3& to, uint32_t occluderMask) {
    KyCoronaRayTestResult result(occluderMask);
    KyDynamicsRayTest::test(from, to, result, 0);
    return result.body != nullptr;
}
