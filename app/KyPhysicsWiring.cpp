/*
 * Hands KyWaterStepWait two functions through which it can ask about and sync the physics step.
 */
#include "KyPhysicsWiring.h"

#include "KyDynamics.h"
#include "KyWaterStepWait.h"

namespace {
bool isStepPending() {
    KyDynamics* dynamics = KyDynamics::instance();
    // Without a physics service this reports false, matching syncStep, which then does nothing.
    return dynamics && dynamics->isStepPending();
}
void syncStep() {
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->sync();
}
}  // namespace

void installPhysicsWiring() {
    KyWaterStepWait& wait = KyWaterStepWait::current();
    wait.isStepPending = &isStepPending;
    wait.sync = &syncStep;
}

void removePhysicsWiring() { KyWaterStepWait::current() = KyWaterStepWait(); }
