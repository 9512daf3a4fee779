#pragma once
// One point of a trail: a pool particle that also remembers the emitter's
// X axis from the last tick it was the newest point (the 3D ribbon spans
// along it) and the strip's texture coordinate there.
#include "KyPfxParticle.h"
#include "KyVector4.h"

struct KyPfxTrailParticle : KyPfxParticle {
    KyVector4 ribbonAxis;  // x, y, z; w unused
    float texCoord = 0.0f;
};
