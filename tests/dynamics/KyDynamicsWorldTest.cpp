// The fixed-step accumulator of KyDynamicsWorld and the hooks around each
// sub-step, on a world stepped directly on the test thread.
#include "KyDynamicsStepCallback.h"
#include "KyDynamicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Steps a Bullet-based world directly on the test thread and checks how frame time is cut into
// fixed sub-steps. A recording callback logs advances and steps in the order they happen, and the
// tests compare that log, the return value and the time left over with worked figures. Later tests
// use the step hook to apply a force and measure how deep two colliding hulls get into each other.
// Bodies are removed before the world or their shapes are destroyed.
struct Call {
    char kind;  // 'a' advance, 's' step
    float time;
    bool subStep;
};

class DynamicsWorldRecordingCallback final : public KyDynamicsStepCallback {
public:
    void onDynamicsAdvance(float dt, bool subStep) override { calls.push_back({'a', dt, subStep}); }
    // Steps are stored with the sub-step flag set, so that they compare equal to the entries in
    // the case table.
    void onDynamicsStep(float fixedStep) override { calls.push_back({'s', fixedStep, true}); }
    int count(char kind) const {
        int n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }
    std::vector<Call> calls;
};

struct BareWorld {
    BareWorld()
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration) {
        // Done in the constructor body, by which time `callback`, the last member, has been built.
        world.setStepCallback(&callback);
    }
    // The world takes pointers to the four parts declared above it, so they are built before it
    // and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    KyDynamicsWorld world;
    DynamicsWorldRecordingCallback callback;
};

constexpr float kFixed = 1.0f / 90.0f;

}  // namespace

