// The physics service: the step on its worker between kick and sync, step
// callbacks, bodies joining and leaving the world.
#include "KyDynamicsTestWorld.h"
#include "KyRigidBodyListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Drives the physics service by hand through its sync and kick handlers and checks what a frame
// leaves behind: sub-step counts, the thread used, local time, motion states, collision filters
// and sleeping bodies. The kick starts a step on a worker thread and the next sync joins it, so
// results are read after a sync, or after a kick in synchronous mode. Counting helpers record what
// the service calls. Callbacks, listeners and motion states local to a test are detached before
// they go out of scope, because the service or the body outlives them.
class CountingCallback final : public KyDynamicsStepCallback {
public:
    void onDynamicsAdvance(float, bool) override { ++advances; }
    void onDynamicsStep(float) override {
        ++steps;
        thread = std::this_thread::get_id();
    }
    // Atomic because the worker counts while the test thread may read.
    std::atomic<int> advances{0};
    std::atomic<int> steps{0};
    // Not atomic, so it may be read only once the step has been joined.
    std::thread::id thread;
};

// Counts the transforms handed to it by the world.
class CountingMotionState final : public btDefaultMotionState {
public:
    using btDefaultMotionState::btDefaultMotionState;
    // Passes the transform on to the base class, so that m_graphicsWorldTrans still follows the
    // body and can be checked.
    void setWorldTransform(const btTransform& t) override {
        ++writes;
        btDefaultMotionState::setWorldTransform(t);
    }
    int writes = 0;
};

}  // namespace

TEST(Dynamics, StartUpValuesAndTheDefaultSurface) {
    KyDynamicsFixture f;
    // This is the gravity the fixture sets after init, not a value the service starts with.
    EXPECT_FLOAT_EQ(f.dynamics->getGravity().z, -19.612f);
    EXPECT_EQ(f.dynamics->getLocalTime(), 0.0f);
    // No asset factory: one frictionless white record that every name maps to.
    ASSERT_EQ(f.dynamics->getSurfaceTypeCount(), 1);
    EXPECT_EQ(f.dynamics->getSurfaceTypeIndex("Rock"), 0);
    EXPECT_EQ(f.dynamics->getSurfaceFriction(0), 0.0f);
    const KyColor white = f.dynamics->getSurfaceColor(0);
    EXPECT_EQ(white.toWord(), KyColor(255, 255, 255, 255).toWord());
    EXPECT_FALSE(f.dynamics->isSimulating());
    EXPECT_FALSE(f.dynamics->isStepPending());
}

TEST(Dynamics, StepRunsOnTheWorkerBetweenKickAndSync) {
    KyDynamicsFixture f;
    CountingCallback callback;
    f.dynamics->addStepCallback(&callback);
    f.dynamics->onSync(0.0f);
    // Two and a half fixed steps of 1/90 s: two sub-steps run and half a step stays in the
    // accumulator.
    f.dynamics->onKick(2.5f / 90.0f);
    // The test does not wait for the worker here. Both checks hold reliably only if a step counts
    // as pending until the sync joins it, however soon the worker is done.
    EXPECT_TRUE(f.dynamics->isSimulating());
    EXPECT_TRUE(f.dynamics->isStepPending());
    f.dynamics->onSync(2.5f / 90.0f);
    EXPECT_FALSE(f.dynamics->isStepPending());
    EXPECT_FALSE(f.dynamics->isSimulating());
    EXPECT_EQ(callback.steps, 2);
    // One advance leads up to each of the two sub-steps, and a third covers the half step left
    // over.
    EXPECT_EQ(callback.advances, 3);
    EXPECT_NE(callback.thread, std::this_thread::get_id());
    EXPECT_NEAR(f.dynamics->getLocalTime(), 0.5f / 90.0f, 1e-6f);
    f.dynamics->removeStepCallback(&callback);
}

TEST(Dynamics, SynchronousKickReturnsAfterTheStep) {
    KyDynamicsFixture f(false);
    CountingCallback callback;
    f.dynamics->addStepCallback(&callback);
    for (int frame = 1; frame <= 3; ++frame) {
        // Slightly more than a fixed step, because a frame of exactly one step would wait for the
        // next. The surplus grows to 3e-4 s over three frames, far below another step, so each
        // frame runs one.
        f.dynamics->onSync(1.0f / 90.0f + 1e-4f);
        f.dynamics->onKick(1.0f / 90.0f + 1e-4f);
        // Nothing is left running: the counts are final as the kick returns.
        EXPECT_FALSE(f.dynamics->isStepPending());
        EXPECT_EQ(callback.steps, frame);
    }
    // The synchronous kick waits for the step but still runs it off the calling thread.
    EXPECT_NE(callback.thread, std::this_thread::get_id());
    f.dynamics->onSync(0.0f);
    f.dynamics->removeStepCallback(&callback);
}

