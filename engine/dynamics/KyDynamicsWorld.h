#pragma once
// The physics library's discrete world with the program's fixed-step scheme:
// real time accumulates in the world's local time, and each frame runs the
// whole fixed sub-steps that fit (at most maxSubSteps; the time of any
// further ones is dropped, not carried over). Around every sub-step the step
// callback hears the time consumed and gets its chance to apply forces.
// Motion states are not synchronised inside the step: KyDynamics does that on
// the main thread in "DynamicsSync".
#include <btBulletDynamicsCommon.h>

class KyDynamicsStepCallback;

class KyDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    KyDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                    btCollisionConfiguration* configuration);

    // Runs on the physics thread (or the caller's, in tests and tools).
    // Answers the number of sub-steps that were due, including dropped ones.
    int stepSimulation(btScalar dt, int maxSubSteps, btScalar fixedStep) override;
    btVector3 getGravity() const override { return btDiscreteDynamicsWorld::getGravity(); }

    // Not owned; null means no callback.
    void setStepCallback(KyDynamicsStepCallback* callback) { m_stepCallback = callback; }
    KyDynamicsStepCallback* getStepCallback() const { return m_stepCallback; }
    // Time since the last sub-step boundary, in seconds.
    float getLocalTime() const { return m_localTime; }

protected:
    // The library predicts contacts only for bodies of convex shape. This
    // adds them for every pair of moving bodies near each other in which one
    // has another shape (a compound) and a motion threshold for continuous
    // collision, once their closing motion in the sub-step passes it: the
    // closest points of the two bodies' convex parts become a contact ahead
    // of the touch, so the solver ends the approach at the surface instead of
    // a sub-step's travel inside, where the slow penetration recovery would
    // take many sub-steps to push it out again. Such contacts live for one
    // sub-step, never reach the contact-added hook and are gone when the
    // step returns.
    void createPredictiveContacts(btScalar timeStep) override;

private:
    KyDynamicsStepCallback* m_stepCallback = nullptr;
};
