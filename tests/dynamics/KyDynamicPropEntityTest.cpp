// The dynamic prop: its collision filter, its centre of mass, repeated show
// and hide, and the pose the physics step hands back, which reaches the
// entity and its attached entities on the main thread in "DynamicsSync".
#include "KyDynamicPropEntity.h"
#include "KyDynamics.h"
#include "KyDynamicsTestWorld.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KyOffsetAttachComponent.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyRigidBodyListener.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {
constexpr float kStep = 1.0f / 60.0f;

// The fixture is declared before the prop, so the physics world is still there when the prop is
// destroyed. SetUp stops short of the load calls, which lets each test change the prop's fields
// first.
struct DynamicPropTest : ::testing::Test {
    void SetUp() override {
        prop.getRigidBody()->getProperties().loadJson(
            parseJson(R"({"Collision Type": "box", "Collision Size": {"X": 1, "Y": 1, "Z": 1}, "Initially Active": true})"));
        prop.getTransform()->setLocalPosition({5, 0, 0}, false);
    }
    // The first test has already released the prop when this runs, so onPreRelease has to bear
    // being called twice.
    void TearDown() override { prop.onPreRelease(); }
    KyRigidBody* body() const { return prop.getRigidBody()->getBody(); }
    // onSync hands over the step that the previous frame's onKick started, so the entity lags one
    // step behind. After a loop of frames one more onSync is needed to see the last step.
    void frame() {
        fixture.dynamics->onSync(kStep);
        fixture.dynamics->onKick(kStep);
    }
    KyVector3 origin() const { return prop.getTransform()->getWorldTransform().getTranslation(); }

    KyDynamicsFixture fixture;
    KyDynamicPropEntity prop;
};

struct DynamicPropEntityBodyCounter final : KyRigidBodyListener {
    void onRigidBodyAdded(KyRigidBody*) override { ++added; }
    void onRigidBodyRemoved(KyRigidBody*) override { ++removed; }
    int added = 0;
    int removed = 0;
};

// Attached to the prop: records the thread of every pose it is handed.
class ThreadProbe : public KyEntity, public KyMotionComponentIF {
public:
    ThreadProbe() : KyEntity(0) { motion = addComponent(new KyMotionComponent(this, this)); }
    void onMotionUpdate() override { threads.push_back(std::this_thread::get_id()); }
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}
    KyMotionComponent* motion;
    std::vector<std::thread::id> threads;
};
}  // namespace

TEST_F(DynamicPropTest, GroupTwoAndAMaskChosenByCollideWithStaticProps) {
    for (const bool collide : {true, false}) {
        // The flag is set before the load calls because the mask is chosen when the body is made.
        // The same prop is loaded and released twice.
        prop.collideWithStaticProps = collide;
        prop.onLoadFinished();
        prop.onPostLoad();
        ASSERT_NE(body(), nullptr);
        EXPECT_EQ(body()->getCollisionGroup(), 2);
        // 0xFFFE is 0xFFFF without its lowest bit, so switching the flag off takes away a single
        // group.
        EXPECT_EQ(body()->getCollisionMask(), collide ? 0xFFFF : 0xFFFE);
        EXPECT_FALSE(body()->isStaticObject());
        EXPECT_FLOAT_EQ(prop.getRigidBody()->getMass(), 100.0f);
        EXPECT_TRUE(body()->isInWorld());
        prop.onPreRelease();
        EXPECT_EQ(body(), nullptr);
    }
}

TEST_F(DynamicPropTest, ShowAndHideChangeTheWorldOnce) {
    DynamicPropEntityBodyCounter counter;
    fixture.dynamics->addRigidBodyListener(&counter);
    prop.initiallyVisible = false;
    prop.onPostLoad();
    EXPECT_EQ(counter.added, 0);
    prop.getScript()->fire("Show");
    prop.getScript()->fire("Show");
    EXPECT_EQ(counter.added, 1);
    prop.getScript()->fire("Hide");
    prop.getScript()->fire("Hide");
    EXPECT_EQ(counter.removed, 1);
    EXPECT_FALSE(prop.isShown());
    // Hiding takes the body out of the world but does not destroy it, so body() is still valid
    // here.
    EXPECT_FALSE(body()->isInWorld());
    // The counter lives on this test's stack and TearDown runs later, so the world must forget it
    // first.
    fixture.dynamics->removeRigidBodyListener(&counter);
}

