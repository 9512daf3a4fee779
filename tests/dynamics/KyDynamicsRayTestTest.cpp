// Ray tests through the dynamics world and the closest-hit result.
#include "KyDynamicsRayTest.h"
#include "KyDynamicsTestWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <gtest/gtest.h>

// Casts vertical rays through small worlds and checks what the result object holds afterwards. The
// first test feeds a closest-hit result by hand, without a world; the others go through the static
// ray test, which asks the result whether a body counts and then offers it the hits. That call
// takes no world argument, so a fixture holding the physics service must be alive when it runs.
// Shapes and bodies made on the stack have to leave the world before they go out of scope.
TEST(ClosestResult, KeepsTheNearestAndOfEqualHitsTheLastAndAcceptsEveryOffer) {
    btBoxShape shape(btVector3(1, 1, 1));
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &shape);
    KyRigidBody a(info, nullptr, 1, 0xFFFF), b(info, nullptr, 1, 0xFFFF), c(info, nullptr, 1, 0xFFFF);

    KyDynamicsRayTest::KyClosestResult result;
    EXPECT_EQ(result.fraction, 1.0f);
    EXPECT_EQ(result.body, nullptr);
    // The first offer at 0.6 is replaced by b at 0.3, and c at the same 0.3 then replaces b, so
    // the comparison has to admit equality. The return value says that the offer was accepted, not
    // that it was kept.
    EXPECT_TRUE(result.addResult(&a, 0.6f, 4, KyVector3(1, 0, 0)));
    EXPECT_TRUE(result.addResult(&b, 0.3f, -1, KyVector3(0, 1, 0)));
    EXPECT_TRUE(result.addResult(&c, 0.3f, 7, KyVector3(0, 0, 1)));
    EXPECT_TRUE(result.addResult(&a, 0.9f, 2, KyVector3(1, 0, 0)));  // farther: accepted, not kept
    EXPECT_EQ(result.body, &c);
    EXPECT_EQ(result.fraction, 0.3f);
    EXPECT_EQ(result.triangleIndex, 7);
    EXPECT_EQ(result.normal.z, 1.0f);
}

TEST(RayTest, HitsTheNearestBodyWithAWorldNormal) {
    KyDynamicsFixture f;
    KyTestBodies bodies(*f.dynamics);
    bodies.box(btVector3(10, 10, 0.5f), btVector3(0, 0, -0.5f), 0.0f, 1);
    // The crate spans z = 1.5 to 2.5. Being a cube, it fills the same space after the quarter turn
    // below, so its top stays at 2.5 and just the frame of its normal changes.
    KyRigidBody* crate = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(0, 0, 2.0f), 1.0f);
    // Tilted 90 degrees about x: the library reports its normal in local space.
    crate->setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI), btVector3(0, 0, 2.0f)));

    KyDynamicsRayTest::KyClosestResult result;
    KyDynamicsRayTest::test(KyVector3(0, 0, 10), KyVector3(0, 0, -10), result, 0);
    ASSERT_TRUE(result.hit);
    EXPECT_EQ(result.body, crate);
    EXPECT_NEAR(result.fraction, (10.0f - 2.5f) / 20.0f, 3e-3f);
    EXPECT_EQ(result.triangleIndex, -1);
    // World up is the tilted crate's local y axis. A normal left in local space would have z near
    // 0 here.
    EXPECT_NEAR(result.normal.z, 1.0f, 1e-4f);

    struct SkipCrate final : KyDynamicsRayTest::KyClosestResult {
        // Refusing a body takes it out of the search altogether, so the ray goes on to what lies
        // behind it.
        bool needsCollision(KyRigidBody* body) override { return body != skip; }
        KyRigidBody* skip = nullptr;
    } filtered;
    filtered.skip = crate;
    KyDynamicsRayTest::test(KyVector3(0, 0, 10), KyVector3(0, 0, -10), filtered, 0);
    ASSERT_TRUE(filtered.hit);
    EXPECT_NE(filtered.body, crate);
    // With the crate skipped, the ray meets the ground's top at z = 0, 10 m along its 20 m.
    EXPECT_NEAR(filtered.fraction, 0.5f, 3e-3f);
}

TEST(RayTest, GhostsAndRefusedHitsLeaveTheResultEmpty) {
    KyDynamicsFixture f;
    btBoxShape shape(btVector3(1, 1, 1));
    btGhostObject ghost;
    ghost.setCollisionShape(&shape);
    ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)));
    // A ghost is no KyRigidBody, so it joins the Bullet world directly and has to be taken out by
    // hand at the end.
    f.dynamics->getDynamicsWorld()->addCollisionObject(&ghost);

    KyDynamicsRayTest::KyClosestResult result;
    KyDynamicsRayTest::test(KyVector3(0, 0, 10), KyVector3(0, 0, -10), result, 1);
    EXPECT_FALSE(result.hit);
    EXPECT_EQ(result.body, nullptr);

    KyTestBodies bodies(*f.dynamics);
    bodies.box(btVector3(1, 1, 1), btVector3(0, 0, 4), 0.0f, 1);
    struct RefuseAll final : KyDynamicsRayTest::KyResult {
        bool needsCollision(KyRigidBody*) override { return true; }
        bool addResult(KyRigidBody*, float, int, const KyVector3&) override {
            ++offers;
            return false;
        }
        int offers = 0;
    } refuse;
    KyDynamicsRayTest::test(KyVector3(0, 0, 10), KyVector3(0, 0, -10), refuse, 0);
    // One offer, for the box: the ghost is still on the same ray and is not offered. A refused
    // offer must leave the hit flag unset.
    EXPECT_EQ(refuse.offers, 1);
    EXPECT_FALSE(refuse.hit);
    f.dynamics->getDynamicsWorld()->removeCollisionObject(&ghost);
}

TEST(RayTest, TriangleBackFacesAreMissedUnlessAsked) {
    KyDynamicsFixture f;
    // One upward-facing triangle (counter-clockwise seen from above) at z = 0.
    btTriangleMesh mesh;
    mesh.addTriangle(btVector3(-5, -5, 0), btVector3(5, -5, 0), btVector3(0, 5, 0));
    btBvhTriangleMeshShape shape(&mesh, true, true);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &shape);
    KyRigidBody floor(info, nullptr, 1, 0xFFFE);
    f.dynamics->addRigidBody(&floor);

    struct Case {
        const char* what;
        KyVector3 from, to;
        uint32_t flags;
        bool hit;
    };
    // The triangle faces up, so a ray going down meets its front and a ray going up its back. Both
    // are 10 m long and cross z = 0 halfway, hence the fraction 0.5.
    const Case cases[] = {
        {"front face", {0, 0, 5}, {0, 0, -5}, 0, true},
        {"back face", {0, 0, -5}, {0, 0, 5}, 0, false},
        {"back face, flag bit 0", {0, 0, -5}, {0, 0, 5}, KyDynamicsRayTest::kHitBackFaces, true},
        {"front face, flag bit 0", {0, 0, 5}, {0, 0, -5}, KyDynamicsRayTest::kHitBackFaces, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyDynamicsRayTest::KyClosestResult result;
        KyDynamicsRayTest::test(c.from, c.to, result, c.flags);
        EXPECT_EQ(result.hit, c.hit);
        if (c.hit) {
            EXPECT_EQ(result.body, &floor);
            EXPECT_EQ(result.triangleIndex, 0);
            EXPECT_NEAR(result.fraction, 0.5f, 1e-4f);
        }
    }
    // The floor is destroyed before the fixture, so the world must let go of it first.
    f.dynamics->removeRigidBody(&floor);
}
