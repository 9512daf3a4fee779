#pragma once
// One new contact between two rigid bodies, as handed to contact callbacks
// on the physics thread during the step. Lives only for the dispatch.
#include "KyVector3.h"

#include <cstdint>

class KyRigidBody;
class btCollisionShape;

struct KyContactInfo {
    // The two bodies in the physics library's order.
    KyRigidBody* body0 = nullptr;
    KyRigidBody* body1 = nullptr;
    // For a body's own callback: the body on the other side and the (child)
    // shape of the callback's own body that touches. Null for global callbacks.
    KyRigidBody* other = nullptr;
    const btCollisionShape* myShape = nullptr;
    // World position: midpoint of the two bodies' contact points.
    KyVector3 position;
    // Unit normal. Global callbacks and body0's callback see it pointing from
    // body1 towards body0; body1's callback sees it negated. So a body's own
    // callback always sees it pointing from the other body towards its own.
    KyVector3 normal;
    uint8_t surface0 = 0;
    uint8_t surface1 = 0;
    // Combined friction, initially friction(surface0) x friction(surface1).
    // Callbacks may change it; the final value is the contact's friction.
    float friction = 0.0f;
};
