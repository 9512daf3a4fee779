#pragma once
// How shadowed the ground under a point is, from the per-vertex shade values
// baked for the level's collision meshes. Main thread, between
// "DynamicsSync" and "DynamicsKick" (the ray test does not wait).
#include "KyDynamicsRayTest.h"

// Keeps the nearest hit among bodies that carry shade values only.
class KyShadowValueTestResult final : public KyDynamicsRayTest::KyClosestResult {
public:
    bool needsCollision(KyRigidBody* body) override;
};

// Casts from `origin` along `delta` (callers use (0, 0, -10)); true with
// `value` in [0, 1] (0 = no light) when a body with shade values and a
// collision mesh is hit. The shades of the hit triangle's corners are
// interpolated over the hit point.
bool computeShadowValue(const KyVector3& origin, const KyVector3& delta, float& value);
// The same through a given world (tests and tools).
bool computeShadowValue(btCollisionWorld& world, const KyVector3& origin, const KyVector3& delta, float& value);