TEST(Dynamics, PausedFrameRunsNoCallbackAndSyncsNoMotionState) {
    KyDynamicsFixture f;
    KyTestBodies bodies(*f.dynamics);
    KyRigidBody* body = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(0, 0, 5), 1.0f);
    CountingMotionState state(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 5)));
    // Bullet reads the motion state when it is attached, so the state starts at the body's own
    // position, and attaching it adds no write.
    body->setMotionState(&state);
    CountingCallback callback;
    f.dynamics->addStepCallback(&callback);

    runFrames(*f.dynamics, 10, 0.0f);
    // The bare world reports an advance of zero length for a paused frame, so the service itself
    // has to hold the callback back.
    EXPECT_EQ(callback.advances, 0);
    EXPECT_EQ(callback.steps, 0);
    EXPECT_EQ(state.writes, 0);
    EXPECT_EQ(f.dynamics->getLocalTime(), 0.0f);

    runFrames(*f.dynamics, 3, 1.0f / 60.0f);
    EXPECT_GT(callback.steps, 0);
    // Three frames of one and a half fixed steps each; the bound asks for one write per frame on
    // average.
    EXPECT_GE(state.writes, 3);
    EXPECT_LT(state.m_graphicsWorldTrans.getOrigin().z(), 5.0f);
    f.dynamics->removeStepCallback(&callback);
    // The body lives on in `bodies` after this local state is gone, so the pointer must be
    // cleared.
    body->setMotionState(nullptr);
}

TEST(Dynamics, CallbackAddedTwiceRunsTwicePerSubStepAndOneRemovalDropsBoth) {
    KyDynamicsFixture f;
    CountingCallback twice, once;
    f.dynamics->addStepCallback(&twice);
    f.dynamics->addStepCallback(&once);
    f.dynamics->addStepCallback(&twice);
    // Three sub-steps and four advances, the last for the remaining quarter step. The callback
    // registered twice therefore counts 2 x 3 = 6 steps and 2 x 4 = 8 advances.
    runFrames(*f.dynamics, 1, 3.25f / 90.0f);
    EXPECT_EQ(once.steps, 3);
    EXPECT_EQ(twice.steps, 6);
    EXPECT_EQ(twice.advances, 8);

    f.dynamics->removeStepCallback(&twice);
    f.dynamics->removeStepCallback(&twice);  // no longer registered: nothing happens
    // The quarter step left over plus 3.25 makes 3.5, so three more sub-steps run: `once` goes
    // from 3 to 6 while `twice` stays at 6.
    runFrames(*f.dynamics, 1, 3.25f / 90.0f);
    EXPECT_EQ(twice.steps, 6);
    EXPECT_EQ(once.steps, 6);
    f.dynamics->removeStepCallback(&once);
}

TEST(Dynamics, BodiesJoinWithTheirFilterAndTellTheListeners) {
    struct Listener final : KyRigidBodyListener {
        void onRigidBodyAdded(KyRigidBody* b) override { log.push_back({'+', b}); }
        void onRigidBodyRemoved(KyRigidBody* b) override { log.push_back({'-', b}); }
        std::vector<std::pair<char, KyRigidBody*>> log;
    };
    KyDynamicsFixture f;
    Listener listener;
    f.dynamics->addRigidBodyListener(&listener);
    KyTestBodies bodies(*f.dynamics);
    KyRigidBody* body = bodies.box(btVector3(1, 1, 1), btVector3(0, 0, 0), 1.0f, 16, 0xFFEF);
    EXPECT_TRUE(body->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    ASSERT_NE(body->getBroadphaseHandle(), nullptr);
    EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterGroup, 16);
    EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterMask, 0xFFEF);
    // The setters must reach the broadphase proxy of a body already in the world, not just the
    // values stored for the next time it joins.
    body->setCollisionMask(0xFFFE);
    body->setCollisionGroup(8);
    EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterMask, 0xFFFE);
    EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterGroup, 8);
    f.dynamics->removeRigidBody(body);
    f.dynamics->removeRigidBodyListener(&listener);
    KyRigidBody* unheard = bodies.box(btVector3(1, 1, 1), btVector3(5, 0, 0), 1.0f);
    f.dynamics->removeRigidBody(unheard);
    // Exactly one entry for joining and one for leaving: the filter changes in between told the
    // listener nothing, and the second body came after it was unregistered.
    EXPECT_EQ(listener.log, (std::vector<std::pair<char, KyRigidBody*>>{{'+', body}, {'-', body}}));
}

