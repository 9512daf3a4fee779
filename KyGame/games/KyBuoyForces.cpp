/*
 * Turns the tuning values and a stored anchor into forces and torques on a Bullet body. apply runs
 * the parts that are switched on: water on a sphere, then the linear spring, then the angular one.
 * Each works from the body's current transform and adds to its accumulated forces, so apply has to
 * be called again for every physics step. Bullet places a body's origin at its centre of mass
 * while the settings use the owner's frame, so the offset between the two is converted throughout.
 * setAnchor must come before apply when either anchor is on.
 */
#include "KyBuoyForces.h"

#include "KyBasicProperty.h"
#include "KyFluidsSphere.h"
#include "KyMatrix.h"
#include "KyProperties.h"
#include "KyRigidBodyFluidsBody.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace {
btVector3 bt(const KyVector3& v) { return btVector3(v.x, v.y, v.z); }
KyVector3 ky(const btVector3& v) { return KyVector3(float(v.x()), float(v.y()), float(v.z())); }

// Rows X, Y, Z of the body's rotation.
KyMatrix bodyRotation(const btRigidBody& body) {
    // Bullet keeps the rotated axes in columns and KyMatrix in rows, hence the swapped indices.
    // After a quarter turn about Z, Bullet's first column (0, 1, 0) becomes row 0.
    const btMatrix3x3& b = body.getWorldTransform().getBasis();
    KyMatrix m = KyMatrix::kIdentity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = float(b[c][r]);
    return m;
}

bool finite(const KyVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void KyBuoyForces::addProperties(KyProperties& p) {
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Fluids Radius", fluidsRadius);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Fluids Density", fluidsDensity);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Fluids Drag Coeff", fluidsDragCoeff);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Fluids Lift Coeff", fluidsLiftCoeff);
    kyAddBasicProperty<KyVector3, KyProperty::kVector3>(p, "Hydrodynamic Center", hydrodynamicCenter);
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "Linear Anchor", linearAnchor);
    kyAddBasicProperty<bool, KyProperty::kBool>(p, "Angular Anchor", angularAnchor);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Anchor Spring Coeff", anchorSpringCoeff);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Anchor Damping Coeff", anchorDampingCoeff);
}

// The matrix is that of the owner's frame, not of the centre of mass; applyLinearAnchor converts
// the body's position to match.
void KyBuoyForces::setAnchor(const KyMatrix& world) {
    anchorPosition = world.getTranslation();
    anchorOrientation = KyQuaternion::fromRotationMatrix(world);
}

void KyBuoyForces::apply(btRigidBody& body, float mass, const KyVector3& centerOfMass, KyFluidsSphere* sphere) const {
    if (fluidsRadius > 0.0f) {
        // applyWater always writes its results to a sphere, so a temporary takes them when the
        // caller wants none.
        KyFluidsSphere local;
        applyWater(body, mass, centerOfMass, sphere ? *sphere : local);
    }
    if (linearAnchor) applyLinearAnchor(body, mass, centerOfMass);
    if (angularAnchor) applyAngularAnchor(body);
}

void KyBuoyForces::applyWater(btRigidBody& body, float mass, const KyVector3& centerOfMass,
                              KyFluidsSphere& sphere) const {
    const KyMatrix rotation = bodyRotation(body);
    const btVector3& origin = body.getWorldTransform().getOrigin();
    // With the hydrodynamic centre at z 0.2 and the centre of mass at z -0.1, an upright body gets
    // its sphere 0.3 above its origin.
    const KyVector3 centre = rotation.transformDirection(hydrodynamicCenter - centerOfMass) + ky(origin);
    const KyRigidBodyFluidsBody fluidsBody(body);
    sphere.body = &fluidsBody;
    sphere.center = centre;
    sphere.mass = mass;
    sphere.radius = fluidsRadius;
    sphere.density = fluidsDensity;
    sphere.dragCoeff = fluidsDragCoeff;
    sphere.liftCoeff = fluidsLiftCoeff;
    computeSphereFluidForce(sphere);
    // fluidsBody lives only in this call, so the caller's sphere must not keep a pointer to it.
    sphere.body = nullptr;
    // Applied at an offset from the centre of mass, the force also turns the body. A NaN let
    // through would spread into its velocity and position.
    if (finite(sphere.force)) body.applyForce(bt(sphere.force), bt(centre) - origin);
}

