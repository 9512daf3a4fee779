#pragma once
// A small floating object's water force, the object taken as one sphere: the
// owner fills the inputs once per physics update, calls
// computeSphereFluidForce and applies `force` to its body at `center`.
#include "KyVector3.h"

class KyFluidsBodyIF;

struct KyFluidsSphere {
    // --- inputs
    const KyFluidsBodyIF* body = nullptr;  // its linear velocity and gravity z are read
    KyVector3 center;                      // world position of the centre
    float mass = 0.0f;
    float radius = 0.0f;
    float density = 1.0f;  // relative to water
    float dragCoeff = 0.0f;
    float liftCoeff = 0.0f;
    // --- outputs
    KyVector3 force;
    KyVector3 waterVelocity;  // flow x, y; rate of height change in z
    float waterHeight = 0.0f; // the no-water height where there is none
    bool inWater = false;     // the sphere reaches below the water height
};

// Fills the outputs from the water at the centre: buoyancy of the submerged
// fraction (bottom to water height over the diameter, at most 1), drag along
// the velocity relative to the water and lift from its horizontal part. Out
// of the water (the bottom at or above the height, or no water) the force is
// zero. Without a body, or with a radius, mass or density that is not
// positive, the sphere feels no force but still reports the water.
void computeSphereFluidForce(KyFluidsSphere& sphere);
