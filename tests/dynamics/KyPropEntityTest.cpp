// The static prop: its body from post-load to pre-release, "Show", "Hide"
// and "SetColor", moving with its transform and, kinematically, with a
// motion entity.
#include "Ky3dDrawStaticModelComponent.h"
#include "KyDynamicsTestWorld.h"
#include "KyMotionComponent.h"
#include "KyParams.h"
#include "KyPropEntity.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KySetPropColorEntity.h"
#include "KyTransformComponent.h"
#include "KyTransformEntity.h"

#include <gtest/gtest.h>

namespace {
struct PropTest : ::testing::Test {
    void SetUp() override {
        // The shape has to be known before onPostLoad, which builds the body from these
        // properties.
        prop.getRigidBody()->getProperties().loadJson(
            parseJson(R"({"Collision Type": "box", "Collision Size": {"X": 2, "Y": 4, "Z": 1}})"));
        // No body exists yet. The position is picked up when the body is built, which the first
        // test checks through x = 5.
        prop.getTransform()->setLocalPosition({5, 0, 0}, false);
    }
    // Null before post-load and after pre-release. Ask again after each load rather than keeping
    // the pointer, since a release destroys the body.
    KyRigidBody* body() const { return prop.getRigidBody()->getBody(); }

    // Declared before the prop so that the physics world is destroyed after it.
    KyDynamicsFixture fixture;
    KyPropEntity prop;
};

bool sameColor(const KyColor& a, const KyColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

TEST_F(PropTest, BodyLivesFromPostLoadToPreReleaseAndShowHideSwitchTheWorld) {
    EXPECT_EQ(body(), nullptr);
    // The same prop goes through two full lives, so pre-release has to leave it in a state that
    // can be loaded again. The flag decides only whether the new body enters the world; the body
    // is built either way.
    for (const bool visible : {true, false}) {
        prop.initiallyVisible = visible;
        prop.onPostLoad();
        ASSERT_NE(body(), nullptr);
        EXPECT_EQ(body()->isInWorld(), visible);
        EXPECT_TRUE(body()->isStaticObject());
        EXPECT_EQ(body()->getCollisionGroup(), kKyCollisionStaticProp);
        EXPECT_EQ(body()->getCollisionMask(), 0xFFFE) << "static props never meet each other";
        EXPECT_NEAR(body()->getWorldTransform().getOrigin().x(), 5.0f, 1e-6f);
        // Repeated requests are harmless.
        prop.getScript()->fire("Show");
        prop.getScript()->fire("Show");
        EXPECT_TRUE(body()->isInWorld());
        prop.getScript()->fire("Hide");
        prop.getScript()->fire("Hide");
        EXPECT_FALSE(body()->isInWorld());
        // Puts the body back into the world, so that the release has to cope with one that is
        // still simulated.
        prop.show();
        prop.onPreRelease();
        EXPECT_EQ(body(), nullptr);
    }
}

TEST_F(PropTest, SetColorTakesTwoColoursAndFallsBackToOpaqueBlack) {
    // Parameters go by position: the first colour is the model's colour, the second its ambient
    // colour.
    KyParams both;
    both.addColor(KyColor{10, 20, 30, 40});
    both.addColor(KyColor{50, 60, 70, 80});
    prop.getScript()->fire("SetColor", both);
    EXPECT_TRUE(sameColor(prop.getModel()->color, KyColor{10, 20, 30, 40}));
    EXPECT_TRUE(sameColor(prop.getModel()->ambientColor, KyColor{50, 60, 70, 80}));
    KyParams wrong;
    wrong.addColor(KyColor{1, 2, 3, 4});
    wrong.addInt(7);
    // The two parameters are judged separately. The valid first colour is applied, while the bad
    // second one replaces the earlier ambient colour with black instead of keeping it.
    prop.getScript()->fire("SetColor", wrong);
    EXPECT_TRUE(sameColor(prop.getModel()->color, KyColor{1, 2, 3, 4}));
    EXPECT_TRUE(sameColor(prop.getModel()->ambientColor, KyColor{0, 0, 0, 255})) << "an int is no colour";
    prop.getScript()->fire("SetColor");
    EXPECT_TRUE(sameColor(prop.getModel()->color, KyColor{0, 0, 0, 255}));
    EXPECT_TRUE(sameColor(prop.getModel()->ambientColor, KyColor{0, 0, 0, 255}));
}

TEST_F(PropTest, BodyFollowsTheTransformAndAMotionDrivesItKinematically) {
    prop.onPostLoad();
    ASSERT_NE(body(), nullptr);
    // Passing true moves the body at once; it is read on the next line with no simulation step in
    // between.
    prop.getTransform()->setLocalPosition({-3, 7, 1}, true);
    const btVector3 moved = body()->getWorldTransform().getOrigin();
    EXPECT_NEAR(moved.x(), -3.0f, 1e-6f);
    EXPECT_NEAR(moved.y(), 7.0f, 1e-6f);

    KyMotionComponent* motion = prop.getComponent<KyMotionComponent>();
    ASSERT_NE(motion, nullptr);
    KyTransformEntity mover;
    // The activating entity is the motion's owner, and the same one is handed to deactivate below.
    ASSERT_TRUE(motion->activate(&mover));
    // Bullet expects static objects to stay put. A body moved by code is flagged kinematic
    // instead, so that contacts can take its motion into account.
    EXPECT_TRUE(body()->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
    motion->transform.setTranslation({0, 0, 4});
    motion->linearVelocity = {0, 0, 2};
    // Carries the motion's transform to both the body and the prop's own transform, and the
    // velocity to the body. Setting the two fields above does not move the prop by itself.
    prop.onMotionUpdate();
    EXPECT_NEAR(body()->getWorldTransform().getOrigin().z(), 4.0f, 1e-6f);
    EXPECT_NEAR(body()->getLinearVelocity().z(), 2.0f, 1e-6f);
    EXPECT_NEAR(prop.getTransform()->getWorldTransform().getTranslation().z, 4.0f, 1e-6f);
    motion->deactivate(&mover);
    // Both flags are checked: the body has to lose the kinematic flag and be static again, not end
    // up as a dynamic one.
    EXPECT_FALSE(body()->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
    EXPECT_TRUE(body()->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT);
    prop.onPreRelease();
}

TEST_F(PropTest, SetPropColorSendsItsColoursToSetColor) {
    KySetPropColorEntity setter;
    // Links the setter's output to the prop's input. Neither entity has been post-loaded, so the
    // colour path needs no body.
    setter.getScript()->getPlug("Set")->connect(prop.getScript()->getPlug("SetColor"));
    setter.getScript()->fire("Trigger");
    // These are the setter's default colours, since nothing has been assigned yet.
    EXPECT_TRUE(sameColor(prop.getModel()->color, KyColor{255, 255, 255, 255}));
    EXPECT_TRUE(sameColor(prop.getModel()->ambientColor, KyColor{160, 160, 160, 255}));
    // Changed after the plugs were connected. The setter reads its colours when it is triggered,
    // so the new value arrives without connecting again.
    setter.color = KyColor{1, 2, 3, 4};
    setter.getScript()->fire("Trigger");
    EXPECT_TRUE(sameColor(prop.getModel()->color, KyColor{1, 2, 3, 4}));
}
