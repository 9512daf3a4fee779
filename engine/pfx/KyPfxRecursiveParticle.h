#pragma once
// A particle that carries a whole effect: besides its own rotation (as a
// geometry particle has) it owns a running system instance of the recursive
// pattern's "Child Pfx", placed at the particle each tick. Null when that
// effect could not be made; the particle then moves and ages unseen.
#include "KyPfxGeomParticle.h"

class KyPfxSystemInstance;

struct KyPfxRecursiveParticle : KyPfxGeomParticle {
    KyPfxSystemInstance* child = nullptr;  // owned; released when the particle dies
};
