// The boat's chase camera: snapping behind after a teleport, the lag at
// speed, the shake rule, the rays that keep it out of walls, the crash
// view's height above the water and the refused roll period.
#include "KyBoatCamera.h"
#include "KyDynamics.h"
#include "KyExpectVecNear.h"
#include "KyParseJson.h"
#include "KyRigidBody.h"
#include "KyScopedComponent.h"
#include "KyWaterFlatCourse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// A boat at `position` heading +Y (its X axis along +X).
KyBoatCamera::Subject subjectAt(const KyVector3& position, const KyVector3& velocity = KyVector3()) {
    KyBoatCamera::Subject s;
    s.model = KyMatrix::kIdentity;
    s.model.setTranslation(position);
    s.bodyCentre = position;
    s.velocity = velocity;
    s.maxSpeed = 20.0f;
    return s;
}
}  // namespace

TEST(KyBoatCamera, TheFirstTickAfterASnapIsAtTheIdealDistanceBehind) {
    KyBoatCamera camera;
    // Running at speed first, so the lagged velocity is far from zero.
    for (int i = 0; i < 30; ++i) camera.tick(1.0f / 30.0f, subjectAt(KyVector3(0, float(i), 0), KyVector3(0, 20, 5)));
    EXPECT_GT(distance(camera.getEye(), camera.getTarget()), 4.6f) << "it trails at speed";

    camera.snap();
    camera.tick(1.0f / 30.0f, subjectAt(KyVector3(100, 50, 0)));  // the teleport stops the boat
    const KyVector3 target(100, 50, 1.5f);
    expectVecNear(camera.getTarget(), target, 1e-4f);
    EXPECT_NEAR(distance(camera.getEye(), target), 4.5f, 1e-4f);
    // Straight behind (-Y) and above, at the ideal pitch of -10 degrees.
    const KyVector3 back = camera.getEye() - target;
    EXPECT_NEAR(back.x, 0.0f, 1e-4f);
    EXPECT_LT(back.y, 0.0f);
    EXPECT_NEAR(std::atan2(back.z, -back.y), 10.0f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_FALSE(camera.isSnapping());
}

TEST(KyBoatCamera, AtTopSpeedTheEyeTrailsByTheLagDistanceAndTwiceVertically) {
    KyBoatCamera camera;
    const KyVector3 v(0, 16, 12);  // |v| = 20 = the maximum speed
    camera.snap();
    camera.tick(1.0f / 30.0f, subjectAt(KyVector3(), v));
    const KyVector3 offset = camera.getEye() - camera.getAnchor();
    EXPECT_NEAR(offset.y, -4.0f * 16.0f / 20.0f, 1e-4f);
    EXPECT_NEAR(offset.z, -2.0f * 4.0f * 12.0f / 20.0f, 1e-4f);
}

TEST(KyBoatCamera, AShakeIsReplacedOnlyByALargerOne) {
    KyBoatCamera camera;
    camera.shake(1.0f, 1.0f, 0.5f, 10.0f);
    EXPECT_FLOAT_EQ(camera.getShakeRemaining(), 1.5f);
    camera.shake(0.5f, 5.0f, 0.5f, 10.0f);
    EXPECT_FLOAT_EQ(camera.getShakeMagnitude(), 1.0f) << "a smaller shake is ignored";
    EXPECT_FLOAT_EQ(camera.getShakeRemaining(), 1.5f);
    camera.shake(2.0f, 2.0f, 0.5f, 10.0f);
    EXPECT_FLOAT_EQ(camera.getShakeMagnitude(), 2.0f);
    EXPECT_FLOAT_EQ(camera.getShakeRemaining(), 2.5f);

    // Once it has run out any shake starts again.
    camera.snap();
    for (int i = 0; i < 100; ++i) camera.tick(0.05f, subjectAt(KyVector3()));
    EXPECT_LE(camera.getShakeRemaining(), 0.0f);
    camera.shake(0.1f, 1.0f, 0.5f, 10.0f);
    EXPECT_FLOAT_EQ(camera.getShakeMagnitude(), 0.1f);
}

TEST(KyBoatCamera, WallsBesideTheEyePushItBack) {
    KyScopedComponent<KyDynamics> dynamics;
    dynamics.create();
    dynamics->init(false, 1, 1.0f / 60.0f);
    btBoxShape shape(btVector3(0.5f, 20, 20));
    struct Case {
        float wallX;    // centre of a 1 m thick wall
        uint16_t group;
        float eyeX;     // expected
    } cases[] = {
        {1.0f, kKyCollisionStaticProp, -0.5f},   // 0.5 m to the right: 0.5 m left
        {-1.0f, kKyCollisionStaticProp, 0.5f},   // 0.5 m to the left: 0.5 m right
        {1.0f, kKyCollisionDynamicProp, 0.0f},   // not the static world
        {3.0f, kKyCollisionStaticProp, 0.0f},    // out of reach
    };
    for (const Case& c : cases) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &shape);
        info.m_startWorldTransform.setOrigin(btVector3(c.wallX, 0, 0));
        KyRigidBody wall(info, nullptr, c.group, 0xFFFF);
        dynamics->addRigidBody(&wall);
        const KyVector3 eye = KyBoatCamera::avoidCollision(KyVector3(0, -5, 1), KyVector3(0, 5, 1));
        expectVecNear(eye, KyVector3(c.eyeX, -5, 1), 1e-4f);
        dynamics->removeRigidBody(&wall);
    }

    // A wall across the line of sight brings the eye in front of it.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &shape);
    btTransform across = btTransform::getIdentity();
    across.setBasis(btMatrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1));
    across.setOrigin(btVector3(0, -3, 0));
    info.m_startWorldTransform = across;
    KyRigidBody wall(info, nullptr, kKyCollisionStaticProp, 0xFFFF);
    dynamics->addRigidBody(&wall);
    const KyVector3 eye = KyBoatCamera::avoidCollision(KyVector3(0, -5, 1), KyVector3(0, 5, 1));
    EXPECT_NEAR(eye.y, -2.5f + 1.0f, 1e-4f);
    dynamics->removeRigidBody(&wall);
}

