// The physics service in the real frame loop: start-up as the program does
// it, then passes of tickGame and drawGame while a box falls onto a static
// box under the program's gravity and comes to rest.
#include "KyAudio.h"
#include "KyDynamics.h"
#include "KyDynamicsRayTest.h"
#include "KyDynamicsWorld.h"
#include "KyExplosionManager.h"
#include "KyGameApp.h"
#include "KyJsonContainer.h"
#include "KyRigidBody.h"
#include "KyTickManager.h"
#include "KyWaterStepWait.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kPhysicsRunContent = std::string(KY_BINARY_DIR) + "/content";

// The running tick phase whose handler belongs to `owner`; "" outside one.
std::string runningPhaseOf(const void* owner) {
    for (const KyTickManager::KyPhase& phase : KyTickManager::instance()->getPhases())
        if (phase.runningOwner == owner) return phase.name;
    return "";
}

// Notes where and when the world hands it a transform.
class WatchedMotionState final : public btDefaultMotionState {
public:
    using btDefaultMotionState::btDefaultMotionState;
    void setWorldTransform(const btTransform& t) override {
        phases.push_back(runningPhaseOf(KyDynamics::instance()));
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        btDefaultMotionState::setWorldTransform(t);
    }
    std::vector<std::string> phases;
    bool onMainThread = true;
    std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace

TEST(PhysicsRun, BoxFallsUnderTheProgramsGravityAndRestsOnAStaticBox) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = kPhysicsRunContent;
    params.asyncPhysics = true;
    params.physicsMaxSubSteps = 6;
    params.physicsFixedStep = 1.0f / 90.0f;
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    // Mixing is no part of this test: the loopback mixer has crashed inside
    // the audio library over the thousands of tiny frames this loop runs.
    KyTickManager::instance()->unregisterHandlers(KyAudio::instance());
    KyDynamics* dynamics = KyDynamics::instance();
    ASSERT_NE(dynamics, nullptr);
    EXPECT_FLOAT_EQ(dynamics->getGravity().z, -19.612f);
    // The sample content's surfaces and explosion types.
    ASSERT_EQ(dynamics->getSurfaceTypeCount(), 3);
    EXPECT_FLOAT_EQ(dynamics->getSurfaceFriction(dynamics->getSurfaceTypeIndex("Rock")), 0.8f);
    EXPECT_EQ(dynamics->getSurfaceTypeIndex("Boat"), 1);
    ASSERT_NE(KyExplosionManager::instance(), nullptr);
    EXPECT_EQ(KyExplosionManager::instance()->findType("Barrel").getType(), KyJsonContainer::kObject);

    btBoxShape groundShape(btVector3(10, 10, 0.5f)), crateShape(btVector3(0.5f, 0.5f, 0.5f));
    KyRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(
                           0.0f, nullptr, &groundShape),
                       nullptr, kKyCollisionStaticProp, 0xFFFE);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -0.5f)));
    WatchedMotionState state(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 3.0f)));
    btVector3 inertia;
    crateShape.calculateLocalInertia(20.0f, inertia);
    KyRigidBody crate(btRigidBody::btRigidBodyConstructionInfo(20.0f, &state, &crateShape, inertia), nullptr,
                      kKyCollisionDynamicProp, 0xFFFF);
    ground.setSurfaceType("Rock");
    crate.setSurfaceType("Default");
    dynamics->addRigidBody(&ground);
    dynamics->addRigidBody(&crate);

    // Between "DynamicsSync" and "DynamicsKick" the world is idle: cast there.
    KyDynamicsRayTest::KyClosestResult lastCast;
    float fastestFall = 0.0f;
    int decisionTicks = 0;
    int owner = 0;
    KyTickManager::instance()->registerHandler(
        &owner,
        [&](float) {
            ++decisionTicks;
            EXPECT_FALSE(dynamics->isStepPending());
            lastCast = KyDynamicsRayTest::KyClosestResult();
            KyDynamicsRayTest::test(KyVector3(0, 0, 10), KyVector3(0, 0, -10), lastCast, 0);
            fastestFall = std::max(fastestFall, -crate.getLinearVelocity().z());
        },
        KyTickPhase::Decision);

    // Game time moves at most 1/15 s a frame: a loaded machine drawing the
    // sample race under the sanitizers needs many seconds for 1.6 s of it.
    const auto start = std::chrono::steady_clock::now();
    double lastGameTime = 0.0;
    while (KyTickManager::instance()->getGameTime() < 1.6 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
        ASSERT_TRUE(tickGame());
        drawGame();
        lastGameTime = KyTickManager::instance()->getGameTime();
    }
    KyTickManager::instance()->unregisterHandlers(&owner);
    EXPECT_GE(lastGameTime, 1.6);

    // After the pass the step kicked in "DynamicsKick" may still run; the
    // water manager's wait joins it.
    dynamics->onKick(1.0f / 60.0f);
    EXPECT_TRUE(dynamics->isStepPending());
    KyWaterStepWait::current().wait();
    EXPECT_FALSE(dynamics->isStepPending());

    // Free fall from 2.5 m at 19.612 m/s² reaches 9.9 m/s (7.0 at 9.81).
    EXPECT_GT(fastestFall, 8.5f);
    EXPECT_LT(fastestFall, 10.5f);
    const btTransform& rest = state.m_graphicsWorldTrans;
    EXPECT_NEAR(rest.getOrigin().z(), 0.5f, 0.05f);
    EXPECT_NEAR(rest.getOrigin().x(), 0.0f, 0.01f);
    EXPECT_LT(crate.getLinearVelocity().length(), 0.05f);

    ASSERT_FALSE(state.phases.empty());
    EXPECT_TRUE(state.onMainThread);
    for (const std::string& phase : state.phases) ASSERT_EQ(phase, "DynamicsSync");

    ASSERT_GT(decisionTicks, 0);
    ASSERT_TRUE(lastCast.hit);
    EXPECT_EQ(lastCast.body, &crate);
    EXPECT_NEAR(lastCast.fraction, (10.0f - 1.0f) / 20.0f, 0.005f);

    dynamics->removeRigidBody(&crate);
    dynamics->removeRigidBody(&ground);
    releaseSystemComponents();
    EXPECT_EQ(KyDynamics::instance(), nullptr);
    SDL_Quit();
}
