// The debug camera's construction and box framing distances.
#include "KyDebugCamera.h"
#include "KyExpectVecNear.h"

#include <gtest/gtest.h>

namespace {

TEST(KyDebugCamera, DefaultLooksAtTheOriginFromTheMinimumDistance) {
    KyDebugCamera camera;
    EXPECT_NEAR(camera.getEye().x, -2.8867513f, 1e-6f);
    EXPECT_NEAR(camera.getEye().y, -2.8867513f, 1e-6f);
    EXPECT_NEAR(camera.getEye().z, 2.8867513f, 1e-6f);
    EXPECT_EQ(camera.getTarget().x, 0.0f);
    EXPECT_EQ(camera.moveInput.x, 0.0f);
    EXPECT_EQ(camera.rotateInput.y, 0.0f);
}

TEST(KyDebugCamera, FramingDistanceIsClampedToFiveAndTwentyFive) {
    struct Case {
        KyAabb box;
        float distance;
    } cases[] = {
        {KyAabb(KyVector3(-1, -1, -1), KyVector3(1, 1, 1)), 5.0f},     // 3.46 m across
        {KyAabb(KyVector3(0, 0, 0), KyVector3(10, 0, 0)), 10.0f},
        {KyAabb(KyVector3(-50, 0, 0), KyVector3(50, 0, 0)), 25.0f},
        {KyAabb(), 5.0f},  // empty: the origin from 5 m
    };
    for (const Case& c : cases) {
        KyCamera camera;
        KyDebugCamera::frameBox(camera, c.box);
        const KyVector3 offset = camera.getEye() - camera.getTarget();
        EXPECT_NEAR(offset.length(), c.distance, 1e-4f);
        EXPECT_NEAR(offset.z, c.distance * 0.57735026f, 1e-4f);
    }
    KyDebugCamera source;
    source.getGfxSettings().gammaMax = 0.5f;
    KyCamera copy;
    KyDebugCamera::copyCamera(copy, source);
    EXPECT_EQ(copy.getGfxSettings().gammaMax, 0.5f);
    EXPECT_EQ(copy.getEye().x, source.getEye().x);
}

}  // namespace
