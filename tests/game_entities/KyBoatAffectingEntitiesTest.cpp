// Whirlpools, grind rails, ramps and rigid-body deactivation volumes.
#include "KyBoatEntity.h"
#include "KyContactInfo.h"
#include "KyDynamicsTestWorld.h"
#include "KyGameWhirlpoolEntity.h"
#include "KyGrindRailEntity.h"
#include "KyRampEntity.h"
#include "KyRigidBodyComponent.h"
#include "KyRigidBodyDeactivationEntity.h"
#include "KyTransformComponent.h"
#include "KyScriptComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kBoatStep = 1.0f / 90.0f;

// Holds the reference that comes with new and gives it up through removeRef, after onPreRelease
// has let the entity leave the world. Declare it after the fixture, so that the world still exists
// then. Some tests call onPreRelease themselves, so it has to bear a second call.
template <typename T>
struct Owned {
    Owned() : e(new T()) {}
    ~Owned() {
        e->onPreRelease();
        e->removeRef();
    }
    T* operator->() const { return e; }
    T* e;
};
}  // namespace

TEST(GameWhirlpool, FlowActsOnlyStrictlyInsideTheFunnel) {
    KyDynamicsFixture f;
    Owned<KyGameWhirlpoolEntity> pool;
    // The properties are loaded before onLoadFinished, so that the volume checked at the end is
    // built from them.
    pool->getProperties().loadJson(parseJson(R"({"Angular Speed": 8, "Linear Speed": 2, "Height": 4})"));
    pool->onLoadFinished();
    struct Case {
        KyVector3 offset;
        bool acts;
    } cases[] = {
        {{10, 0, 0}, true},     {{5, 0, 0}, false},   // the inner radius
        {{20, 0, 0}, false},                          // the outer radius
        {{0, 12, 0}, true},     {{10, 0, -10}, false},  // at -depth
        {{10, 0, -9.9f}, true}, {{10, 0, 4}, false},    // at +height
        {{10, 0, 3.9f}, true},  {{0, 0, 0}, false},     // the centre
    };
    // Offsets are relative to the pool's centre. The pairs close in on each limit: 4 above is out
    // while 3.9 is in, and 10 below is out while 9.9 is in.
    for (const Case& c : cases) {
        KyVector3 direction;
        float speed = 0.0f;
        EXPECT_EQ(pool->flowAt(c.offset, direction, speed), c.acts) << c.offset.x << " " << c.offset.z;
    }
    // Anticlockwise about +Z, inward and down the funnel, weaker outside.
    KyVector3 d;
    float s = 0.0f;
    // At a point on +X, anticlockwise means +Y, inward means -X and down the funnel means -Z.
    ASSERT_TRUE(pool->flowAt({10, 0, 0}, d, s));
    EXPECT_GT(d.y, 0.0f);
    EXPECT_LT(d.x, 0.0f);
    EXPECT_LT(d.z, 0.0f);
    EXPECT_NEAR(d.length(), 1.0f, 1e-5f);
    KyVector3 d2;
    float s2 = 0.0f;
    ASSERT_TRUE(pool->flowAt({18, 0, 0}, d2, s2));
    EXPECT_LT(s2, s);
    // The ghost spans -depth to +height about the centre.
    EXPECT_FLOAT_EQ(pool->getVolume().getHalfExtents().z, 7.0f);
    EXPECT_FLOAT_EQ(pool->getVolume().getFrame().getTranslation().z, -3.0f);
}

TEST(GameWhirlpool, BodiesSlowerThanTheFlowAreDraggedAlongIt) {
    KyDynamicsFixture f;
    KyTestBodies bodies(*f.dynamics);
    Owned<KyGameWhirlpoolEntity> pool;
    pool->getProperties().loadJson(parseJson(R"({"Angular Speed": 8, "Linear Speed": 2})"));
    pool->onLoadFinished();
    pool->onPostLoad();
    // slow and fast both lie 10 from the centre, well inside the funnel; onRim lies exactly on the
    // outer radius, where no flow acts.
    KyRigidBody* slow = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(10, 0, 0), 50.0f, 16);
    KyRigidBody* fast = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(0, 10, 0), 50.0f, 16);
    KyRigidBody* onRim = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(20, 0, 0), 50.0f, 16);
    // This frame can already push the bodies, so velocities and forces are set again below before
    // the one step that is measured.
    runFrames(*f.dynamics, 1, kBoatStep);
    KyVector3 flow;
    float speed = 0.0f;
    // Sampled where fast was placed, as the direction of the flow changes around the pool.
    ASSERT_TRUE(pool->flowAt({0, 10, 0}, flow, speed));
    for (KyRigidBody* b : {slow, fast, onRim}) b->setLinearVelocity(btVector3(0, 0, 0));
    // Already moving along the flow at exactly its speed.
    fast->setLinearVelocity(btVector3(flow.x, flow.y, flow.z) * speed);
    slow->clearForces();
    fast->clearForces();
    onRim->clearForces();
    pool->onDynamicsStep(kBoatStep);
    const btVector3 force = slow->getTotalForce();
    // 10 x 50 = 500, whatever the speed still missing.
    EXPECT_NEAR(force.length(), 10.0f * 50.0f, 1e-2f) << "Acceleration x mass";
    EXPECT_GT(force.y(), 0.0f);
    EXPECT_FLOAT_EQ(fast->getTotalForce().length(), 0.0f);
    EXPECT_FLOAT_EQ(onRim->getTotalForce().length(), 0.0f);
    pool->onPreRelease();
    EXPECT_FALSE(pool->getVolume().isInWorld());
}

