// The rigid-body component: shapes and their scaling, the compound wrapper,
// mass, sleep, transforms and the shades of triangle meshes.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyDynamicsTestWorld.h"
#include "KyExpectVecNear.h"
#include "KyMotionComponent.h"
#include "KyRigidBodyComponent.h"
#include "KyTransformComponent.h"
#include "KyTransformEntity.h"

#include <gtest/gtest.h>

namespace {
KyVector3 rigidBodyTestVec(const btVector3& v) { return KyVector3(v.x(), v.y(), v.z()); }

// The order of the members matters: the dynamics world is made first and destroyed last, and the
// entity exists before the component that is given its address.
struct KyRigidBodyComponentTest : ::testing::Test {
    KyDynamicsFixture fixture;
    KyTransformEntity entity;
    KyRigidBodyComponent component{&entity};
};
}  // namespace

// A sphere takes the largest of the three scales for all axes. A box keeps the scales as they are.
// A cylinder keeps the scale along its own axis and uses the larger of the other two for both, so
// its cross-section stays round: for X, (2, 1, 5) becomes (2, 5, 5).
TEST_F(KyRigidBodyComponentTest, ShapeScalingFollowsTheTypeRule) {
    struct Case {
        int type;
        KyVector3 scale;
        KyVector3 expected;
        int shapeType;
    } cases[] = {
        {KyRigidBodyComponent::kSphere, {1, 2, 3}, {3, 3, 3}, SPHERE_SHAPE_PROXYTYPE},
        {KyRigidBodyComponent::kBox, {1, 2, 3}, {1, 2, 3}, BOX_SHAPE_PROXYTYPE},
        {KyRigidBodyComponent::kCylinderX, {2, 1, 5}, {2, 5, 5}, CYLINDER_SHAPE_PROXYTYPE},
        {KyRigidBodyComponent::kCylinderY, {2, 1, 5}, {5, 1, 5}, CYLINDER_SHAPE_PROXYTYPE},
        {KyRigidBodyComponent::kCylinderZ, {2, 1, 5}, {2, 2, 5}, CYLINDER_SHAPE_PROXYTYPE},
    };
    for (const Case& c : cases) {
        // The scale and the type are set before createRigidBody, which builds the shape from them.
        // One component serves all cases, so each pass also replaces the body of the pass before.
        entity.getTransform()->setLocalScale(c.scale, false);
        component.collisionType = c.type;
        component.createRigidBody();
        // Fatal, because the following lines use the shape.
        ASSERT_NE(component.getBody(), nullptr) << c.type;
        EXPECT_EQ(component.getShape()->getShapeType(), c.shapeType) << c.type;
        expectVecNear(rigidBodyTestVec(component.getShape()->getLocalScaling()), c.expected, 1e-6f);
    }
    // The last cylinder still has a body at this point, so a null result shows that
    // createRigidBody drops the old body when the type asks for none.
    component.collisionType = KyRigidBodyComponent::kNone;
    component.createRigidBody();
    EXPECT_EQ(component.getBody(), nullptr);
    // Mesh types without a loaded asset build nothing either.
    component.collisionType = KyRigidBodyComponent::kTriangleMesh;
    component.createRigidBody();
    EXPECT_EQ(component.getBody(), nullptr);
    // Adding without a body is allowed and does nothing, and the component does not report itself
    // as added.
    component.addToWorld();
    EXPECT_FALSE(component.isAdded());
}

TEST_F(KyRigidBodyComponentTest, OffsetFromTheCentreOfMassWrapsTheShape) {
    component.collisionType = KyRigidBodyComponent::kBox;
    // Offset and centre of mass are equal, so the shape needs no shift relative to the body: (0,
    // 0, 1) - (0, 0, 1) = 0. The plain box is used and there is no inner shape.
    component.collisionOffset = KyVector3(0, 0, 1);
    component.setCenterOfMass(KyVector3(0, 0, 1));
    component.createRigidBody();
    EXPECT_EQ(component.getInnerShape(), nullptr);
    EXPECT_EQ(component.getShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);

    component.setCenterOfMass(KyVector3(0, 0, 0));  // refresh rebuilds the body
    ASSERT_NE(component.getBody(), nullptr);
    ASSERT_EQ(component.getShape()->getShapeType(), COMPOUND_SHAPE_PROXYTYPE);
    // The cast is valid because the shape type was asserted just above.
    const auto* compound = static_cast<const btCompoundShape*>(component.getShape());
    ASSERT_EQ(compound->getNumChildShapes(), 1);
    // The child is shifted by the offset minus the centre of mass, (0, 0, 1) - (0, 0, 0).
    expectVecNear(rigidBodyTestVec(compound->getChildTransform(0).getOrigin()), KyVector3(0, 0, 1), 1e-6f);
    // Unit scale leaves the scaling untouched.
    expectVecNear(rigidBodyTestVec(component.getShape()->getLocalScaling()), KyVector3(1, 1, 1), 0.0f);
}

