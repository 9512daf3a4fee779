/*
 * Puts rotate motions on targets and checks who may move a target, when activation is refused and
 * what the target's transform and angular velocity become. A motion finds its target through its
 * "Entity" reference, so that has to be connected before postLoad(). Activating it takes the one
 * active-motion slot of the target's motion component, and the slot stays taken until the motion
 * is deactivated or destroyed. Some tests step a motion by calling tick() directly, while the
 * destruction test runs a tick manager on a fake clock.
 */
#include "KySceneTestSupport.h"

#include "KyFakeSys.h"
#include "KyMathUtil.h"
#include "KyOffsetAttachComponent.h"
#include "KyTickManager.h"

#include <cmath>

namespace {

class KyMotionEntityTest : public KySceneTest {
protected:
    // A rotate motion aimed at `target`.
    KyRotateMotionEntity* rotate(const char* name, KyEntity* target, const std::string& props = "{}") {
        // Passing false holds back post-load until "Entity" is connected below; a motion with
        // "Initially Active" starts during postLoad() and would otherwise find no target. `props`
        // is pasted in as the value of "Properties", so it must be a complete JSON object.
        auto* m = make<KyRotateMotionEntity>("KyRotateMotionEntity", name,
                                             R"({"Properties":)" + props + "}", false);
        m->getScript()->getRef("Entity")->connectTo(target->getComponent<KyScriptComponent>());
        m->postLoad();
        return m;
    }
};

TEST_F(KyMotionEntityTest, SecondMotionOnOneTargetWaitsForTheFirst) {
    auto* target = make<KyTransformEntity>("KyTransformEntity", "Target");
    auto* first = rotate("First", target);
    auto* second = rotate("Second", target);
    KyTestProbe* p = make<KyTestProbe>("KyTestProbe", "Probe");
    p->listen(first, "OnActivated", "A");
    p->listen(second, "OnActivated", "B");
    p->listen(first, "OnDeactivated", "C");
    first->activate();
    // Refused, because `first` holds the target. The refusal fires no "OnActivated", which is why
    // "B" comes last in the recorded names.
    second->activate();
    EXPECT_TRUE(first->isActive());
    EXPECT_FALSE(second->isActive());
    EXPECT_EQ(target->getMotion()->getActiveMotion(), first);
    // Freeing the target does not start `second` by itself: the refused request was not queued, so
    // it has to be activated again.
    first->deactivate();
    second->activate();
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(KyMotionEntityTest, OneShotRunsOnceUntilReset) {
    auto* target = make<KyTransformEntity>("KyTransformEntity", "Target");
    auto* m = rotate("Once", target, R"({"One Shot":true})");
    m->activate();
    m->deactivate();
    // The first run has used up the one shot, so this has no effect until onReset() arms the
    // motion again.
    m->activate();
    EXPECT_FALSE(m->isActive());
    m->onReset();
    m->activate();
    EXPECT_TRUE(m->isActive());
}

TEST_F(KyMotionEntityTest, NoTargetOrNoMotionComponentDoesNothing) {
    // Post-load tries to start this motion, but with no "Entity" connected it stays inactive.
    auto* alone = make<KyRotateMotionEntity>("KyRotateMotionEntity", "Alone", R"({"Properties":{"Initially Active":true}})");
    EXPECT_FALSE(alone->isActive());
    auto* locator = make<KyLocatorEntity>("KyLocatorEntity", "Spot");
    auto* m = rotate("AtLocator", locator);
    m->activate();
    EXPECT_FALSE(m->isActive());
    EXPECT_EQ(m->getTarget(), nullptr);
}

// Entities destroyed without a release: no tick, motion or target keeps a
// pointer to them (run under the sanitizer, a stale one is a failure).
TEST_F(KyMotionEntityTest, DestroyedTargetOrMotionIsNotTouchedAgain) {
    // Declared before the tick manager is created, and still alive when that is deleted at the
    // end. Each frame() moves this clock on by 0.05 and then ticks.
    KyFakeSys sys;
    KyTickManager* tm = KyTickManager::create();
    tm->init();
    auto frame = [&] {
        sys.advance(0.05);
        tm->tick();
    };

    // The target goes while moved: the motion ends without firing anything.
    auto* target = make<KyTransformEntity>("KyTransformEntity", "Target", "{}", true, false);
    auto* spin = rotate("Spin", target);
    KyTestProbe* p = make<KyTestProbe>("KyTestProbe", "Probe");
    p->listen(spin, "OnDeactivated", "A");
    spin->activate();
    frame();
    ASSERT_TRUE(spin->isActive());
    target->removeRef();
    // One more tick with the target already gone: the motion has to notice this without following
    // its old pointer.
    frame();
    EXPECT_FALSE(spin->isActive());
    EXPECT_EQ(spin->getTarget(), nullptr);
    // Both calls must be harmless on a motion that lost its target: it stays inactive and the
    // probe still records no "OnDeactivated".
    spin->deactivate();
    spin->activate();
    EXPECT_FALSE(spin->isActive());
    EXPECT_TRUE(p->calls.empty());

    // The motion goes while moving: it leaves the tick table and lets go of
    // the target, which another motion can then take.
    auto* other = make<KyTransformEntity>("KyTransformEntity", "Other");
    // Built by hand because rotate() leaves the last argument at its default. It is false here, as
    // for the other entities that this test destroys itself with removeRef().
    auto* gone = make<KyRotateMotionEntity>("KyRotateMotionEntity", "Gone", "{}", false, false);
    gone->getScript()->getRef("Entity")->connectTo(other->getComponent<KyScriptComponent>());
    gone->postLoad();
    gone->activate();
    ASSERT_EQ(other->getMotion()->getActiveMotion(), gone);
    gone->removeRef();
    // Checked before the next frame: destroying the motion frees the target's slot at once,
    // without waiting for a tick.
    EXPECT_EQ(other->getMotion()->getActiveMotion(), nullptr);
    frame();
    auto* next = rotate("Next", other);
    next->activate();
    EXPECT_TRUE(next->isActive());

    // A camera box counter destroyed while post-loaded stops ticking.
    auto* counter = make<KyEntity>("KyCameraBoxCounterEntity", "Cameras", "{}", true, false);
    frame();
    counter->removeRef();
    frame();

    tm->resetInstance();
    delete tm;
}

TEST_F(KyMotionEntityTest, AngularVelocityWrapsAcrossPi) {
    // Euler z goes from just below pi to just above -pi: a small step.
    KyMatrix a = KyMathUtil::eulerAnglesToMatrix({0, 0, 3.1405927f});
    KyMatrix b = KyMathUtil::eulerAnglesToMatrix({0, 0, -3.1405927f});
    KyVector3 w = KyMotionEntity::angularVelocity(a, b);
    EXPECT_NEAR(w.z, 2.0f, 0.05f);
    EXPECT_NEAR(w.x, 0.0f, 1e-3f);
}

TEST_F(KyMotionEntityTest, RotateMotionCrossesPiSmoothly) {
    auto* target = make<KyTransformEntity>("KyTransformEntity", "Target");
    auto* m = rotate("Spin", target, R"({"Speed":90,"Initially Active":true})");
    ASSERT_TRUE(m->isActive());
    const float dt = 1.0f / 30.0f;
    KyVector3 previous = target->getTransform()->getWorldTransform().getRow(0);
    bool wrapped = false;
    // 90 frames of 1/30 s at 90 degrees a second make 270 degrees, so the angle passes 180 near
    // frame 60 and its value drops there. The angular velocity must stay at pi/2 in size through
    // that drop.
    for (int i = 0; i < 90; ++i) {
        float before = m->getAngle();
        m->tick(dt);
        if (m->getAngle() < before) wrapped = true;
        const KyVector3& w = target->getMotion()->angularVelocity;
        ASSERT_NEAR(std::fabs(w.z), 1.5707964f, 0.05f) << "frame " << i;
        KyVector3 row = target->getTransform()->getWorldTransform().getRow(0);
        // One frame turns 3 degrees, or 0.0524 radians, which moves the tip of a unit row by about
        // 0.0524. The limit of 0.06 lets one step through but not two.
        ASSERT_LT((row - previous).length(), 0.06f) << "frame " << i;  // no jump in the transform
        previous = row;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(KyMotionEntityTest, WorldRotationOrbitsTheWorldOrigin) {
    auto* target = make<KyTransformEntity>("KyTransformEntity", "Target");
    moveTo(target, {10, 0, 0});
    auto* local = rotate("Local", target, R"({"Speed":90,"Initially Active":true})");
    local->tick(1.0f);
    EXPECT_NEAR((target->getTransform()->getWorldPosition() - KyVector3(10, 0, 0)).length(), 0.0f, 1e-3f);
    // Needed before the second motion is made, since a target with an active motion refuses
    // another.
    local->deactivate();
    moveTo(target, {10, 0, 0});
    auto* world = rotate("World", target, R"({"Speed":90,"Local":false,"Initially Active":true})");
    // A quarter turn about the world's Z axis takes (10, 0, 0) to (0, ±10, 0); the direction of
    // turn is left open by fabs.
    world->tick(1.0f);
    KyVector3 p = target->getTransform()->getWorldPosition();
    EXPECT_NEAR(p.length(), 10.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(p.y), 10.0f, 1e-3f);  // a quarter turn about Z
}

TEST_F(KyMotionEntityTest, TransformSceneChildrenTurnWithIt) {
    const char* data = R"({"ChildEntities":[{"type":"KyLocatorEntity","name":"Child",
        "data":{"Components":{"KyTransformComponent":{"Properties":{"Position":{"X":5,"Y":0,"Z":0}}}}}}]})";
    auto* scene = make<KyTransformSceneEntity>("KyTransformSceneEntity", "Scene", data);
    KyEntity* child = scene->findChild("Child");
    ASSERT_NE(child, nullptr);
    auto* m = rotate("Spin", scene, R"({"Speed":90,"Initially Active":true})");
    // Only the scene is moved, yet its child has to follow: a quarter turn takes the child from
    // (5, 0, 0) to (0, ±5, 0).
    m->tick(1.0f);
    KyVector3 p = child->getTransform()->getWorldPosition();
    EXPECT_NEAR(std::fabs(p.y), 5.0f, 1e-3f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
}

TEST_F(KyMotionEntityTest, TransformEntityCarriesAttachedEntities) {
    auto* carrier = make<KyTransformEntity>("KyTransformEntity", "Carrier");
    auto* rider = make<KyTransformEntity>("KyTransformEntity", "Rider");
    KyMatrix offset;
    offset.setTranslation({0, 2, 0});
    // Attaching fills the rider's active-motion slot, so the rider's own motion is refused below
    // just as a second motion on one target would be.
    ASSERT_TRUE(carrier->getAttach()->attach(rider->getMotion(), offset, nullptr));
    auto* m = rotate("Spin", carrier, R"({"Speed":90,"Initially Active":true})");
    auto* other = rotate("Other", rider);
    other->activate();
    EXPECT_FALSE(other->isActive());  // the carrier holds the rider
    m->tick(1.0f);
    // The rider sits 2 along Y from the carrier, so the carrier's quarter turn brings it to (±2,
    // 0, 0). It also takes on the carrier's angular velocity.
    KyVector3 p = rider->getTransform()->getWorldPosition();
    EXPECT_NEAR(std::fabs(p.x), 2.0f, 1e-3f);
    EXPECT_NEAR(rider->getMotion()->angularVelocity.z, carrier->getMotion()->angularVelocity.z, 1e-4f);
    carrier->getAttach()->detach(rider->getMotion());
    // Detaching leaves the slot empty; the motion refused earlier does not step in.
    EXPECT_EQ(rider->getMotion()->getActiveMotion(), nullptr);
}

}  // namespace