TEST_F(DynamicPropTest, TurnsAboutItsCentreOfMass) {
    // Without gravity the body only spins, and a centre that moves is an error.
    fixture.dynamics->setGravity(KyVector3(0, 0, 0));
    prop.centerOfMass = KyVector3(0, 0, 1);
    prop.onLoadFinished();
    prop.onPostLoad();
    // A copy, not a reference, since it is compared after the body has moved on. The entity's (5,
    // 0, 0) plus the centre of mass (0, 0, 1) gives (5, 0, 1).
    const btVector3 start = body()->getWorldTransform().getOrigin();
    EXPECT_NEAR(start.x(), 5.0f, 1e-5f);
    EXPECT_NEAR(start.z(), 1.0f, 1e-5f) << "the body sits at the centre of mass";
    body()->setAngularVelocity(btVector3(3, 0, 0));
    for (int i = 0; i < 20; ++i) frame();
    // The last frame started a step that nothing has taken over yet; these two calls finish it and
    // hand its pose to the entity.
    fixture.dynamics->sync();
    fixture.dynamics->onSync(kStep);
    EXPECT_NEAR(body()->getWorldTransform().getOrigin().distance(start), 0.0f, 1e-4f) << "the centre stays put";
    // The pose the entity took from the step, read back as the body's pose.
    btTransform pose;
    prop.getWorldTransform(pose);
    EXPECT_NEAR(pose.getOrigin().distance(start), 0.0f, 1e-4f);
    const KyVector3 o = origin();
    const btVector3 inBody = pose.invXform(btVector3(o.x, o.y, o.z));
    EXPECT_NEAR(inBody.x(), 0.0f, 1e-4f);
    EXPECT_NEAR(inBody.y(), 0.0f, 1e-4f);
    EXPECT_NEAR(inBody.z(), -1.0f, 1e-4f) << "the origin stays at (0, 0, -1) in the body's frame";
    EXPECT_NEAR(btVector3(o.x, o.y, o.z).distance(start), 1.0f, 1e-4f);
    // Twenty steps at 3 radians a second turn the prop by about 1 radian, which moves the origin
    // sideways by about sin(1) = 0.84.
    EXPECT_GT(std::fabs(o.y), 0.3f) << "and swings round the centre";
}

TEST_F(DynamicPropTest, StepPosesArriveOnTheMainThreadInDynamicsSync) {
    prop.onLoadFinished();
    prop.onPostLoad();
    ThreadProbe child;
    ASSERT_TRUE(prop.getAttach()->attach(child.motion, KyMatrix(), ""));
    const std::thread::id main = std::this_thread::get_id();
    for (int i = 0; i < 30; ++i) {
        fixture.dynamics->onSync(kStep);
        // The pose is noted after the hand-over and before the step starts, so a change seen after
        // sync() could come only from the step or from tickBuild.
        const KyVector3 synced = origin();
        const size_t handed = child.threads.size();
        fixture.dynamics->onKick(kStep);
        // "Build" runs here while the step may run on the worker.
        prop.tickBuild(kStep);
        fixture.dynamics->sync();
        EXPECT_FLOAT_EQ(origin().z, synced.z) << "frame " << i << ": the step itself leaves the entity alone";
        EXPECT_EQ(child.threads.size(), handed);
    }
    fixture.dynamics->onSync(kStep);
    EXPECT_LT(origin().z, -0.5f) << "the prop fell";
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(child.threads.empty());
    for (const std::thread::id& t : child.threads) EXPECT_EQ(t, main);
    // The child is destroyed at the end of this test while the prop lives on until TearDown, so it
    // is detached first.
    prop.getAttach()->detach(child.motion);
}
