#pragma once
// The impulse along a contact normal that would stop two bodies approaching
// each other at a point, without restitution. Reads only the two bodies.
#include "KyVector3.h"

class btRigidBody;

// `point` in world space, `normal` a world unit vector pointing from B to A.
// 0 when either body has no contact response, or the bodies separate or rest
// along the normal.
float computeContactImpulse(const btRigidBody& bodyA, const btRigidBody& bodyB, const KyVector3& point,
                            const KyVector3& normal);
