#pragma once
// The pool record of one particle. Patterns extend it with fields of their
// own (their particle size must fit the particle slot). A particle sits in
// its pattern instance's list, newest first.
#include "KyListElement.h"
#include "KyVector3.h"
#include "KyVector4.h"

struct KyPfxParticle : KyListElement<KyPfxParticle> {
    KyVector3 position;
    KyVector3 velocity;  // units per second
    // Red, green, blue, alpha, 1 = full; multiplied by the system instance's
    // colour when drawn. A negative alpha kills the particle.
    KyVector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float scale = 1.0f;     // size factor; negative kills the particle
    float age = 0.0f;       // seconds since birth
    float lifespan = 0.0f;  // seconds; the particle dies once its age exceeds this

    bool isDead() const { return age > lifespan || color.w < 0.0f || scale < 0.0f; }
};
