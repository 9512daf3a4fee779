#pragma once
// The water and tether forces of a small floating body (a loose prop, a
// slalom buoy): buoyancy, drag and lift of one sphere ("Fluids Radius",
// off at 0) and springs that hold it where it was shown ("Linear Anchor"
// across the water only, "Angular Anchor" at its orientation). The owner
// registers the properties, stores the anchor when it shows the body and
// calls apply once per physics sub-step on the physics worker.
#include "KyQuaternion.h"
#include "KyVector3.h"

struct KyMatrix;
class KyProperties;
class btRigidBody;
struct KyFluidsSphere;

class KyBuoyForces {
public:
    // The nine tuning properties, from "Fluids Radius" to "Anchor Damping Coeff".
    void addProperties(KyProperties& properties);
    // True when any force is on (the owner then needs a step callback).
    bool isActive() const { return fluidsRadius > 0.0f || linearAnchor || angularAnchor; }
    // The anchor: the position and the rotation of `world`.
    void setAnchor(const KyMatrix& world);

    // Physics worker: every force that is on, on `body` of mass `mass` whose
    // centre of mass sits at `centerOfMass` in the owner's frame. `sphere`,
    // when given, receives the water found at the sphere (left alone
    // without a radius).
    void apply(btRigidBody& body, float mass, const KyVector3& centerOfMass, KyFluidsSphere* sphere = nullptr) const;
    // The sphere's force at its centre; the water outputs in `sphere`.
    void applyWater(btRigidBody& body, float mass, const KyVector3& centerOfMass, KyFluidsSphere& sphere) const;
    // Spring and damping towards the anchor in X and Y; never in Z.
    void applyLinearAnchor(btRigidBody& body, float mass, const KyVector3& centerOfMass) const;
    // Spring and damping towards the anchor rotation, scaled by the inertia.
    void applyAngularAnchor(btRigidBody& body) const;

    float fluidsRadius = 0.0f;
    float fluidsDensity = 0.5f;
    float fluidsDragCoeff = 0.47f;
    float fluidsLiftCoeff = 0.2f;
    KyVector3 hydrodynamicCenter;
    bool linearAnchor = false;
    bool angularAnchor = false;
    float anchorSpringCoeff = 1.0f;
    float anchorDampingCoeff = 1.0f;

    KyVector3 anchorPosition;
    KyQuaternion anchorOrientation;
};
