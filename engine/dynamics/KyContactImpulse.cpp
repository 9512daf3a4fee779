/*
 * Divides the bodies' approach speed at the contact point by how readily they yield there along
 * the normal, spin included.
 */
#include "KyContactImpulse.h"

#include <btBulletDynamicsCommon.h>

float computeContactImpulse(const btRigidBody& a, const btRigidBody& b, const KyVector3& point,
                            const KyVector3& normal) {
    if ((a.getCollisionFlags() | b.getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return 0.0f;
    const btVector3 p(point.x, point.y, point.z), n(normal.x, normal.y, normal.z);
    const btVector3 rA = p - a.getCenterOfMassPosition();
    const btVector3 rB = p - b.getCenterOfMassPosition();
    const btVector3 vA = a.getLinearVelocity() + a.getAngularVelocity().cross(rA);
    const btVector3 vB = b.getLinearVelocity() + b.getAngularVelocity().cross(rB);
    // Negative means approaching. With normal (0, 0, 1), A falling at 3 onto a resting static B
    // gives -3; a central hit with inverse mass 0.5 then yields 3 / 0.5 = 6.
    const btScalar vn = (vA - vB).dot(n);
    if (vn >= 0) return 0.0f;
    // Zero when the normal passes through the centre of mass.
    const btScalar angularA = n.dot((a.getInvInertiaTensorWorld() * rA.cross(n)).cross(rA));
    const btScalar angularB = n.dot((b.getInvInertiaTensorWorld() * rB.cross(n)).cross(rB));
    const btScalar denominator = a.getInvMass() + b.getInvMass() + angularA + angularB;
    // Two immovable bodies: nothing can stop them, so no impulse is asked.
    return denominator > 0 ? float(-vn / denominator) : 0.0f;
}
