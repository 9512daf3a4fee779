#pragma once
// The particle record of the geometry patterns: a pool particle that draws
// as a small model, turned by its own Euler angles.
#include "KyPfxParticle.h"

struct KyPfxGeomParticle : KyPfxParticle {
    KyVector3 rotation;         // Euler angles, radians
    KyVector3 angularVelocity;  // radians per second, added to the rotation each tick
};