TEST_F(KyRigidBodyComponentTest, MassFlagsAndSleep) {
    component.collisionType = KyRigidBodyComponent::kSphere;
    // A negative mass is clamped to 0, and a body of zero mass is static. Setting a positive mass
    // later clears the static flag again.
    component.setMass(-3.0f);
    EXPECT_EQ(component.getMass(), 0.0f);
    EXPECT_TRUE(component.getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT);
    component.setMass(2.0f);
    EXPECT_FALSE(component.getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT);

    // The position is set before the body is made, because the new body takes its start transform
    // from the entity.
    entity.getTransform()->setLocalPosition(KyVector3(0, 0, 10), false);
    component.setCollisionGroup(kKyCollisionDynamicProp);
    component.setCollisionMask(0xFFFF);
    component.createRigidBody();
    KyRigidBody* body = component.getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(1.0f / body->getInvMass(), 2.0f);
    EXPECT_EQ(body->getActivationState(), ISLAND_SLEEPING) << "not initially active";
    EXPECT_FLOAT_EQ(body->getWorldTransform().getOrigin().z(), 10.0f);
    component.addToWorld();
    EXPECT_TRUE(body->isInWorld());
    // Bullet does not move a sleeping body, so the height stays exactly 10. The same ten frames
    // after activate let it fall by more than 1 m, which shows that only the sleep had held it.
    runFrames(*fixture.dynamics, 10, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(body->getWorldTransform().getOrigin().z(), 10.0f) << "asleep in the air";
    component.activate();
    runFrames(*fixture.dynamics, 10, 1.0f / 30.0f);
    EXPECT_LT(body->getWorldTransform().getOrigin().z(), 9.0f) << "falls once woken";

    // setTransform applies the centre-of-mass offset and stops the body.
    component.setCenterOfMass(KyVector3(0, 0, 0));
    // Setting the centre of mass rebuilds the body, so the pointer taken earlier must not be used
    // any more and is fetched again.
    body = component.getBody();
    KyMatrix world;
    world.setTranslation(KyVector3(5, 0, 3));
    component.setTransform(world);
    EXPECT_FLOAT_EQ(body->getWorldTransform().getOrigin().x(), 5.0f);
    EXPECT_EQ(body->getLinearVelocity().length(), 0.0f);
    EXPECT_TRUE(component.isAdded()) << "the refresh re-added the new body";
    component.deactivate();
    EXPECT_EQ(body->getActivationState(), ISLAND_SLEEPING);

    KyMotionComponent motion(&entity, nullptr);
    motion.transform.setTranslation(KyVector3(1, 2, 3));
    motion.linearVelocity = KyVector3(0, 4, 0);
    // Takes both the transform and the velocity from the motion, unlike setTransform above, which
    // leaves the body at rest.
    component.syncFromTransform(motion);
    EXPECT_FLOAT_EQ(body->getWorldTransform().getOrigin().y(), 2.0f);
    EXPECT_FLOAT_EQ(body->getLinearVelocity().y(), 4.0f);
    // Removal takes the body out of the world but does not delete it, so the pointer can still be
    // read.
    component.removeFromWorld();
    EXPECT_FALSE(body->isInWorld());
}

TEST_F(KyRigidBodyComponentTest, PropertiesAndSurface) {
    const KyProperties& p = component.getProperties();
    const char* names[] = {"Collision Type", "Collision Mesh Asset", "Collision Size", "Collision Radius",
                           "Collision Height", "Surface Type", "Not Corona", "Collision Offset",
                           "Linear Damping", "Angular Damping", "Linear Sleeping Threshold",
                           "Angular Sleeping Threshold", "Initially Active"};
    // Fatal, so the loop cannot run past the end of either list. The names are also the keys of
    // the JSON loaded below, so renaming a property would break stored data.
    ASSERT_EQ(p.size(), int(std::size(names)));
    for (int i = 0; i < p.size(); ++i) EXPECT_STREQ(p[i]->getName(), names[i]);
    EXPECT_STREQ(component.getShortName(), "RigidBody");

    // Gives just four of the thirteen properties. The collision type is written as a word and
    // converted to the enum value.
    KyJsonContainer props = parseJson(
        R"({"Collision Type": "box", "Surface Type": "NoSuchSurface", "Not Corona": true, "Initially Active": true})");
    component.getProperties().loadJson(props);
    EXPECT_EQ(component.collisionType, KyRigidBodyComponent::kBox);
    // The body is made after the load, since its surface, flags and activation state come from the
    // loaded properties.
    component.createRigidBody();
    ASSERT_NE(component.getBody(), nullptr);
    EXPECT_EQ(component.getBody()->surfaceType, 0) << "an unknown name is surface 0";
    EXPECT_TRUE(component.getBody()->extendedFlags & kKyBodyNotCorona);
    EXPECT_NE(component.getBody()->getActivationState(), ISLAND_SLEEPING);
}

// The baked form is a count followed by one byte for each shade.
TEST_F(KyRigidBodyComponentTest, BakedShadesRoundTripAndShortDataLoadsNone) {
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    writer.writeValue(uint32_t(3));
    const uint8_t shades[3] = {0, 64, 255};
    writer.writeData(shades, 3);
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    component.onLoadBaked(reader);
    EXPECT_EQ(component.getShadeValues(), (std::vector<uint8_t>{0, 64, 255}));

    // One byte is cut off, so the count promises three shades while two remain. The load must then
    // also drop the three shades left from the first load, and not keep them or a partial list.
    KyBinaryDataReader shortReader(bytes.data(), bytes.size() - 1);
    component.onLoadBaked(shortReader);
    EXPECT_TRUE(component.getShadeValues().empty());
    // Without a triangle mesh nothing is baked.
    KyArray<uint8_t> out;
    KyBinaryDataWriter bake(&out);
    // Nothing at all is written, not even a count of zero.
    EXPECT_FALSE(component.onBake(bake));
    EXPECT_EQ(out.size(), 0);
}
