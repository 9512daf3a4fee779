// Force affectors: the per-sub-step push along +Y up to "Max Speed", the
// region following the entity, and activation through the physics service.
#include "KyDynamicsTestWorld.h"
#include "KyRectangularDirectionalForceAffectorEntity.h"
#include "KyTransformComponent.h"
#include "KyScriptComponent.h"

#include <gtest/gtest.h>

namespace {

// Places one affector and a few rigid bodies in a dynamics world and checks the velocity each body
// gains. The tests call onPostLoad themselves, which leaves them time to change the affector's
// fields first. A frame is then run so that the affector finds the bodies, after which single
// pushes are measured by calling onDynamicsStep directly, or whole frames are run to see the
// pushes made by the simulation.
constexpr float kAffectorStep = 1.0f / 90.0f;

struct AffectorWorld {
    AffectorWorld() {
        affector->setName("Current");
        place(KyVector3(0.0f, 0.0f, 0.0f));
        // The scale acts as a half extent: the box reaches 10 units from its centre along each
        // axis, as the bodies at 9.5 and 11 show further down.
        affector->getTransform()->setLocalScale(KyVector3(10.0f, 10.0f, 10.0f), false);
    }
    // The destructor body runs before the members are destroyed, so the affector leaves while the
    // dynamics world still exists. The bodies in turn are declared after the fixture and go before
    // it.
    ~AffectorWorld() {
        affector->onPreRelease();
        affector->removeRef();
    }
    void place(const KyVector3& at) {
        KyMatrix m = KyMatrix::kIdentity;
        m.setTranslation(at);
        affector->getTransform()->setWorldTransform(m, true);
    }
    // A boat-group box at rest; one frame lets the ghost find its pairs.
    KyRigidBody* boat(const btVector3& at, const btVector3& half = btVector3(0.5f, 0.5f, 0.5f)) {
        KyRigidBody* b = bodies.box(half, at, 100.0f, 16, 0xFFFF);
        // Bullet puts resting bodies to sleep after a while; this state keeps the box awake
        // although nothing moves it.
        b->setActivationState(DISABLE_DEACTIVATION);
        return b;
    }
    // The push of one sub-step on a body moving at `v`.
    btVector3 pushed(KyRigidBody* b, const btVector3& v) {
        // Overwriting the velocity discards what earlier frames added. The world is not stepped
        // here, so the body stays in place and the result holds exactly one push.
        b->setLinearVelocity(v);
        affector->onDynamicsStep(kAffectorStep);
        return b->getLinearVelocity();
    }
    KyDynamicsFixture f;
    KyTestBodies bodies{*f.dynamics};
    KyRectangularDirectionalForceAffectorEntity* affector = new KyRectangularDirectionalForceAffectorEntity();
};

}  // namespace

TEST(ForceAffector, PushAlongYIsCappedAtMaxSpeedAndNeverSlowsFasterBodies) {
    AffectorWorld w;
    w.affector->onPostLoad();
    ASSERT_TRUE(w.affector->isActive());
    KyRigidBody* b = w.boat(btVector3(0, 0, 0));
    runFrames(*w.f.dynamics, 1, kAffectorStep);
    // The push is a change of velocity, so the body's mass of 100 does not enter. From 19.5 a full
    // step would reach about 20.59, which the limit cuts to 20.
    const float full = 19.612f * 5.0f / 90.0f;  // 1.089556
    struct Case {
        float vy;
        float expected;
    } cases[] = {
        {0.0f, full},            // at rest: the full step
        {-5.0f, -5.0f + full},   // against the push: the full step too
        {19.5f, 20.0f},          // just below: up to exactly the limit
        {20.0f, 20.0f},          // at the limit: nothing
        {25.0f, 25.0f},          // above: never slowed
    };
    for (const Case& c : cases) {
        const btVector3 v = w.pushed(b, btVector3(3.0f, c.vy, -1.0f));
        EXPECT_NEAR(v.y(), c.expected, 1e-5f) << "from " << c.vy;
        EXPECT_FLOAT_EQ(v.x(), 3.0f);
        EXPECT_FLOAT_EQ(v.z(), -1.0f);
    }
    EXPECT_NEAR(full, 1.089556f, 1e-6f);
}

TEST(ForceAffector, NegativeAccelerationPullsBackAndZeroPushesNothing) {
    AffectorWorld w;
    w.affector->onPostLoad();
    KyRigidBody* b = w.boat(btVector3(0, 0, 0));
    runFrames(*w.f.dynamics, 1, kAffectorStep);
    w.affector->acceleration = -5.0f;
    EXPECT_NEAR(w.pushed(b, btVector3(0, 0, 0)).y(), -1.089556f, 1e-5f);
    // A body already moving at -30 still gets the full step and ends near -31.09, because there is
    // no lower limit to match the upper one.
    EXPECT_NEAR(w.pushed(b, btVector3(0, -30, 0)).y(), -30.0f - 1.089556f, 1e-4f) << "capped only from above";
    w.affector->acceleration = 0.0f;
    EXPECT_FLOAT_EQ(w.pushed(b, btVector3(0, 4, 0)).y(), 4.0f);
}

