/*
 * Asks the physics service anew on each call and caches nothing.
 */
#include "KyDynamicsFluidsGravity.h"

#include "KyDynamics.h"

KyVector3 KyDynamicsFluidsGravity::getGravity() const {
    const KyDynamics* dynamics = KyDynamics::instance();
    return dynamics ? dynamics->getGravity() : KyVector3();
}