TEST(GrindRail, HoldsFastBoatsEitherWayWithASidewaysSpringOnly) {
    KyDynamicsFixture f;
    KyTestBodies bodies(*f.dynamics);
    Owned<KyGrindRailEntity> rail;
    // The scale is the full size of the rail box: 50 long along Y and 1 to either side in X. The
    // body below, at x = 1, is just on the edge and still counts as inside.
    rail->getTransform()->setLocalScale(KyVector3(2.0f, 50.0f, 2.0f), false);
    rail->onPostLoad();
    ASSERT_TRUE(rail->isActive());
    KyRigidBody* b = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(1, 0, 0.5f), 20.0f, 16);
    // The limit on speed along the rail lies from 22 up to below 23, and the sign of the motion
    // does not matter.
    struct Case {
        float vy;
        bool held;
    } cases[] = {{23.0f, true}, {-23.0f, true}, {22.0f, false}, {-22.0f, false}};
    for (const Case& c : cases) {
        b->setLinearVelocity(btVector3(0.5f, c.vy, 0));
        // holdBody adds its force to the body, so what the previous case left must be cleared
        // first.
        b->clearForces();
        EXPECT_EQ(rail->holdBody(*b), c.held) << c.vy;
        const btVector3 force = b->getTotalForce();
        if (c.held) {
            // -m (10 x 1 + 8 x 0.5) along X; nothing along the rail or up.
            EXPECT_NEAR(force.x(), -20.0f * 14.0f, 1e-3f);
        } else {
            EXPECT_FLOAT_EQ(force.x(), 0.0f);
        }
        EXPECT_FLOAT_EQ(force.y(), 0.0f);
        EXPECT_FLOAT_EQ(force.z(), 0.0f);
    }
    // The centre outside the rail box (|x| > 1 in rail space).
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(2.5f, 0, 0)));
    // 30 is fast enough to be held, so only the position can make this fail.
    b->setLinearVelocity(btVector3(0, 30, 0));
    EXPECT_FALSE(rail->holdBody(*b));
}

TEST(GrindRail, TurnsTheBoatOntoTheRailAndTellsItItIsOnTheRail) {
    KyDynamicsFixture f;
    Owned<KyGrindRailEntity> rail;
    rail->getTransform()->setLocalScale(KyVector3(2.0f, 50.0f, 2.0f), false);
    rail->onPostLoad();
    // The body below carries this pointer, which is how holdBody gets from a body to its boat.
    KyBoatEntity* boat = new KyBoatEntity();
    btBoxShape shape(btVector3(1, 2, 0.5f));
    btVector3 inertia;
    shape.calculateLocalInertia(10.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(10.0f, nullptr, &shape, inertia);
    KyRigidBody body(info, boat, 16, 0xFFFF);
    // Heading 0.2 rad to the left of the rail, moving backwards along it.
    body.setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), 0.2f), btVector3(0, 0, 0)));
    // Setting the transform does not refresh Bullet's world-space inertia tensor, so it is
    // recomputed for the turned body.
    body.updateInertiaTensor();
    body.setLinearVelocity(btVector3(0, -25, 0));
    body.clearForces();
    ASSERT_TRUE(rail->holdBody(body));
    EXPECT_TRUE(boat->onRail.load());
    // The frame points along the motion: X and Y flipped.
    EXPECT_FLOAT_EQ(boat->railFrame.getRow(1).y, -1.0f);
    EXPECT_FLOAT_EQ(boat->railFrame.getRow(0).x, -1.0f);
    EXPECT_FLOAT_EQ(boat->railScale.y, 50.0f);
    // Turning toward the nearer of the frame's heading: about -Z, back by
    // 0.2 rad less the half turn the flipped frame adds.
    const btVector3 torque = body.getTotalTorque();
    EXPECT_NEAR(torque.x(), 0.0f, 1e-3f);
    EXPECT_NEAR(torque.y(), 0.0f, 1e-3f);
    EXPECT_NE(torque.z(), 0.0f);
    boat->removeRef();
}