void KyBuoyForces::applyLinearAnchor(btRigidBody& body, float mass, const KyVector3& centerOfMass) const {
    const KyMatrix rotation = bodyRotation(body);
    const KyVector3 p = ky(body.getWorldTransform().getOrigin()) - rotation.transformDirection(centerOfMass);
    const btVector3& v = body.getLinearVelocity();
    const KyVector3 toAnchor = anchorPosition - p;
    // Multiplying by the mass makes the coefficients act as accelerations, equal for light and
    // heavy bodies. With both at 1, a mass of 2, an offset of 3 and a speed of 0.5 towards the
    // anchor give 2 * (3 - 0.5) = 5.
    const float fx = mass * (anchorSpringCoeff * toAnchor.x - anchorDampingCoeff * float(v.x()));
    const float fy = mass * (anchorSpringCoeff * toAnchor.y - anchorDampingCoeff * float(v.y()));
    if (std::isfinite(fx) && std::isfinite(fy)) body.applyCentralForce(btVector3(fx, fy, 0.0f));
}

void KyBuoyForces::applyAngularAnchor(btRigidBody& body) const {
    const KyMatrix rotation = bodyRotation(body);
    const KyQuaternion c = KyQuaternion::fromRotationMatrix(rotation);
    const float n2 = c.dot(c);
    // Inverse of the current orientation: the conjugate divided by the squared length, with zero
    // in place of a division by zero.
    const KyQuaternion i = n2 > 0.0f ? KyQuaternion(-c.x, -c.y, -c.z, c.w) * (1.0f / n2) : KyQuaternion(0, 0, 0, 0);
    const KyQuaternion& a = anchorOrientation;
    // Quaternion product of the anchor orientation and that inverse, which is the turn between the
    // two.
    const KyQuaternion r(a.w * i.x + a.x * i.w + a.y * i.z - a.z * i.y, a.w * i.y - a.x * i.z + a.y * i.w + a.z * i.x,
                         a.w * i.z + a.x * i.y - a.y * i.x + a.z * i.w, a.w * i.w - a.x * i.x - a.y * i.y - a.z * i.z);
    KyVector3 axis;
    float angle = 0.0f;
    r.toAxisAngle(axis, angle);
    // The negated angle makes the spring pull back towards the anchor. The result is taken to
    // world axes because Bullet's angular velocity is in them.
    const KyVector3 e = rotation.transformDirection(axis * -angle);
    const btVector3& w = body.getAngularVelocity();
    const btVector3 alpha(anchorSpringCoeff * e.x - anchorDampingCoeff * float(w.x()),
                          anchorSpringCoeff * e.y - anchorDampingCoeff * float(w.y()),
                          anchorSpringCoeff * e.z - anchorDampingCoeff * float(w.z()));
    // alpha is an angular acceleration, and torque is inertia times alpha. Bullet supplies the
    // inverse inertia, so it is inverted back. One locked axis, as in a diagonal of 10, 10, 0,
    // already makes the determinant 0 and skips the torque on all three.
    const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
    // A body with a zero inverse inertia (infinite inertia) cannot be turned.
    if (std::fabs(float(invInertia.determinant())) < 1e-20f) return;
    const btVector3 torque = invInertia.inverse() * alpha;
    if (std::isfinite(torque.x()) && std::isfinite(torque.y()) && std::isfinite(torque.z())) body.applyTorque(torque);
}
