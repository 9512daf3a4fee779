#include "KyDynamicsWorld.h"

#include "KyDynamicsStepCallback.h"

#include <LinearMath/btQuickprof.h>

#include <algorithm>

KyDynamicsWorld::KyDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                 btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    m_localTime = 0;
}

int KyDynamicsWorld::stepSimulation(btScalar dt, int maxSubSteps, btScalar fixedStep) {
    BT_PROFILE("stepSimulation");
    const btScalar old = m_localTime;
    m_localTime = old + dt;
    // The library's motion-state interpolation reads the fixed step: without
    // it bodies would be extrapolated from their last sub-step instead.
    m_fixedTimeStep = fixedStep;

    int n = 0;
    if (fixedStep > 0 && m_localTime > fixedStep) {  // strictly: an exact fixed step waits for the next frame
        n = int(m_localTime / fixedStep);
        m_localTime -= btScalar(n) * fixedStep;
    }

    if (btIDebugDraw* drawer = getDebugDrawer())
        gDisableDeactivation = (drawer->getDebugMode() & btIDebugDraw::DBG_NoDeactivation) != 0;

    if (n > 0) {
        saveKinematicState(fixedStep);
        const int run = std::min(n, maxSubSteps);
        for (int i = 0; i < run; ++i) {
            applyGravity();
            if (m_stepCallback) {
                m_stepCallback->onDynamicsAdvance(i == 0 ? fixedStep - old : fixedStep, true);
                m_stepCallback->onDynamicsStep(fixedStep);
            }
            internalSingleStepSimulation(fixedStep);
            clearForces();
        }
    }
    if (m_stepCallback) m_stepCallback->onDynamicsAdvance(n > 0 ? m_localTime : dt, false);
    return n;
}
