// The physics ragdoll over a three-bone arm: building and its refusals,
// the start velocities and pose read-back, world-tied pivots, and the
// water force on one capsule.
#include "KyDynamicsTestWorld.h"
#include "KyExpectVecNear.h"
#include "KyFastContainerData.h"
#include "KyRagdoll.h"
#include "KySkeleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Root at (0, 0, 1), Arm 1 m along +X from it, Hand 1 m further.
const char* kArmSkeleton = R"([
  {"Name": "Root", "Transform": {"T": [0, 0, 1]}},
  {"Name": "Arm", "ParentIndex": 0, "Transform": {"T": [1, 0, 1]}},
  {"Name": "Hand", "ParentIndex": 1, "Transform": {"T": [2, 0, 1]}}
])";

// The Point2PointConstraint names no BodyB, which ties the chest to a fixed point in the world.
// The hinge sits at x = 0.5, halfway between the two bodies. Hand gets no body on purpose, so the
// tests have one unbound bone, index 2.
const char* kArmType = R"({
  "Scale": 1,
  "Bodies": [
    {"Name": "Chest", "Bone": "Root", "Pos": {"X": 0, "Y": 0, "Z": 1}, "Radius": 0.1, "Height": 0.4, "Mass": 2},
    {"Name": "Upper", "Bone": "Arm", "Pos": {"X": 1, "Y": 0, "Z": 1}, "Radius": 0.1, "Height": 0.4, "Mass": 1}
  ],
  "HingeConstraints": [{"BodyA": "Chest", "BodyB": "Upper", "Pos": {"X": 0.5, "Y": 0, "Z": 1},
                        "LowLimit": -30, "HighLimit": 30}],
  "Point2PointConstraints": [{"BodyA": "Chest", "Pos": {"X": 0, "Y": 0, "Z": 1}}]
})";

// Owns the skeleton and the parsed ragdoll type that the tests build from. A test's local ragdolls
// are destroyed before the fixture, so the skeleton and the data outlive them.
struct KyRagdollFixture : ::testing::Test {
    KyRagdollFixture() {
        skeleton = new KySkeleton();
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(skeleton->loadSource(parseJson(kArmSkeleton)));
    }
    ~KyRagdollFixture() override { skeleton->removeRef(); }

    // Can be called repeatedly on one ragdoll. The new container replaces the previous one before
    // create runs, so data of an earlier type must not be read after a second call.
    bool build(KyRagdoll& ragdoll, const char* type) {
        data = std::make_unique<KyFastContainerData>(parseJson(type));
        return ragdoll.create(skeleton, data->getRoot(), nullptr, KyRagdollIF::CreateParams());
    }
    // The bind pose in model space.
    std::vector<KyMatrix> bindPose() const {
        std::vector<KyMatrix> bones;
        for (int32_t i = 0; i < skeleton->getBoneCount(); ++i) {
            // Inverting a copy leaves the skeleton's own matrices as they were. For Arm the result
            // has the translation (1, 0, 1) again.
            KyMatrix m = skeleton->getInverseBindMatrices()[i];
            m.invert();
            bones.push_back(m);
        }
        return bones;
    }

    KySkeleton* skeleton;
    std::unique_ptr<KyFastContainerData> data;
};
}  // namespace

TEST_F(KyRagdollFixture, BuildsBodiesConstraintsAndUnboundBones) {
    KyRagdoll ragdoll;
    ASSERT_TRUE(build(ragdoll, kArmType));
    ASSERT_EQ(ragdoll.getBodyCount(), 2);
    EXPECT_EQ(ragdoll.findBodyIndex("Upper"), 1);
    // The lookup is case-sensitive and reports a miss as -1.
    EXPECT_EQ(ragdoll.findBodyIndex("upper"), -1);
    // One hinge plus one world-tied pivot.
    EXPECT_EQ(ragdoll.getConstraintCount(), 2u);
    EXPECT_EQ(ragdoll.getUnboundBones(), std::vector<int32_t>({2}));
    EXPECT_EQ(ragdoll.getBody(0).rigidBody->getCollisionGroup(), kKyCollisionRagdoll);
    EXPECT_FLOAT_EQ(ragdoll.getFluidsDensityModifier(), 1.0f);
    EXPECT_FLOAT_EQ(ragdoll.getFluidsLiftCoeff(), 0.01f);
}