TEST(Ramp, TopSurfaceContactsBelowTheThresholdLaunchTheBoat) {
    KyDynamicsFixture f;
    Owned<KyRampEntity> ramp;
    ramp->onPostLoad();
    // This is minus the cosine of 30 degrees.
    EXPECT_NEAR(ramp->getNormalThreshold(), -0.8660254f, 1e-6f);
    KyBoatEntity* boat = new KyBoatEntity();
    btBoxShape shape(btVector3(1, 1, 1));
    btRigidBody::btRigidBodyConstructionInfo info(10.0f, nullptr, &shape, btVector3(1, 1, 1));
    KyRigidBody body(info, boat, 16, 0xFFFF);
    body.setLinearVelocity(btVector3(0, 10, 0));
    // -0.9 lies below the threshold and launches; -0.8 is not steep enough, and 0.9 points the
    // opposite way.
    struct Case {
        float nz;
        bool ramp;
    } cases[] = {{-0.9f, true}, {-0.8f, false}, {0.9f, false}};
    for (const Case& c : cases) {
        boat->getHull().rampJump = false;
        KyContactInfo contact;
        contact.other = &body;
        // The Y part is chosen so that the normal has length 1 for every nz.
        contact.normal = KyVector3(0.0f, -std::sqrt(1.0f - c.nz * c.nz), c.nz);
        contact.friction = 0.5f;
        // The result is true whether or not the contact launches; the effect shows only in
        // rampJump and the friction.
        EXPECT_TRUE(ramp->onContact(contact));
        EXPECT_EQ(boat->getHull().rampJump.load(), c.ramp) << c.nz;
        // a = v + f n, b = f n: friction -|b| / |a|, as the data expects.
        EXPECT_NEAR(contact.friction, c.ramp ? -0.347878f : 0.5f, 1e-5f) << c.nz;
    }
    // Bodies of anything but boats are left alone.
    KyRigidBody crate(info, nullptr, 2, 0xFFFF);
    KyContactInfo contact;
    contact.other = &crate;
    contact.normal = KyVector3(0, 0, -1);
    contact.friction = 0.5f;
    EXPECT_TRUE(ramp->onContact(contact));
    EXPECT_FLOAT_EQ(contact.friction, 0.5f);
    boat->removeRef();
}

TEST(RigidBodyDeactivation, AVolumeForDynamicPropsOnlyThatSwitchesOnce) {
    KyDynamicsFixture f;
    btCollisionWorld* world = f.dynamics->getDynamicsWorld();
    Owned<KyRigidBodyDeactivationEntity> volume;
    // The shape type must be set before loading finishes, since the body is created from it.
    volume->getRigidBody()->collisionType = KyRigidBodyComponent::kBox;
    volume->onLoadFinished();
    volume->onPostLoad();
    KyRigidBody* body = volume->getRigidBody()->getBody();
    ASSERT_NE(body, nullptr);
    // Group 64 with mask 2 meets only bodies of group 2; the boats' group 16 shares no bit with
    // that mask.
    EXPECT_EQ(body->getCollisionGroup(), 64);
    EXPECT_EQ(body->getCollisionMask(), 2);
    // With this Bullet flag overlaps are still found, but nothing is pushed away.
    EXPECT_NE(body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE, 0);
    // The world holds nothing else, so the object count tells directly whether the volume is in
    // it.
    EXPECT_EQ(world->getNumCollisionObjects(), 1);
    volume->getScript()->fire("Enable");
    EXPECT_EQ(world->getNumCollisionObjects(), 1) << "enabling an enabled volume";
    volume->getScript()->fire("Disable");
    // The second Disable finds the volume already out and must not remove it again.
    volume->getScript()->fire("Disable");
    EXPECT_EQ(world->getNumCollisionObjects(), 0);
    volume->getScript()->fire("Enable");
    EXPECT_EQ(world->getNumCollisionObjects(), 1);
    volume->onPreRelease();
    EXPECT_EQ(world->getNumCollisionObjects(), 0);
    // Release destroys the body as well, where Disable only takes it out of the world.
    EXPECT_EQ(volume->getRigidBody()->getBody(), nullptr);
}
