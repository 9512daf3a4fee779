// The floating-sphere force over the flat course without its swell.
#include "KyExpectVecNear.h"
#include "KyFluidsFakes.h"
#include "KyFluidsSphere.h"
#include "KyWaterFlatCourse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct KySphereScene {
    KySphereScene() {
        course.water->removeWave(course.swell);
        course.swell->removeRef();
        course.swell = nullptr;
        body.gravity = {0, 0, -19.612f};
        sphere.body = &body;
        sphere.mass = 10.0f;
        sphere.radius = 1.0f;
        sphere.density = 1.0f;
    }
    KyWaterFlatCourse course;
    KyFakeFluidsBody body;
    KyFluidsSphere sphere;
};
}  // namespace

TEST(KyFluidsSphere, SubmergedAtRestCarriesItsWeightAndAtTheSurfaceNothing) {
    KySphereScene s;
    const struct {
        float centerZ;
        bool inWater;
        float forceZ;
    } cases[] = {
        {-3.0f, true, 196.12f},        // fully under: f limited to 1, m·|g|/ρ
        {-1.0f, true, 196.12f},        // top exactly at the water
        {0.0f, true, 98.06f},          // half under
        {1.0f, false, 0.0f},           // bottom exactly at the water
        {5.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        s.sphere.center = {20, -40, c.centerZ};
        computeSphereFluidForce(s.sphere);
        EXPECT_EQ(s.sphere.inWater, c.inWater) << c.centerZ;
        expectVecNear(s.sphere.force, KyVector3(0, 0, c.forceZ), 1e-3f);
        EXPECT_EQ(s.sphere.waterHeight, 0.0f);
    }
    s.sphere.density = 2.0f;  // twice as dense as water: half the lift
    s.sphere.center = {20, -40, -3};
    computeSphereFluidForce(s.sphere);
    EXPECT_NEAR(s.sphere.force.z, 98.06f, 1e-3f);

    s.sphere.center = {5000, 0, -3};  // no water at all
    computeSphereFluidForce(s.sphere);
    EXPECT_FALSE(s.sphere.inWater);
    EXPECT_EQ(s.sphere.waterHeight, kKyNoWaterHeight);
    expectVecNear(s.sphere.force, KyVector3(), 0.0f);
}

TEST(KyFluidsSphere, DragOpposesTheRelativeVelocityAndLiftTakesOnlyItsHorizontalPart) {
    KySphereScene s;
    s.sphere.dragCoeff = 0.5f;
    s.sphere.liftCoeff = 0.25f;
    s.sphere.center = {0, 0, 0};  // half under: f = 0.5
    s.body.linearVelocity = {3, 0, -4};
    computeSphereFluidForce(s.sphere);
    const float k = 10.0f / 4.1887903f, area = 3.1415927f, f = 0.5f;
    const float drag = -0.5f * k * f * area * 0.5f * 5.0f;
    const float lift = 0.5f * k * area * f * 9.0f * 0.25f;
    const float buoyancy = f * 4.1887903f * k * 19.612f;
    expectVecNear(s.sphere.force, KyVector3(drag * 3.0f, 0.0f, drag * -4.0f + lift + buoyancy), 1e-3f);

    // Moving with the water (still here): buoyancy only.
    s.body.linearVelocity = {};
    computeSphereFluidForce(s.sphere);
    expectVecNear(s.sphere.force, KyVector3(0, 0, buoyancy), 1e-3f);

    // A degenerate sphere floats on nothing instead of dividing by zero.
    s.sphere.radius = 0.0f;
    s.sphere.center = {0, 0, -1};
    computeSphereFluidForce(s.sphere);
    EXPECT_TRUE(s.sphere.inWater);
    expectVecNear(s.sphere.force, KyVector3(), 0.0f);
}