// An empty type is accepted. Bone 0 has no body here either, yet it is not counted as unbound, so
// the list holds 1 and 2 and not 0.
TEST_F(KyRagdollFixture, ATypeWithoutBodiesLeavesEveryBoneButTheRootUnbound) {
    KyRagdoll ragdoll;
    ASSERT_TRUE(build(ragdoll, "{}"));
    EXPECT_EQ(ragdoll.getBodyCount(), 0);
    EXPECT_EQ(ragdoll.getUnboundBones(), std::vector<int32_t>({1, 2}));
}

TEST_F(KyRagdollFixture, ScaleGrowsCapsulesButNotMasses) {
    KyRagdoll ragdoll;
    ASSERT_TRUE(build(ragdoll, R"({"Scale": 2, "Bodies": [
        {"Name": "Chest", "Bone": "Root", "Radius": 0.1, "Height": 0.4, "Mass": 2}]})"));
    // 0.1 x 2 = 0.2 for the radius and 0.4 x 2 = 0.8 for the height, while the mass stays 2.
    // Bullet stores the inverse mass, so the mass is read back as its reciprocal.
    EXPECT_FLOAT_EQ(ragdoll.getBody(0).radius, 0.2f);
    EXPECT_FLOAT_EQ(ragdoll.getBody(0).height, 0.8f);
    EXPECT_FLOAT_EQ(float(1.0 / ragdoll.getBody(0).rigidBody->getInvMass()), 2.0f);
}

TEST_F(KyRagdollFixture, UnresolvedNamesRefuseAndLeaveTheRagdollEmpty) {
    // Each entry has one name that does not resolve: a bone, a hinge's BodyB, a cone twist's BodyA
    // and a pivot's BodyA. Body A itself is valid in each of them, so the refusal comes from that
    // one name.
    const char* types[] = {
        R"({"Bodies": [{"Name": "A", "Bone": "Root", "Radius": 0.1, "Height": 0.1, "Mass": 1},
                       {"Name": "B", "Bone": "Leg", "Radius": 0.1, "Height": 0.1, "Mass": 1}]})",
        R"({"Bodies": [{"Name": "A", "Bone": "Root", "Radius": 0.1, "Height": 0.1, "Mass": 1}],
            "HingeConstraints": [{"BodyA": "A", "BodyB": "Nope"}]})",
        R"({"Bodies": [{"Name": "A", "Bone": "Root", "Radius": 0.1, "Height": 0.1, "Mass": 1}],
            "ConeTwistConstraints": [{"BodyA": "Nope", "BodyB": "A"}]})",
        R"({"Bodies": [{"Name": "A", "Bone": "Root", "Radius": 0.1, "Height": 0.1, "Mass": 1}],
            "Point2PointConstraints": [{"BodyA": "Nope"}]})",
    };
    for (const char* type : types) {
        KyRagdoll ragdoll;
        // A good build comes first, so the refused one has to clear two bodies, two constraints
        // and the unbound list. With a fresh ragdoll the checks below would pass even if nothing
        // were cleared.
        ASSERT_TRUE(build(ragdoll, kArmType));
        EXPECT_FALSE(build(ragdoll, type)) << type;
        EXPECT_EQ(ragdoll.getBodyCount(), 0) << type;
        EXPECT_EQ(ragdoll.getConstraintCount(), 0u) << type;
        EXPECT_TRUE(ragdoll.getUnboundBones().empty()) << type;
        // Nothing to start.
        const std::vector<KyMatrix> pose = bindPose();
        ragdoll.startSimulation(KyMatrix::kIdentity, pose.data(), 3, KyVector3(), KyVector3());
        EXPECT_FALSE(ragdoll.isSimulating());
    }
    KyRagdoll ragdoll;
    EXPECT_FALSE(ragdoll.create(nullptr, KyFastContainer(), nullptr, KyRagdollIF::CreateParams()));
}

