/*
 * Casts a ray through a Bullet world and hands the hits on rigid bodies to a KyResult. The wrapper
 * first asks the result whether a body counts, then converts each hit for it. The result must
 * outlive the cast, since the wrapper holds only a reference.
 */
#include "KyDynamicsRayTest.h"

#include "KyDynamics.h"
#include "KyDynamicsWorld.h"
#include "KyRigidBody.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

bool KyDynamicsRayTest::KyClosestResult::addResult(KyRigidBody* body_, float fraction_, int triangleIndex_,
                                                    const KyVector3& worldNormal) {
    // With 0.4 stored, a hit at 0.6 is dropped and another at 0.4 replaces the first. Starting at
    // 1 also lets in a hit at the very end of the ray.
    if (fraction_ > fraction) return true;
    body = body_;
    fraction = fraction_;
    triangleIndex = triangleIndex_;
    normal = worldNormal;
    return true;
}

bool KyDynamicsRayTest::RayTestWrapper::needsCollision(btBroadphaseProxy* proxy) const {
    KyRigidBody* body = KyRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return body && m_result.needsCollision(body);
}

btScalar KyDynamicsRayTest::RayTestWrapper::addSingleResult(btCollisionWorld::LocalRayResult& ray,
                                                            bool normalInWorldSpace) {
    KyRigidBody* body = KyRigidBody::upcast(const_cast<btCollisionObject*>(ray.m_collisionObject));
    if (!body) return 1.0f;
    // A local normal is only rotated; a direction must not take the body's position.
    const btVector3 n = normalInWorldSpace ? ray.m_hitNormalLocal
                                           : body->getWorldTransform().getBasis() * ray.m_hitNormalLocal;
    const int triangle = ray.m_localShapeInfo ? ray.m_localShapeInfo->m_triangleIndex : -1;
    // For triangle meshes Bullet uses the returned fraction as the limit for later triangles, so 1
    // keeps the full ray open after a refusal.
    if (!m_result.addResult(body, ray.m_hitFraction, triangle, KyVector3(n.x(), n.y(), n.z()))) return 1.0f;
    m_result.hit = true;
    return ray.m_hitFraction;
}

void KyDynamicsRayTest::test(const KyVector3& from, const KyVector3& to, KyResult& result, uint32_t flags) {
    KyDynamics* dynamics = KyDynamics::instance();
    // Without a world the result stays as the caller left it.
    if (KyDynamicsWorld* world = dynamics ? dynamics->getDynamicsWorld() : nullptr)
        test(*world, from, to, result, flags);
}

void KyDynamicsRayTest::test(btCollisionWorld& world, const KyVector3& from, const KyVector3& to,
                             KyResult& result, uint32_t flags) {
    RayTestWrapper wrapper(result);
    if (!(flags & kHitBackFaces)) wrapper.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    world.rayTest(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), wrapper);
}
