#pragma once
// One flying piece of a broken model: a top-level node of its scene, or the
// whole scene when it has no nodes. Piece geometry is stored in the node's
// own frame, so `transform` maps the node's vertices straight to the world.
#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyVector3.h"

struct KyBreakableModelPiece {
    KyAabb localBounds;              // the node's bounds (the scene's for a single piece)
    KyVector3 center;                // centre of localBounds
    KyVector3 position;              // world position of the centre
    KyVector3 rotation;              // Euler angles, radians
    KyVector3 linearVelocity;        // metres per second
    KyVector3 angularVelocity;       // radians per second, added to rotation
    KyMatrix transform;              // what the piece is drawn with
    float damping = 0.0f;            // fraction of velocity lost per second
};
