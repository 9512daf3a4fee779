/*
 * Decides which bodies the ray may hit, testing for null before it reads group or flags.
 */
#include "KyWallPenetrationRayTestResult.h"

#include "KyRigidBody.h"

bool KyWallPenetrationRayTestResult::needsCollision(KyRigidBody* body) {
    return body && (body->getCollisionGroup() & kKyCollisionStaticProp) && body->hasContactResponse() &&
           !(body->extendedFlags & kPassThroughFlag);
}