TEST_F(KyRagdollFixture, StartContinuesTheRigidMotionAndReadsThePoseBack) {
    // Declared before the ragdoll, so the world is destroyed after it.
    KyDynamicsFixture world;
    KyRagdoll ragdoll;
    ASSERT_TRUE(build(ragdoll, kArmType));
    const std::vector<KyMatrix> pose = bindPose();
    KyMatrix entity = KyMatrix::kIdentity;
    entity.setTranslation(KyVector3(10, 20, 0));
    // The entity turns at 1 rad/s about Z and has no linear velocity, so any speed a body gets
    // comes from the rotation.
    ragdoll.startSimulation(entity, pose.data(), 3, KyVector3(), KyVector3(0, 0, 1));
    // A second start must change nothing. If it took effect, the chest would move at 5 m/s along X
    // and the check of v0 would fail.
    ragdoll.startSimulation(entity, pose.data(), 3, KyVector3(5, 0, 0), KyVector3());  // already started
    ASSERT_TRUE(ragdoll.isSimulating());

    // The second body sits 1 m along +X of the first.
    expectVecNear(ragdoll.getBody(1).worldMatrix.getTranslation(), KyVector3(11, 20, 1), 1e-4f);
    // A body's start velocity is the linear velocity plus the angular velocity crossed with its
    // offset. The chest lies on the axis and gets zero. The upper body is offset by (1, 0, 0), and
    // (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
    const btVector3 v0 = ragdoll.getBody(0).rigidBody->getLinearVelocity();
    const btVector3 v1 = ragdoll.getBody(1).rigidBody->getLinearVelocity();
    expectVecNear(KyVector3(float(v0.x()), float(v0.y()), float(v0.z())), KyVector3(0, 0, 0), 1e-4f);
    expectVecNear(KyVector3(float(v1.x()), float(v1.y()), float(v1.z())), KyVector3(0, 1, 0), 1e-4f);

    // Before any step the bones come back as they went in, the unbound hand too.
    std::vector<KyMatrix> out(3, KyMatrix::kIdentity);
    // The same entity matrix as at the start takes the bodies from world space back to model
    // space, so the result can be compared with the bind pose.
    ragdoll.getBoneMatrices(entity, out.data(), 3);
    for (int i = 0; i < 3; ++i) expectVecNear(out[size_t(i)].getTranslation(), pose[size_t(i)].getTranslation(), 1e-4f);

    // The world-tied pivot holds the chest where it started.
    runFrames(*world.dynamics, 30, 1.0f / 60.0f);
    // The tolerance is 5 cm instead of 1e-4 because the solver holds a pivot only approximately
    // over the 30 frames.
    expectVecNear(ragdoll.getBody(0).worldMatrix.getTranslation(), KyVector3(10, 20, 1), 0.05f);

    // Stopping twice must be harmless. The bodies leave the world but still exist, as the last
    // check reads one of them.
    ragdoll.stopSimulation();
    ragdoll.stopSimulation();
    EXPECT_FALSE(ragdoll.isSimulating());
    EXPECT_FALSE(ragdoll.getBody(0).rigidBody->isInWorld());
}

TEST(KyRagdollWater, ForceFollowsTheSubmergedShare) {
    // Starts outside the range 0 to 1, so a call that failed to write the share would be noticed.
    float u = -1.0f;
    // e = 0.3, centre 0.1 under the surface: (0.1 + 0.3) / 0.6 of the capsule is wet.
    KyRagdoll::waterForce(-0.1f, 0.0f, 0.1f, 0.4f, 1.0f, 1.0f, KyVector3(), -9.81f, 1.0f, 0.01f, u);
    // e is half the height plus the radius, 0.2 + 0.1 = 0.3, so the share is 0.4 / 0.6 = 0.6667.
    EXPECT_NEAR(u, 0.6667f, 1e-4f);

    // Fully under and at rest with density x modifier 1: buoyancy balances gravity.
    KyVector3 f = KyRagdoll::waterForce(-5.0f, 0.0f, 0.1f, 0.4f, 3.0f, 1.0f, KyVector3(), -9.81f, 1.0f, 0.01f, u);
    EXPECT_FLOAT_EQ(u, 1.0f);
    expectVecNear(f, KyVector3(0, 0, 3.0f * 9.81f), 1e-3f);

    // Dry: no force.
    f = KyRagdoll::waterForce(1.0f, 0.0f, 0.1f, 0.4f, 3.0f, 1.0f, KyVector3(5, 0, 0), -9.81f, 1.0f, 0.01f, u);
    // The centre is 1 m above the surface and the capsule reaches 0.3 down, so its lowest point is
    // still 0.7 clear of the water. The velocity of 5 m/s must not cause drag there.
    EXPECT_FLOAT_EQ(u, 0.0f);
    expectVecNear(f, KyVector3(), 1e-6f);

    // Skimming at 10 m/s: drag against the motion and lift 500 x 100 x A x coefficient.
    f = KyRagdoll::waterForce(-5.0f, 0.0f, 0.1f, 0.4f, 3.0f, 1.0f, KyVector3(10, 0, 0), 0.0f, 1.0f, 0.01f, u);
    // The area is that of a circle with radius e = 0.3, about 0.2827. Gravity is 0 in this call,
    // so no buoyancy hides the lift in f.z, which comes to 500 x 100 x 0.2827 x 0.01 = 141.4.
    const float area = 3.14159265f * 0.09f;
    EXPECT_LT(f.x, 0.0f);
    EXPECT_NEAR(f.z, 500.0f * 100.0f * area * 0.01f, 1e-2f);
}