TEST(ForceAffector, OnlyBodiesWhoseCentreIsInTheBoxArePushed) {
    AffectorWorld w;
    w.affector->onPostLoad();
    // Its hull reaches 2 m into the box, its centre lies 1 m outside.
    KyRigidBody* outside = w.boat(btVector3(11, 0, 0), btVector3(3, 1, 1));
    KyRigidBody* inside = w.boat(btVector3(9.5f, 0, 0), btVector3(3, 1, 1));
    runFrames(*w.f.dynamics, 1, kAffectorStep);
    // The frame above has already pushed the inner body. Clearing both velocities leaves only the
    // one step that follows to be measured.
    outside->setLinearVelocity(btVector3(0, 0, 0));
    inside->setLinearVelocity(btVector3(0, 0, 0));
    w.affector->onDynamicsStep(kAffectorStep);
    EXPECT_FLOAT_EQ(outside->getLinearVelocity().y(), 0.0f);
    // The inner body's hull reaches out to 12.5, beyond the box, but its centre at 9.5 decides,
    // and it gets the full push of about 1.09.
    EXPECT_GT(inside->getLinearVelocity().y(), 1.0f);
}

TEST(ForceAffector, MovingAnActiveAffectorMovesItsRegionAtOnce) {
    AffectorWorld w;
    w.affector->onPostLoad();
    KyRigidBody* b = w.boat(btVector3(0, 0, 0));
    runFrames(*w.f.dynamics, 1, kAffectorStep);
    w.place(KyVector3(100.0f, 0.0f, 0.0f));
    // No frame runs between the move and this check, so the region has to follow from the
    // transform change itself.
    EXPECT_FLOAT_EQ(w.affector->getVolume().getFrame().getTranslation().x, 100.0f);
    EXPECT_FLOAT_EQ(w.pushed(b, btVector3(0, 0, 0)).y(), 0.0f) << "the old place pushes nothing";
    // Scaling reaches the region as well.
    w.place(KyVector3(0.0f, 0.0f, 0.0f));
    w.affector->getTransform()->setLocalScale(KyVector3(0.2f, 0.2f, 0.2f), true);
    // The box now ends at 0.2. The body's hull spans 0 to 1 and still overlaps it, but the centre
    // at 0.5 is outside.
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0, 0)));
    EXPECT_FLOAT_EQ(w.pushed(b, btVector3(0, 0, 0)).y(), 0.0f) << "outside the shrunk box";
}

TEST(ForceAffector, ActivationAddsAndRemovesTheGhostOnce) {
    AffectorWorld w;
    btCollisionWorld* world = w.f.dynamics->getDynamicsWorld();
    const int before = world->getNumCollisionObjects();
    // Has to be set before onPostLoad, which is where the affector decides whether to start
    // active.
    w.affector->initiallyActive = false;
    w.affector->onPostLoad();
    EXPECT_FALSE(w.affector->isActive());
    EXPECT_EQ(world->getNumCollisionObjects(), before) << "an inactive affector keeps no ghost in the world";
    w.affector->getScript()->fire("Activate");
    // The second event finds the affector active already and must not add another ghost, hence the
    // count of before + 1 below.
    w.affector->getScript()->fire("Activate");
    EXPECT_TRUE(w.affector->isActive());
    EXPECT_EQ(world->getNumCollisionObjects(), before + 1);
    // The pushes run inside the step, once per sub-step.
    KyRigidBody* b = w.boat(btVector3(0, 0, 0));
    w.f.dynamics->setGravity(KyVector3(0.0f, 0.0f, -19.612f));
    runFrames(*w.f.dynamics, 4, kAffectorStep);
    // Four full pushes would come to about 4.36. Asking for more than two leaves room for a first
    // step in which the new body has not been found yet. Gravity acts along Z and adds nothing to
    // this axis.
    EXPECT_GT(b->getLinearVelocity().y(), 2.0f * 1.089556f);
    w.affector->getScript()->fire("Deactivate");
    EXPECT_EQ(world->getNumCollisionObjects(), before + 1) << "the boat alone";
    const float vy = b->getLinearVelocity().y();
    runFrames(*w.f.dynamics, 2, kAffectorStep);
    EXPECT_FLOAT_EQ(b->getLinearVelocity().y(), vy);
}
