/*
 * Filters the ray's candidates; the null test comes first, guarding the later reads.
 */
#include "KyAiRayTestResult.h"

#include "KyRigidBody.h"

bool KyAiRayTestResult::needsCollision(KyRigidBody* body) {
    return body && body != m_ignore && (body->getCollisionGroup() & m_groupMask) != 0 &&
           (body->extendedFlags & m_excluded) == 0;
}