TEST(DynamicsWorld, AccumulatorEdgeCases) {
    struct Case {
        const char* what;
        float remainder;  // accumulator left by earlier frames
        float dt;
        int maxSubSteps;
        // What stepSimulation returns: the whole steps due, which can be more than the sub-steps
        // it runs.
        int due;
        int run;
        float localTimeAfter;
        std::vector<Call> calls;
    };
    // Third case: 0.004 + 0.0166667 = 0.0206667 s, enough for one step of 0.0111111 s. The advance
    // before it is 0.0111111 - 0.004 = 0.0071111 s, as the earlier frame already reported its
    // 0.004 s, and 0.0095556 s is left for the last advance. In the first case the time equals one
    // step and still waits, so a step is due only when the time exceeds it.
    const Case cases[] = {
        {"exactly one fixed step waits for the next frame", 0.0f, kFixed, 6, 0, 0, kFixed, {{'a', kFixed, false}}},
        {"a paused frame consumes nothing", 0.004f, 0.0f, 6, 0, 0, 0.004f, {{'a', 0.0f, false}}},
        {"remainder 0.004 and a 1/60 frame",
         0.004f,
         1.0f / 60.0f,
         6,
         1,
         1,
         0.0095556f,
         {{'a', 0.0071111f, true}, {'s', kFixed, true}, {'a', 0.0095556f, false}}},
        {"two sub-steps, the second one a whole fixed step",
         0.0f,
         2.5f * kFixed,
         6,
         2,
         2,
         0.5f * kFixed,
         {{'a', kFixed, true}, {'s', kFixed, true}, {'a', kFixed, true}, {'s', kFixed, true},
          {'a', 0.5f * kFixed, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BareWorld w;
        // Loads the accumulator with a frame too short to step, then clears the log so that it
        // holds the frame under test alone.
        if (c.remainder > 0.0f) {
            w.world.stepSimulation(c.remainder, c.maxSubSteps, kFixed);
            w.callback.calls.clear();
        }
        EXPECT_EQ(w.world.stepSimulation(c.dt, c.maxSubSteps, kFixed), c.due);
        EXPECT_NEAR(w.world.getLocalTime(), c.localTimeAfter, 1e-6f);
        // Stops here on a mismatch, since the loop indexes both lists by the expected size.
        ASSERT_EQ(w.callback.calls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(w.callback.calls[i].kind, c.calls[i].kind) << i;
            EXPECT_NEAR(w.callback.calls[i].time, c.calls[i].time, 1e-6f) << i;
            EXPECT_EQ(w.callback.calls[i].subStep, c.calls[i].subStep) << i;
        }
    }
}

TEST(DynamicsWorld, AdvancePiecesAddUpToTheFrameAndTheNextFrameStepsTheWaitingTime) {
    BareWorld w;
    EXPECT_EQ(w.world.stepSimulation(kFixed, 6, kFixed), 0);
    w.callback.calls.clear();
    // The waiting 1/90 s and the new 1/60 s make 2.5 steps, so two are due. The first needs no new
    // time, the second takes 1/90 s and half a step is left: 0 + 1/90 + 0.5/90 = 1/60 s.
    EXPECT_EQ(w.world.stepSimulation(1.0f / 60.0f, 6, kFixed), 2);
    float sum = 0.0f;
    for (const Call& c : w.callback.calls)
        if (c.kind == 'a') sum += c.time;
    EXPECT_NEAR(sum, 1.0f / 60.0f, 1e-6f);
    EXPECT_EQ(w.callback.count('s'), 2);
}

TEST(DynamicsWorld, SubStepsBeyondTheMostAreDroppedNotCarriedOver) {
    BareWorld w;
    const float dt = 9.25f * kFixed;
    // Nine steps are due but six may run. The other three are lost, and just the quarter step
    // stays in the accumulator.
    EXPECT_EQ(w.world.stepSimulation(dt, 6, kFixed), 9);
    EXPECT_EQ(w.callback.count('s'), 6);
    EXPECT_NEAR(w.world.getLocalTime(), 0.25f * kFixed, 1e-6f);
    ASSERT_FALSE(w.callback.calls.empty());
    EXPECT_FALSE(w.callback.calls.back().subStep);
    EXPECT_NEAR(w.callback.calls.back().time, 0.25f * kFixed, 1e-6f);
}

TEST(DynamicsWorld, ForcesAppliedInTheStepHookActForThatSubStepOnly) {
    struct Push final : KyDynamicsStepCallback {
        void onDynamicsStep(float) override {
            // The counter goes on falling below zero in later sub-steps, so the force is applied
            // in the first one alone.
            if (pushes-- > 0) body->applyCentralForce(btVector3(90.0f, 0, 0));
        }
        btRigidBody* body = nullptr;
        int pushes = 1;
    };
    BareWorld w;
    w.world.setGravity(btVector3(0, 0, 0));
    btSphereShape shape(0.5f);
    btVector3 inertia;
    shape.calculateLocalInertia(1.0f, inertia);
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &shape, inertia));
    body.setActivationState(DISABLE_DEACTIVATION);
    w.world.addRigidBody(&body);
    Push push;
    push.body = &body;
    w.world.setStepCallback(&push);
    // Three sub-steps run. Were the force not cleared after the first, the speed would reach 3
    // m/s.
    w.world.stepSimulation(3.5f * kFixed, 6, kFixed);
    // 90 N on 1 kg for one sub-step of 1/90 s: 1 m/s, kept through the others.
    EXPECT_NEAR(body.getLinearVelocity().x(), 1.0f, 1e-4f);
    w.world.removeRigidBody(&body);
}

namespace {
// A hull-like compound body in no gravity: a 2 x 4 x 0.8 m box with a sphere
// in its bow, as the boats are built.
struct CompoundHull {
    CompoundHull(btDynamicsWorld& world, const btVector3& position, const btVector3& velocity, float threshold)
        : box(btVector3(1.0f, 2.0f, 0.4f)), sphere(0.5f), compound(true) {
        compound.addChildShape(btTransform::getIdentity(), &box);
        // Centred at y = 1.5 with radius 0.5, the sphere ends flush with the box at y = 2, so the
        // hull is 4 m long.
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.5f, 0)), &sphere);
        btVector3 inertia;
        compound.calculateLocalInertia(500.0f, inertia);
        body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(500.0f, nullptr, &compound, inertia));
        // Without a motion state the body starts at the origin, so it is placed before joining the
        // world.
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        body->setLinearVelocity(velocity);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setCcdMotionThreshold(threshold);
        world.addRigidBody(body.get());
    }
    // The compound keeps pointers to both child shapes, so they are declared before it and outlive
    // it.
    btBoxShape box;
    btSphereShape sphere;
    btCompoundShape compound;
    std::unique_ptr<btRigidBody> body;
};