TEST(KyBoatCamera, TheCrashViewStaysThreeQuartersOfAMetreAboveTheWater) {
    KyWaterFlatCourse course;
    KyBoatCamera camera;
    KyBoatCamera::Subject s = subjectAt(KyVector3());
    camera.snap();
    camera.tick(1.0f / 30.0f, s);
    s.ragdollActive = true;
    s.ragdollVelocity = KyVector3(0, 0, -30);
    for (float z : {0.0f, -1.5f, -3.0f}) {
        s.ragdollTarget = KyVector3(0, 0, z);
        camera.tick(1.0f / 30.0f, s);
        EXPECT_GE(camera.getEye().z, 0.75f - 1e-4f) << z;
        EXPECT_GT(camera.getTarget().z, z) << "the target rises with it";
    }
    expectVecNear(camera.getVelocity(), s.ragdollVelocity, 0.0f);
}

TEST(KyBoatCamera, ARollPeriodNotAboveZeroIsRefused) {
    KyBoatCamera camera;
    camera.load(parse(R"({"Roll Period": 0, "Ideal Distance": 6})"));
    EXPECT_FLOAT_EQ(camera.getSettings().rollPeriod, 10.0f);
    EXPECT_FLOAT_EQ(camera.getSettings().idealDistance, 6.0f);
    camera.load(parse(R"({"Roll Period": -2})"));
    EXPECT_FLOAT_EQ(camera.getSettings().rollPeriod, 10.0f);
    camera.load(parse(R"({"Roll Period": 4})"));
    EXPECT_FLOAT_EQ(camera.getSettings().rollPeriod, 4.0f);

    // A boat without a top speed gives a finite camera without lag.
    KyBoatCamera::Subject s = subjectAt(KyVector3(), KyVector3(0, 10, 0));
    s.maxSpeed = 0.0f;
    camera.snap();
    camera.tick(1.0f / 30.0f, s);
    EXPECT_TRUE(std::isfinite(camera.getEye().x + camera.getEye().y + camera.getEye().z));
    EXPECT_TRUE(std::isfinite(camera.getView().m[0][0]));
}
