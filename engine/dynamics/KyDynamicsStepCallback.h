#pragma once
// Receives the physics step as the world consumes it. Both hooks run on the
// physics thread, inside KyDynamicsWorld::stepSimulation.

class KyDynamicsStepCallback {
public:
    virtual ~KyDynamicsStepCallback() = default;
    // A piece of real time consumed by the step, in seconds. Over one frame
    // the pieces add up to the frame step while no sub-step is dropped.
    // `subStep` is true when a fixed sub-step follows this piece.
    virtual void onDynamicsAdvance(float dt, bool subStep) {
        (void)dt;
        (void)subStep;
    }
    // Once before every fixed sub-step, after gravity is applied: forces
    // applied here act for exactly that sub-step.
    virtual void onDynamicsStep(float fixedStep) { (void)fixedStep; }
};
