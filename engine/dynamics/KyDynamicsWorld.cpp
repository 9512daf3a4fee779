#include "KyDynamicsWorld.h"

#include "KyDynamicsStepCallback.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btQuickprof.h>

#include <algorithm>

namespace {
// Calls f(shape, world transform) for the convex shape of `object`, or for
// each convex child of its compound shape.
template <class F>
void forEachConvexPart(const btCollisionObject& object, F&& f) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            if (const btCollisionShape* child = compound->getChildShape(i); child->isConvex())
                f(static_cast<const btConvexShape*>(child), object.getWorldTransform() * compound->getChildTransform(i));
    } else if (shape->isConvex()) {
        f(static_cast<const btConvexShape*>(shape), object.getWorldTransform());
    }
}

// The motion threshold of a body that the library's own prediction leaves
// out (not convex); 0 when it asks for none.
btScalar compoundMotionThreshold(const btRigidBody& body) {
    return body.getCollisionShape()->isConvex() ? btScalar(0) : body.getCcdMotionThreshold();
}

struct KyClosestParts {
    btScalar distance = BT_LARGE_FLOAT;
    btVector3 pointOnB{0, 0, 0};
    btVector3 normalOnB{0, 0, 1};  // from b towards a
};

// The closest points of the convex parts of a and b no farther than `reach` apart.
KyClosestParts closestParts(const btCollisionObject& a, const btCollisionObject& b, btScalar reach) {
    KyClosestParts best;
    forEachConvexPart(a, [&](const btConvexShape* sa, const btTransform& ta) {
        forEachConvexPart(b, [&](const btConvexShape* sb, const btTransform& tb) {
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver depth;
            btGjkPairDetector gjk(sa, sb, &simplex, &depth);
            btDiscreteCollisionDetectorInterface::ClosestPointInput input;
            input.m_transformA = ta;
            input.m_transformB = tb;
            const btScalar limit = reach + sa->getMargin() + sb->getMargin();
            input.m_maximumDistanceSquared = limit * limit;
            btPointCollector out;
            gjk.getClosestPoints(input, out, nullptr);
            if (out.m_hasResult && out.m_distance < best.distance) {
                best.distance = out.m_distance;
                best.pointOnB = out.m_pointInWorld;
                best.normalOnB = out.m_normalOnBInWorld;
            }
        });
    });
    return best;
}
}  // namespace

KyDynamicsWorld::KyDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                 btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    m_localTime = 0;
}

int KyDynamicsWorld::stepSimulation(btScalar dt, int maxSubSteps, btScalar fixedStep) {
    BT_PROFILE("stepSimulation");
    const btScalar old = m_localTime;
    m_localTime = old + dt;
    // The library's motion-state interpolation reads the fixed step: without
    // it bodies would be extrapolated from their last sub-step instead.
    m_fixedTimeStep = fixedStep;

    int n = 0;
    if (fixedStep > 0 && m_localTime > fixedStep) {  // strictly: an exact fixed step waits for the next frame
        n = int(m_localTime / fixedStep);
        m_localTime -= btScalar(n) * fixedStep;
    }

    if (btIDebugDraw* drawer = getDebugDrawer())
        gDisableDeactivation = (drawer->getDebugMode() & btIDebugDraw::DBG_NoDeactivation) != 0;

    if (n > 0) {
        saveKinematicState(fixedStep);
        const int run = std::min(n, maxSubSteps);
        for (int i = 0; i < run; ++i) {
            applyGravity();
            if (m_stepCallback) {
                m_stepCallback->onDynamicsAdvance(i == 0 ? fixedStep - old : fixedStep, true);
                m_stepCallback->onDynamicsStep(fixedStep);
            }
            internalSingleStepSimulation(fixedStep);
            clearForces();
        }
        // Predicted contacts serve the sub-step they were made for; the
        // readers of the manifolds between steps see only touches.
        releasePredictiveContacts();
    }
    if (m_stepCallback) m_stepCallback->onDynamicsAdvance(n > 0 ? m_localTime : dt, false);
    return n;
}

void KyDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // Releases the last sub-step's predicted contacts and adds the convex bodies'.
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    if (!getDispatchInfo().m_useContinuous) return;
    BT_PROFILE("predictive compound contacts");
    // The broadphase pairs come from the last sub-step's boxes, swept
    // backwards: a pair about to touch may have none yet. Each asking body
    // looks ahead instead, by its own motion and the fastest body's.
    btScalar fastest = 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        fastest = std::max(fastest, m_nonStaticRigidBodies[i]->getLinearVelocity().length() * timeStep);
    auto asks = [](const btRigidBody& body) {
        return compoundMotionThreshold(body) > 0 && !body.isStaticOrKinematicObject() && body.isActive();
    };
    struct Candidates : btBroadphaseAabbCallback {
        btAlignedObjectArray<btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* a = m_nonStaticRigidBodies[i];
        if (!asks(*a) || !a->getBroadphaseHandle()) continue;
        btVector3 lo, hi;
        a->getCollisionShape()->getAabb(a->getWorldTransform(), lo, hi);
        const btVector3 own = a->getLinearVelocity() * timeStep;  // holds this sub-step's forces already
        lo.setMin(lo + own);
        hi.setMax(hi + own);
        const btVector3 ahead(fastest, fastest, fastest);
        Candidates candidates;
        getBroadphase()->aabbTest(lo - ahead, hi + ahead, candidates);
        for (int k = 0; k < candidates.found.size(); ++k) {
            btRigidBody* b = btRigidBody::upcast(candidates.found[k]);
            if (!b || b == a || b->isStaticOrKinematicObject()) continue;
            // A pair of asking bodies is handled once, from the earlier in the world.
            if (asks(*b) && b->getWorldArrayIndex() < a->getWorldArrayIndex()) continue;
            const btBroadphaseProxy* pa = a->getBroadphaseHandle();
            const btBroadphaseProxy* pb = b->getBroadphaseHandle();
            if (!pb || !(pa->m_collisionFilterGroup & pb->m_collisionFilterMask) ||
                !(pb->m_collisionFilterGroup & pa->m_collisionFilterMask))
                continue;
            if (!m_dispatcher1->needsCollision(a, b) || !m_dispatcher1->needsResponse(a, b)) continue;
            const btVector3 motion = (a->getLinearVelocity() - b->getLinearVelocity()) * timeStep;
            const btScalar threshold = std::max(compoundMotionThreshold(*a), compoundMotionThreshold(*b));
            if (motion.length2() <= threshold * threshold) continue;
            const KyClosestParts near = closestParts(*a, *b, motion.length());
            // Touching too: the ordinary contacts come from pairs the
            // broadphase finds only after this sub-step's motion.
            if (near.distance >= BT_LARGE_FLOAT) continue;
            if (-motion.dot(near.normalOnB) <= near.distance) continue;

            // One point on the line of a's centre along the normal, as the
            // library's own prediction places it: the closest points of two
            // faces may lie at a corner, where the push would turn the hulls
            // into each other instead of stopping them.
            const btVector3 centre = a->getCenterOfMassPosition();
            const btVector3 pointOnB = centre - near.normalOnB * (centre - near.pointOnB).dot(near.normalOnB);
            const btVector3 pointOnA = pointOnB + near.normalOnB * near.distance;
            btPersistentManifold* manifold = m_dispatcher1->getNewManifold(a, b);
            m_predictiveManifolds.push_back(manifold);
            btManifoldPoint point(a->getWorldTransform().invXform(pointOnA), b->getWorldTransform().invXform(pointOnB),
                                  near.normalOnB, near.distance);
            btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
            added.m_combinedRestitution = 0;
            added.m_combinedFriction = gCalculateCombinedFrictionCallback(a, b);
            added.m_positionWorldOnA = pointOnA;
            added.m_positionWorldOnB = pointOnB;
        }
    }
}
