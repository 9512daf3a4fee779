#pragma once
// What the fluids forces read of a rigid body. The physics service lies above
// the water, so the game adapts its bodies to this; tests use fakes. Read on
// the thread that steps the physics world, inside its step.
#include "KyMatrix.h"
#include "KyVector3.h"

class KyFluidsBodyIF {
public:
    virtual ~KyFluidsBodyIF() = default;
    // Rows X, Y, Z the body's axes, translation its origin (row vectors).
    virtual KyMatrix getWorldTransform() const = 0;
    virtual KyVector3 getLinearVelocity() const = 0;
    virtual KyVector3 getAngularVelocity() const = 0;
    // 0 for static and kinematic bodies.
    virtual float getInverseMass() const = 0;
    // The body's own gravity vector (m/s²).
    virtual KyVector3 getGravity() const = 0;
};
