// The debug camera's construction, box framing distances and free flight
// from held keys and input axes.
#include "KyDebugCamera.h"
#include "KyExpectVecNear.h"
#include "KyInputManager.h"
#include "KyKeyboard.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(KyDebugCamera, DefaultLooksAtTheOriginFromTheMinimumDistance) {
    KyDebugCamera camera;
    // The eye lies on the diagonal (-1, -1, 1) at distance 5, and 5 / sqrt(3) = 2.8867513 on each
    // axis.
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
        // The distance is the length of the box's diagonal, held between 5 and 25: a diagonal of
        // 3.46 becomes 5, 10 stays 10 and 100 becomes 25.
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
        // The height is the distance divided by sqrt(3), the same slope as the default view.
        EXPECT_NEAR(offset.z, c.distance * 0.57735026f, 1e-4f);
    }
    KyDebugCamera source;
    // A setting is changed on the source so that the copy is seen to carry the graphics settings
    // as well as the view.
    source.getGfxSettings().gammaMax = 0.5f;
    KyCamera copy;
    KyDebugCamera::copyCamera(copy, source);
    EXPECT_EQ(copy.getGfxSettings().gammaMax, 0.5f);
    EXPECT_EQ(copy.getEye().x, source.getEye().x);
}

// A keyboard that is the instance while it lives.
struct DebugCameraKeyboard : KyKeyboard {
    DebugCameraKeyboard() { setInstance(this); }
    // Clears the instance so that it does not point to a destroyed keyboard after a test or a loop
    // pass.
    ~DebugCameraKeyboard() override { setInstance(nullptr); }
    // Sends a press and never a release, so the key counts as held for as long as this keyboard is
    // the instance.
    void hold(const char* key) { deliverKeyPressed(findKey(key)); }
};

TEST(KyDebugCamera, HeldKeysFlyAlongTheCameraAxesAtAHundredUnitsASecondUnlessShiftOrAltIsDown) {
    struct Case {
        std::vector<const char*> keys;
        KyVector3 move;  // per second, in the camera's (right, forward, up) frame
    };
    const Case cases[] = {
        {{"W"}, {0, 100, 0}},   {{"S"}, {0, -100, 0}}, {{"D"}, {100, 0, 0}}, {{"A"}, {-100, 0, 0}},
        {{"Q"}, {0, 0, 100}},   {{"Z"}, {0, 0, -100}}, {{"W", "S"}, {0, 0, 0}},
        {{"SHIFT", "W"}, {0, 0, 0}}, {{"ALT", "D"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.back());
        // A new keyboard for each case, so no key stays held from the case before.
        DebugCameraKeyboard keyboard;
        for (const char* key : c.keys) keyboard.hold(key);
        KyDebugCamera camera;
        camera.setViewMatrix(KyVector3(0, 0, 10), KyVector3(0, 50, 10), KyVector3(0, 0, 1));  // looking along +Y
        // A step of 0.1 s or more takes the keys' full deflection at once.
        camera.update(0.1f, 0);
        camera.update(0.1f, 0);
        // Two steps of 0.1 s at 100 units a second move the eye 20 units: "W" takes it from (0, 0,
        // 10) to (0, 20, 10).
        expectVecNear(camera.getEye(), KyVector3(c.move.x * 0.2f, c.move.y * 0.2f, 10 + c.move.z * 0.2f), 1e-3f);
        expectVecNear(camera.getVelocity(), c.move, 1e-3f);
        expectVecNear(camera.getTarget() - camera.getEye(), KyVector3(0, 50, 0), 1e-3f);  // no turn
    }
}

TEST(KyDebugCamera, AHalfDeflectedAxisSettlesAtAnEighthOfFullSpeedAndTheArrowsTurn) {
    KyScopedComponent<KyInputManager> input(std::in_place);
    // A smoothing time of 0 is set so that the axis can settle on the 0.5 fed to it.
    ASSERT_TRUE(input->initFromData(parse(R"({"Axes": [{"Name": "DebugCameraMoveY", "SmoothTime": 0}]})"), "Full"));
    KyDebugCamera camera;
    camera.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 1, 0), KyVector3(0, 0, 1));
    // Each step feeds the axis, lets the manager process it and then updates the camera, which
    // reads the result. The 200 steps of 0.02 s make 4 seconds, long enough for the speed to
    // settle.
    for (int i = 0; i < 200; ++i) {
        input->addAxisInput(0, "DebugCameraMoveY", 0.5f);
        input->tick(0.02f);
        camera.update(0.02f, 0);
    }
    EXPECT_NEAR(camera.moveInput.y, 0.5f, 1e-4f);
    EXPECT_NEAR(camera.getVelocity().y, 12.5f, 1e-2f) << "100 x 0.5 cubed";

    DebugCameraKeyboard keyboard;
    keyboard.hold("LEFT");
    KyDebugCamera turning;
    turning.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 1, 0), KyVector3(0, 0, 1));
    turning.update(0.1f, 0);  // full deflection: a tenth of a whole turn, anticlockwise seen from above
    const KyVector3 d = (turning.getTarget() - turning.getEye()).normalized();
    // Looking along +Y is an angle of pi / 2 from +X. A whole turn a second for 0.1 s adds 0.1 x 2
    // pi = 0.628, and the plus sign means a turn to the left.
    EXPECT_NEAR(std::atan2(d.y, d.x), 1.5707963f + 0.62831853f, 1e-4f);
}

}  // namespace
