#pragma once
// The particle record of the quad patterns: a pool particle with the extras
// the quad renderer draws from. Written by the quad emitters and the tick
// processes, read by the renderer.
#include "KyPfxParticle.h"

struct KyPfxQuadParticle : KyPfxParticle {
    float rotation = 0.0f;             // radians about the view axis
    float angularVelocity = 0.0f;      // radians per second
    float worldScaleZ = 1.0f;          // factor on the world-Z part of the corner offsets; negative kills
    float directionalStretch = 0.0f;   // stretch along the screen-space velocity
    float tileOffsetU = 0.0f;
    float tileOffsetV = 0.0f;

    bool isDead() const { return lifespan - age < 0.0f || color.w < 0.0f || scale < 0.0f || worldScaleZ < 0.0f; }
};
