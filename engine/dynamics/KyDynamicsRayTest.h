#pragma once
// The program's ray test through the dynamics world, and the result classes
// every subsystem derives its own from. Does not wait for the physics step:
// cast between "DynamicsSync" and "DynamicsKick", while the world is idle.
#include "KyVector3.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>

class KyRigidBody;

class KyDynamicsRayTest {
public:
    // Flag bit 0: triangle back faces are hit too.
    static constexpr uint32_t kHitBackFaces = 1;

    class KyResult {
    public:
        virtual ~KyResult() = default;
        // Whether the ray may hit this body at all.
        virtual bool needsCollision(KyRigidBody* body) = 0;
        // One hit; true = accepted (the test then sets `hit`). `fraction` is
        // the position along the ray (0 at the start, 1 at the end);
        // `triangleIndex` is -1 for shapes that are no triangle mesh.
        virtual bool addResult(KyRigidBody* body, float fraction, int triangleIndex, const KyVector3& worldNormal) = 0;

        bool hit = false;
    };

    // Keeps the nearest hit; of equally near hits, the last one offered.
    // Accepts every hit it is offered, kept or not.
    class KyClosestResult : public KyResult {
    public:
        bool needsCollision(KyRigidBody*) override { return true; }
        bool addResult(KyRigidBody* body, float fraction, int triangleIndex, const KyVector3& worldNormal) override;

        KyRigidBody* body = nullptr;
        float fraction = 1.0f;
        int triangleIndex = -1;
        KyVector3 normal;
    };

    // Adapts the physics library's ray callback to a KyResult. Only rigid
    // bodies of the program reach the result; the callback's own group and
    // mask take no part.
    class RayTestWrapper : public btCollisionWorld::RayResultCallback {
    public:
        explicit RayTestWrapper(KyResult& result) : m_result(result) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& ray, bool normalInWorldSpace) override;

    private:
        KyResult& m_result;
    };

    // Casts from `from` to `to` through KyDynamics' world; the caller reads
    // its result. Without kHitBackFaces, triangle back faces are ignored.
    static void test(const KyVector3& from, const KyVector3& to, KyResult& result, uint32_t flags);
    // The same through a given world (tools and tests).
    static void test(btCollisionWorld& world, const KyVector3& from, const KyVector3& to, KyResult& result,
                     uint32_t flags);
};
