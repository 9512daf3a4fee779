/*
 * Turns baked per-vertex shades into one light value at a point. A ray test keeps the nearest hit
 * on a body with shade values, and the corner shades of the hit triangle are then blended by where
 * the ray met it. The overload without a world takes it from KyDynamics and fails when there is
 * none. `value` is written only when the result is true, so callers must check that first.
 */
#include "KyShadowValueTestResult.h"

#include "KyCollisionMesh.h"
#include "KyContactManager.h"
#include "KyDynamics.h"
#include "KyDynamicsWorld.h"
#include "KyRigidBody.h"

#include <algorithm>

namespace {
constexpr float kShadowValueEpsilon = 1.1920929e-7f;

// Projection factor of `d` onto `axis`, clamped to [0, 1]; a (near) zero
// axis multiplies by its squared length instead of dividing.
float shadowValueFactor(const KyVector3& d, const KyVector3& axis) {
    // Dividing by the squared length gives 0 at the start of the axis and 1 at its end. When two
    // corners coincide that division would blow up, while the product stays close to 0.
    const float len2 = axis.lengthSquared();
    const float f = len2 > kShadowValueEpsilon ? dot(d, axis) / len2 : dot(d, axis) * len2;
    return std::clamp(f, 0.0f, 1.0f);
}

KyVector3 shadowValueTransformed(const btTransform& t, const KyVector3& v) {
    const btVector3 p = t * btVector3(v.x, v.y, v.z);
    return KyVector3(p.x(), p.y(), p.z());
}

bool shadowValueFromResult(const KyShadowValueTestResult& result, const KyVector3& origin, const KyVector3& delta,
                           float& value) {
    if (!result.hit || !result.body || !result.body->shadeValues) return false;
    const KyCollisionMesh* mesh = KyContactManager::getCollisionMesh(result.body->getCollisionShape());
    if (!mesh || result.triangleIndex < 0 || result.triangleIndex >= mesh->getTriangleCount()) return false;
    // Three indices per triangle: triangle 4 starts at index 12.
    const uint16_t* corner = &mesh->getIndices()[result.triangleIndex * 3];
    const uint8_t* shades = result.body->shadeValues;
    const float s0 = shades[corner[0]], s1 = shades[corner[1]], s2 = shades[corner[2]];
    // Equal shades give the same answer anywhere on the triangle, so the corner transforms are
    // skipped.
    if (s0 == s1 && s1 == s2) {
        value = s0 / 255.0f;
        return true;
    }
    // Mesh vertices are in the body's space but the hit point is in world space, so the corners
    // are moved to world space first.
    const btTransform& t = result.body->getWorldTransform();
    const KyVector3 c0 = shadowValueTransformed(t, mesh->getVertices()[corner[0]]);
    const KyVector3 c1 = shadowValueTransformed(t, mesh->getVertices()[corner[1]]);
    const KyVector3 c2 = shadowValueTransformed(t, mesh->getVertices()[corner[2]]);
    const KyVector3 hit = origin + delta * result.fraction;
    const float a = shadowValueFactor(hit - c0, c2 - c0);
    // `p` is the point on the edge c0-c2 nearest the hit; `b` then runs from `p` towards c1. With
    // shades s0 = 0, s2 = 200, s1 = 255 and a = b = 0.5, the edge gives 100, the blend 177.5 and
    // the value about 0.70.
    const KyVector3 p = c0 + (c2 - c0) * a;
    const float b = shadowValueFactor(hit - p, c1 - p);
    value = (((1.0f - a) * s0 + a * s2) * (1.0f - b) + b * s1) * 0.003921569f;
    return true;
}
}  // namespace

bool KyShadowValueTestResult::needsCollision(KyRigidBody* body) { return body && body->shadeValues; }

bool computeShadowValue(btCollisionWorld& world, const KyVector3& origin, const KyVector3& delta, float& value) {
    KyShadowValueTestResult result;
    KyDynamicsRayTest::test(world, origin, origin + delta, result, 0);
    return shadowValueFromResult(result, origin, delta, value);
}

bool computeShadowValue(const KyVector3& origin, const KyVector3& delta, float& value) {
    KyDynamics* dynamics = KyDynamics::instance();
    if (!dynamics || !dynamics->getDynamicsWorld()) return false;
    return computeShadowValue(*dynamics->getDynamicsWorld(), origin, delta, value);
}
