#pragma once
// Told by KyDynamics after a body has joined or left the world. Main thread.
class KyRigidBody;

class KyRigidBodyListener {
public:
    virtual ~KyRigidBodyListener() = default;
    virtual void onRigidBodyAdded(KyRigidBody* body) = 0;
    virtual void onRigidBodyRemoved(KyRigidBody* body) = 0;
};
