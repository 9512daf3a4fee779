// Corona fades (cone, penumbra, distance) and the one-frame-late occlusion
// test through the ray hook, on the recording null device.
#include "KyCamera.h"
#include "KyCorona.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyNullGfx.h"
#include "KyScopedComponent.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kCoronaDeg = 3.14159265f / 180.0f;

// The eye `degrees` off the light's +Y axis, `distance` away, in the XY plane.
KyVector3 coronaEyeAt(float degrees, float distance) {
    // 0 degrees at distance 5 gives (0, 5, 0), 90 degrees gives (5, 0, 0).
    return KyVector3(std::sin(degrees * kCoronaDeg), std::cos(degrees * kCoronaDeg), 0.0f) * distance;
}

// The hook is a plain function pointer and cannot carry state, so the fake's answer and its call
// count live in globals that the test sets itself.
bool g_coronaBlocked = false;
int g_coronaRays = 0;
bool coronaFakeOcclusion(const KyVector3&, const KyVector3&, uint32_t) {
    ++g_coronaRays;
    return g_coronaBlocked;
}
}  // namespace

TEST(KyCorona, ConePenumbraAndDistanceFades) {
    KyCorona corona;
    const KyVector3 axis(0, 1, 0);
    // Default cone (360 degrees, no penumbra): every direction, right behind included.
    for (float degrees : {0.0f, 90.0f, 179.0f, 180.0f, 181.0f})
        EXPECT_EQ(corona.fadedAlpha(KyVector3(), axis, coronaEyeAt(degrees, 5)), 255) << degrees;
    // Written out instead of taken from coronaEyeAt(180, 5), whose sine is not quite zero in
    // floats; here the eye lies on the axis to the bit.
    EXPECT_EQ(corona.fadedAlpha(KyVector3(), axis, KyVector3(0, -5, 0)), 255) << "exactly behind";

    // The cone angle is the full width, so the edge lies 45 degrees off the axis, and the penumbra
    // fades over the next 20, down to nothing at 65. Halfway, at 55, 255 / 2 gives 128; at 64.5,
    // 255 * 0.5 / 20 gives 6.
    corona.coneAngle = 90.0f * kCoronaDeg;
    corona.penumbraAngle = 20.0f * kCoronaDeg;
    const struct {
        float degrees;
        int alpha;
    } cone[] = {{0, 255}, {44, 255}, {45, 255}, {55, 128}, {64.5f, 6}, {65.5f, 0}, {120, 0}};
    for (const auto& c : cone) EXPECT_NEAR(corona.fadedAlpha(KyVector3(), axis, coronaEyeAt(c.degrees, 5)), c.alpha, 1)
                                   << c.degrees;
    // The fade now works from the back axis too: 170 degrees is 10 off it and well inside.
    corona.backLight = true;
    EXPECT_EQ(corona.fadedAlpha(KyVector3(), axis, coronaEyeAt(170.0f, 5)), 255) << "two-sided";
    // Without a penumbra the edges are hard, at 45 degrees and, for the back cone, at 180 - 45 =
    // 135.
    corona.penumbraAngle = 0.0f;
    const struct {
        float degrees;
        int alpha;
    } backLit[] = {{0, 255}, {44, 255}, {46, 0}, {90, 0}, {134, 0}, {136, 255}, {180, 255}};
    for (const auto& c : backLit)
        EXPECT_EQ(corona.fadedAlpha(KyVector3(), axis, coronaEyeAt(c.degrees, 5)), c.alpha) << c.degrees;

    // A negative penumbra fades inside the cone: full up to 25 degrees, none from 45 on.
    KyCorona inside;
    inside.coneAngle = 90.0f * kCoronaDeg;
    inside.penumbraAngle = -20.0f * kCoronaDeg;
    const struct {
        float degrees;
        int alpha;
    } narrowing[] = {{0, 255}, {25, 255}, {35, 128}, {44.5f, 6}, {45.5f, 0}};
    for (const auto& c : narrowing)
        EXPECT_NEAR(inside.fadedAlpha(KyVector3(), axis, coronaEyeAt(c.degrees, 5)), c.alpha, 1) << c.degrees;

    KyCorona far;
    // The fade takes the last 20 units before 100: at 90 half is left, 127.5 rounded to 128, and
    // at 99 a twentieth, 12.75 rounded to 13.
    far.drawDistance = 100.0f;
    far.fadeDistance = 20.0f;
    const struct {
        float distance;
        int alpha;
    } fade[] = {{10, 255}, {80, 255}, {90, 128}, {99, 13}, {101, 0}};
    for (const auto& c : fade) EXPECT_EQ(far.fadedAlpha(KyVector3(), axis, coronaEyeAt(0, c.distance)), c.alpha)
                                   << c.distance;
}

// draw() marks the corona for the current viewport; testVisibility() then settles the visibility
// of marked viewports, by a ray unless the corona is cheap, and clears the mark. A corona
// therefore needs a new draw() before each test to stay visible.
TEST(KyCorona, VisibleTheFrameAfterAClearRayAndOnlyWhereDrawn) {
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort;
    sort.create();
    ASSERT_TRUE(sort->init(false));
    KyScopedComponent<KyViewportManager> viewports;
    viewports.create();
    ASSERT_TRUE(viewports->init());
    viewports->setViewportCount(2);
    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
    // The view runs along Y, so the up vector has to be another axis, here Z.
    camera.setViewMatrix(KyVector3(0, 20, 0), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    viewports->setCamera(0, camera);
    viewports->setCamera(1, camera);
    KyCorona::isOccluded = &coronaFakeOcclusion;

    KyCorona corona;
    corona.loadTexture("Glow");
    KyMatrix light;  // at the origin, +Y towards the eye
    const KyGfxDrawParams params(camera);
    g_coronaBlocked = false;
    g_coronaRays = 0;
    sort->setViewport(0);
    corona.draw(light, params);
    EXPECT_TRUE(corona.wasDrawn(0));
    EXPECT_FALSE(corona.wasDrawn(1));
    EXPECT_EQ(corona.getVisibility(0), 0.0f) << "not visible in its first frame";
    corona.testVisibility(light.getTranslation());
    EXPECT_EQ(g_coronaRays, 1) << "a ray only for the viewport it was drawn in";
    EXPECT_EQ(corona.getVisibility(0), 1.0f);
    EXPECT_EQ(corona.getVisibility(1), 0.0f);
    EXPECT_FALSE(corona.wasDrawn(0));

    // Behind a wall: drawn (marked) but hidden after the next test.
    g_coronaBlocked = true;
    corona.draw(light, params);
    corona.testVisibility(light.getTranslation());
    EXPECT_EQ(corona.getVisibility(0), 0.0f);
    // Not drawn last frame: hidden without a ray.
    g_coronaRays = 0;
    corona.testVisibility(light.getTranslation());
    EXPECT_EQ(g_coronaRays, 0);
    // Cheap coronas need no ray.
    corona.cheap = true;
    // The fake still answers blocked, so a visibility of 1 shows that its answer was not used.
    corona.draw(light, params);
    corona.testVisibility(light.getTranslation());
    EXPECT_EQ(g_coronaRays, 0);
    EXPECT_EQ(corona.getVisibility(0), 1.0f);
    // The hook is static and would outlive this test, so later coronas would still call the fake.
    KyCorona::isOccluded = nullptr;
    sort->flush();
}