// Two boxes 0.5 m into each other, at rest without gravity: only the filter
// decides whether they touch, and neither moves to make the broadphase look again.
TEST(Dynamics, AChangedFilterTakesEffectAtOnceAndTellsWhichBodiesAPenetrates) {
    KyDynamicsFixture f;
    f.dynamics->setGravity(KyVector3(0.0f, 0.0f, 0.0f));
    KyTestBodies bodies(*f.dynamics);
    KyRigidBody* a = bodies.box(btVector3(1, 1, 1), btVector3(0, 0, 0), 1.0f, 16);
    KyRigidBody* b = bodies.box(btVector3(1, 1, 1), btVector3(1.5f, 0, 0), 1.0f, 16);
    // A sleeping pair would stay put whatever the filter said, so both bodies are kept awake.
    a->setActivationState(DISABLE_DEACTIVATION);
    b->setActivationState(DISABLE_DEACTIVATION);
    btOverlappingPairCache* pairs = f.dynamics->getDynamicsWorld()->getBroadphase()->getOverlappingPairCache();
    // Fetches the proxies on each call, so the answer does not rest on handles taken before a
    // filter change.
    auto paired = [&] { return pairs->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()) != nullptr; };
    ASSERT_TRUE(paired());
    EXPECT_TRUE(f.dynamics->penetratesAny(*a, 16));
    EXPECT_FALSE(f.dynamics->penetratesAny(*a, 2)) << "only bodies of the asked groups";

    // 0xFFEF lacks bit 16, the group of b. Bullet needs both sides to admit each other, so a's
    // mask alone ends the pair.
    a->setCollisionMask(0xFFEF);  // a ghost passes through group 16
    EXPECT_FALSE(paired()) << "the pair made under the old filter is gone";
    EXPECT_EQ(a->getBroadphaseHandle()->m_collisionFilterMask, 0xFFEF);
    EXPECT_TRUE(f.dynamics->penetratesAny(*a, 16)) << "the ghost's own mask is not asked";
    runFrames(*f.dynamics, 5, 1.0f / 30.0f);
    EXPECT_NEAR(b->getWorldTransform().getOrigin().x(), 1.5f, 1e-4f) << "no contact pushes them apart";

    // Now b's mask lacks a's group. Together with the check above, this shows that the query asks
    // the other body's mask and ignores that of the body passed in.
    b->setCollisionMask(0xFFEF);
    EXPECT_FALSE(f.dynamics->penetratesAny(*a, 16)) << "b no longer admits boats";
    b->setCollisionMask(0xFFFF);
    // The pair can return only with this second change, since a's mask still shut out b after the
    // line before.
    a->setCollisionMask(0xFFFF);
    EXPECT_TRUE(paired()) << "found again without either moving";
    runFrames(*f.dynamics, 5, 1.0f / 30.0f);
    EXPECT_GT(b->getWorldTransform().getOrigin().x() - a->getWorldTransform().getOrigin().x(), 1.6f)
        << "the contact pushes them apart";
}

TEST(Dynamics, RemovingABodyWakesTheBodiesRestingOnIt) {
    KyDynamicsFixture f;
    KyTestBodies bodies(*f.dynamics);
    bodies.box(btVector3(10, 10, 0.5f), btVector3(0, 0, -0.5f), 0.0f, 1);
    KyRigidBody* base = bodies.box(btVector3(1, 1, 0.5f), btVector3(0, 0, 0.5f), 10.0f);
    KyRigidBody* top = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(0, 0, 1.5f), 1.0f);
    KyRigidBody* aside = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(6, 0, 0.5f), 1.0f);
    // Half a second of simulation lets the contact between base and top form before the bodies are
    // put to sleep.
    runFrames(*f.dynamics, 30, 1.0f / 60.0f);
    // Put to sleep by hand instead of waiting for Bullet's deactivation timer.
    for (KyRigidBody* b : {base, top, aside}) b->setActivationState(ISLAND_SLEEPING);

    f.dynamics->removeRigidBody(base);
    // Left asleep, the upper box would hang in the air where its support was.
    EXPECT_EQ(top->getActivationState(), ACTIVE_TAG);
    EXPECT_EQ(aside->getActivationState(), ISLAND_SLEEPING);
    // Falling the 0.5 m down to z = 1 takes about 0.23 s at 19.612 m/s²; 20 frames give 0.33 s.
    runFrames(*f.dynamics, 20, 1.0f / 60.0f);
    EXPECT_LT(top->getWorldTransform().getOrigin().z(), 1.0f);  // fell onto the ground

    KyTestBodies others(*f.dynamics);
    KyRigidBody* never = others.box(btVector3(1, 1, 1), btVector3(20, 0, 0), 1.0f, 2, 0xFFFF, false);
    f.dynamics->removeRigidBody(never);  // not in the world: nothing changes
    EXPECT_FALSE(never->isInWorld());
}
