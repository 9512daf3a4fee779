// The physics service in the real frame loop: start-up as the program does
// it, then passes of tickGame and drawGame while a box falls onto a static
// box under the program's gravity and comes to rest.
#include "KyAppPhysicsViews.h"
#include "KyAudio.h"
#include "KyCommandLine.h"
#include "KyDynamicsDebugDrawer.h"
#include "KyGameGfxComposer.h"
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

// Start-up as the program does it, with the physics on its own thread at
// 90 Hz and six sub-steps.
::testing::AssertionResult startPhysicsProgram() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return ::testing::AssertionFailure() << SDL_GetError();
    KyStartupParams params;
    params.rootPath = kPhysicsRunContent;
    params.asyncPhysics = true;
    params.physicsMaxSubSteps = 6;
    params.physicsFixedStep = 1.0f / 90.0f;
    if (!initSystemComponents(params, KyLaunchOptions())) return ::testing::AssertionFailure() << "start-up failed";
    // Mixing is no part of these tests: the loopback mixer has crashed
    // inside the audio library over the thousands of tiny frames they run.
    KyTickManager::instance()->unregisterHandlers(KyAudio::instance());
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PhysicsRun, BoxFallsUnderTheProgramsGravityAndRestsOnAStaticBox) {
    ASSERT_TRUE(startPhysicsProgram());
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

// The launch's physics views: --physics-debug= names the drawer's switches
// (an unknown one is refused), the program's passes collect the world's
// lines for the views to draw, F9 adds the wireframe from the next pass
// with time running, and --collision-view turns the composer's view on.
TEST(PhysicsViewsRun, TheLaunchSwitchesTheDebugLinesAndTheCollisionView) {
    KyAppDiagnostics& diagnostics = KyAppDiagnostics::current();
    {
        KyLaunchOptions options;
        char program[] = "ostrel", bogus[] = "--physics-debug=DrawAabb,Sparkles";
        char* argv[] = {program, bogus};
        EXPECT_TRUE(KyCommandLine::parse(2, argv, options).bad);
        char good[] = "--physics-debug=DrawAabb,,DrawContactPoints", view[] = "--collision-view";
        char* argv2[] = {program, good, view};
        EXPECT_FALSE(KyCommandLine::parse(3, argv2, options).bad);
        EXPECT_EQ(diagnostics.physicsDebug,
                  (std::vector<std::string>{"KyDynamics/DrawAabb", "KyDynamics/DrawContactPoints"}));
        EXPECT_TRUE(diagnostics.collisionView);
    }

    ASSERT_TRUE(startPhysicsProgram());
    KyDynamics* dynamics = KyDynamics::instance();
    ASSERT_NE(dynamics, nullptr);
    ASSERT_NE(KyGameGfxComposer::instance(), nullptr);
    EXPECT_TRUE(KyGameGfxComposer::instance()->drawCollision);
    btBoxShape shape(btVector3(1, 1, 1));
    KyRigidBody box(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &shape), nullptr,
                    kKyCollisionStaticProp, 0xFFFE);
    dynamics->addRigidBody(&box);

    // Passes until game time has moved on (loading holds it), which is when
    // the switches reach the drawer's mode.
    auto passes = [](int n) {
        const double from = KyTickManager::instance()->getGameTime();
        for (int i = 0; i < n || (KyTickManager::instance()->getGameTime() <= from && i < 2000); ++i) {
            ASSERT_TRUE(tickGame());
            drawGame();
        }
    };
    ASSERT_NO_FATAL_FAILURE(passes(3));
    const KyDynamicsDebugDrawer& drawer = *dynamics->getDebugDrawer();
    EXPECT_EQ(drawer.getDebugMode(), btIDebugDraw::DBG_DrawAabb | btIDebugDraw::DBG_DrawContactPoints);
    const size_t boxes = KyAppPhysicsViews::current().getLines().getLineCount();
    EXPECT_GE(boxes, 12u) << "at least the box's bounds";

    KyAppPhysicsViews::current().onKeyPressed(KyAppPhysicsViews::kWireframeKey);
    ASSERT_NO_FATAL_FAILURE(passes(3));
    EXPECT_TRUE(drawer.getDebugMode() & btIDebugDraw::DBG_DrawWireframe);
    EXPECT_GT(KyAppPhysicsViews::current().getLines().getLineCount(), boxes) << "the box's wireframe too";
    KyAppPhysicsViews::current().onKeyPressed(KyAppPhysicsViews::kWireframeKey);
    ASSERT_NO_FATAL_FAILURE(passes(3));
    EXPECT_FALSE(drawer.getDebugMode() & btIDebugDraw::DBG_DrawWireframe);

    dynamics->removeRigidBody(&box);
    releaseSystemComponents();
    diagnostics.physicsDebug.clear();
    diagnostics.collisionView = false;
    SDL_Quit();
}
