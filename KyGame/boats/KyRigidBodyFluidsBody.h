#pragma once
// A physics rigid body as the fluids forces read it: the boats hand their
// hull's body to the fluids object through this. Not owning; the body must
// outlive the adapter's use.
#include "KyFluidsBodyIF.h"

class btRigidBody;

class KyRigidBodyFluidsBody final : public KyFluidsBodyIF {
public:
    explicit KyRigidBodyFluidsBody(const btRigidBody& body) : m_body(body) {}

    KyMatrix getWorldTransform() const override;
    KyVector3 getLinearVelocity() const override;
    KyVector3 getAngularVelocity() const override;
    float getInverseMass() const override;
    KyVector3 getGravity() const override;

private:
    const btRigidBody& m_body;
};