// Deepest reach of a into b over `steps` sub-steps (0 while apart).
float deepestPenetration(BareWorld& w, CompoundHull& a, CompoundHull& b, int steps) {
    struct Deepest : btCollisionWorld::ContactResultCallback {
        float depth = 0.0f;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet gives penetration as a negative distance; starting from 0 keeps gaps from
            // counting.
            depth = std::max(depth, float(-p.getDistance()));
            return 0;
        }
    };
    float deepest = 0.0f;
    for (int i = 0; i < steps; ++i) {
        // A frame of exactly one fixed step waits for the next, so the first call moves nothing
        // and 30 calls run 29 sub-steps.
        w.world.stepSimulation(kFixed, 1, kFixed);
        Deepest result;
        w.world.contactPairTest(a.body.get(), b.body.get(), result);
        // Keeps the maximum over the run, because the contacts push the hulls apart again and the
        // final state would hide the depth.
        deepest = std::max(deepest, result.depth);
    }
    return deepest;
}
}  // namespace

// A hull ramming the stern of a standing one at 27 m/s travels 0.3 m in a
// sub-step: found only once inside, the pair would stay a sub-step's travel
// deep and be pushed out slowly. With a motion threshold the touch is
// predicted and the approach ends at the surface, whatever the gap was.
TEST(DynamicsWorld, CompoundBodiesWithAMotionThresholdStopAtTheSurfaceInsteadOfInside) {
    // At 27 m/s a sub-step covers 0.3 m: a gap of 0.05 m ends 0.25 m inside without prediction,
    // and one of 0.28 m ends 0.02 m inside. At 3 m/s the travel is 0.033 m, below the threshold of
    // 0.1, so the ordinary contacts handle it.
    struct Case {
        const char* what;
        float gap;        // m between bow and stern at the start
        float threshold;  // continuous-collision motion threshold, m per sub-step
        float speed;      // m/s
        float atMost, atLeast;
    } cases[] = {
        {"no threshold: a sub-step's travel inside", 0.05f, 0.0f, 27.0f, 1.0f, 0.2f},
        {"threshold, touch due in the sub-step", 0.05f, 0.1f, 27.0f, 0.03f, 0.0f},
        {"threshold, touch due late in the sub-step", 0.28f, 0.1f, 27.0f, 0.03f, 0.0f},
        {"threshold, slow approach left to the contacts", 0.02f, 0.1f, 3.0f, 0.06f, 0.0f},
    };
    for (const Case& c : cases) {
        BareWorld w;
        w.world.setGravity(btVector3(0, 0, 0));
        CompoundHull ahead(w.world, btVector3(0, 0, 0), btVector3(0, 0, 0), c.threshold);
        // The two half lengths add up to 4 m, so the gap is measured between bow and stern.
        CompoundHull behind(w.world, btVector3(0, -4.0f - c.gap, 0), btVector3(0, c.speed, 0), c.threshold);
        const float deepest = deepestPenetration(w, behind, ahead, 30);
        EXPECT_LE(deepest, c.atMost) << c.what;
        EXPECT_GE(deepest, c.atLeast) << c.what;
        // Equal masses that share the momentum would both end at half the speed. Asking for 0.3
        // leaves room, yet fails if the rammer is merely stopped without passing its push on.
        EXPECT_GT(ahead.body->getLinearVelocity().y(), 0.3f * c.speed) << c.what << ": the push reaches the other";
        w.world.removeRigidBody(behind.body.get());
        w.world.removeRigidBody(ahead.body.get());
    }
}
