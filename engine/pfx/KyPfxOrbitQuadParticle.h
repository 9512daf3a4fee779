#pragma once
// A quad particle that circles its ring's centre.
#include "KyPfxQuadParticle.h"

struct KyPfxOrbitQuadParticle : KyPfxQuadParticle {
    float orbitAngle = 0.0f;  // radians along the ring
};
