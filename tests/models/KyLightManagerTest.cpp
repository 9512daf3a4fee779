// Dynamic lights and the light manager: the shader record, the per-view
// gather (frustum, viewport, reflection, draw distance), the frame
// hand-off's swap and the per-draw query read through the executing key.
#include "KyCamera.h"
#include "KyDynamicLight.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyLightManager.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// A camera at the origin looking down +Y, 90 degrees wide, out to 1000.
KyCamera lightManagerLookingAlongY(const KyVector3& eye = KyVector3(0, 0, 0)) {
    KyCamera camera;
    camera.setProjection(1.5707964f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(eye, eye + KyVector3(0, 1, 0), KyVector3(0, 0, 1));
    return camera;
}

std::unique_ptr<KyDynamicLight> lightAt(const KyVector3& p, bool reflecting = false) {
    auto light = std::make_unique<KyDynamicLight>();
    light->position = p;
    light->reflecting = reflecting;
    light->update();
    light->enable();
    return light;
}

class KyLightManagerTest : public testing::Test {
protected:
    void SetUp() override {
        sort.create();
        sort->init(false);
        lights.create();
    }
    // Gathers the view of `camera` in viewport v, normal or reflection pass.
    const KyArray<KyDynamicLightRecord>& gather(const KyCamera& camera, int v, bool reflection) {
        sort->setViewport(v);
        sort->setReflectionLayer(reflection ? 0 : 1);
        KyGfxDrawParams params(camera);
        params.flag = reflection;
        if (reflection) params.clipPlane = KyVector4(0, 0, 1, 1000);  // everything above z -1000
        lights->gatherLights(params);
        return lights->getList(lights->getSubmitBuffer(), v, reflection ? 1 : 0);
    }

    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyLightManager> lights;
};
}  // namespace

TEST(KyDynamicLight, RecordSwapsRangesAndConesButBoundsUseTheStoredMax) {
    KyDynamicLight light;
    light.position = KyVector3(1, 2, 3);
    light.falloffRangeMin = 40;
    light.falloffRangeMax = 10;
    light.diffuseColor = KyColor(255, 0, 51, 255);
    light.factor = 2.0f;
    light.coneAngle = 1.0f;
    light.penumbraAngle = -0.4f;  // outer edge inside the inner one: they swap
    light.update();
    const KyDynamicLightRecord& r = light.getRecord();
    EXPECT_EQ(r.falloffMin, 10.0f);
    EXPECT_FLOAT_EQ(r.falloffMax, 40.0f);
    EXPECT_NEAR(r.cosInner, std::cos(0.1f), 1e-4f);
    EXPECT_NEAR(r.cosOuter, std::cos(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(r.diffuseColor.x, 2.0f);
    EXPECT_FLOAT_EQ(r.diffuseColor.z, 0.4f);
    EXPECT_EQ(r.position.w, 1.0f);
    EXPECT_EQ(light.getBounds().min.x, -9.0f);
    EXPECT_EQ(light.getBounds().max.z, 13.0f);
}

TEST(KyLightManagerQuery, FirstThreeInListOrderReachingThePointAreTaken) {
    KyArray<KyDynamicLightRecord> list;
    for (int i = 0; i < 5; ++i) {
        KyDynamicLight light;
        light.position = KyVector3(float(i), -10, 0);
        light.direction = KyVector3(0, 1, 0);
        light.diffuseColor = KyColor(uint8_t(10 * (i + 1)), 0, 0, 255);
        light.falloffRangeMin = i == 1 ? 1.0f : 30.0f;
        light.falloffRangeMax = i == 1 ? 2.0f : 50.0f;  // light 1 does not reach
        light.update();
        list.push_back(light.getRecord());
    }
    KyDynamicLightSet set;
    KyLightManager::computeLights(list, KyVector3(0, 0, 0), set);
    EXPECT_NEAR(set.colors[0].x, 10 / 255.0f, 1e-6f);
    EXPECT_NEAR(set.colors[1].x, 30 / 255.0f, 1e-6f);
    EXPECT_NEAR(set.colors[2].x, 40 / 255.0f, 1e-6f) << "the list order, not the strongest";
    EXPECT_NEAR(set.directions[0].y, 1.0f, 1e-6f) << "from the light towards the point";
    EXPECT_EQ(set.directions[0].w, 0.0f);
}

TEST(KyLightManagerQuery, FalloffAndConeWeightTheColour) {
    KyDynamicLight light;
    light.direction = KyVector3(0, 1, 0);
    light.falloffRangeMin = 10;
    light.falloffRangeMax = 20;
    light.coneAngle = 1.0f;       // inner half angle 0.5
    light.penumbraAngle = 0.5f;   // outer half angle 1.0
    light.update();
    KyArray<KyDynamicLightRecord> list;
    list.push_back(light.getRecord());
    const struct {
        KyVector3 p;
        float weight;
    } cases[] = {
        {{0, 5, 0}, 1.0f},                                         // inside both
        {{0, 15, 0}, 0.5f},                                        // half-way through the falloff
        {{0, 25, 0}, 0.0f},                                        // out of range
        {{0, -5, 0}, 0.0f},                                        // behind the cone
        {{5 * std::sin(0.75f), 5 * std::cos(0.75f), 0},            // half-way in the penumbra's cosines
         (std::cos(1.0f) - std::cos(0.75f)) / (std::cos(1.0f) - std::cos(0.5f))},
    };
    for (const auto& c : cases) {
        KyDynamicLightSet set;
        KyLightManager::computeLights(list, c.p, set);
        EXPECT_NEAR(set.colors[0].x, c.weight, 1e-3f) << c.p.x << "," << c.p.y;
    }
}

TEST(KyLightManagerQuery, NothingInRangeGivesZeroBytesAndThePointOnTheLightIsFinite) {
    KyDynamicLight light;
    light.direction = KyVector3(0, 0, -1);
    light.coneAngle = 0.0f;  // the narrowest cone
    light.update();
    KyArray<KyDynamicLightRecord> list;
    list.push_back(light.getRecord());

    KyDynamicLightSet set;
    std::memset(&set, 0xab, sizeof set);
    KyLightManager::computeLights(list, KyVector3(500, 0, 0), set);
    static const uint8_t zeros[96] = {};
    EXPECT_EQ(std::memcmp(&set, zeros, 96), 0);

    KyLightManager::computeLights(list, KyVector3(0, 0, 0), set);
    EXPECT_EQ(set.directions[0].z, -1.0f) << "the light's own axis";
    EXPECT_EQ(set.colors[0].x, 1.0f) << "at full strength";
    for (const KyVector4& v : {set.directions[0], set.colors[0]})
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w));
}

TEST_F(KyLightManagerTest, EnableTwiceAddsOneLeafAndDestructionRemovesIt) {
    auto light = lightAt(KyVector3(0, 10, 0));
    light->enable();
    EXPECT_EQ(lights->getTree().getLeafCount(), 1);
    light->disable();
    light->disable();
    EXPECT_EQ(lights->getTree().getLeafCount(), 0);
    light->enable();
    light.reset();
    EXPECT_EQ(lights->getTree().getLeafCount(), 0);
}

TEST_F(KyLightManagerTest, GatherCullsByFrustumViewportAndReflection) {
    auto ahead = lightAt(KyVector3(0, 100, 0));
    auto behind = lightAt(KyVector3(0, -200, 0));
    auto reflecting = lightAt(KyVector3(10, 100, 0), true);
    const KyCamera camera = lightManagerLookingAlongY();

    const auto& normal = gather(camera, 1, false);
    ASSERT_EQ(normal.size(), 2);
    std::vector<float> xs{normal[0].position.x, normal[1].position.x};
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 10.0f}));

    const auto& reflection = gather(camera, 1, true);
    ASSERT_EQ(reflection.size(), 1) << "reflection passes list only reflecting lights";
    EXPECT_EQ(reflection[0].position.x, 10.0f);

    EXPECT_EQ(gather(camera, 4, false).size(), 0) << "the default viewport mask is 15";

    // A light moved into view shows up at the next gather.
    behind->position = KyVector3(-5, 50, 0);
    behind->update();
    EXPECT_EQ(gather(camera, 1, false).size(), 3);
}

TEST_F(KyLightManagerTest, DrawDistanceIsMeasuredFromTheEyeToTheLight) {
    auto light = lightAt(KyVector3(0, 100, 0));
    light->drawDistance = 150.0f;  // read at the gather: no update needed
    EXPECT_EQ(gather(lightManagerLookingAlongY(), 0, false).size(), 1);
    // 160 from the eye: ignored, even though what it lights may be nearer.
    EXPECT_EQ(gather(lightManagerLookingAlongY(KyVector3(0, -60, 0)), 0, false).size(), 0);
}

namespace {
KyDynamicLightSet g_lightsSeen;
void readLightsCommand(void*) {
    KyLightManager::instance()->getLights(KyVector3(0, 95, 0), g_lightsSeen);
}
}  // namespace

// The main thread gathers into the submit set; the frame hand-off swaps;
// the drawing side reads the set for the viewport and pass of the command
// being executed.
TEST_F(KyLightManagerTest, TheFrameHandOffSwapsAndTheQueryReadsTheExecutingView) {
    KyGfxSort::hooks().frameHandOff = [] { KyLightManager::instance()->swapBuffers(); };
    auto light = lightAt(KyVector3(0, 100, 0));
    light->direction = KyVector3(0, -1, 0);  // towards the queried point
    light->update();
    const KyCamera camera = lightManagerLookingAlongY();
    gather(camera, 2, false);
    light->disable();
    gather(camera, 3, false);  // viewport 3: no light

    for (int v : {2, 3}) {
        g_lightsSeen = KyDynamicLightSet{};
        sort->setViewport(v);
        sort->setReflectionLayer(1);
        sort->allocateCommandData(16, 16);
        sort->submitCommand(KyGfxSortTranslucencyType::Opaque, 0, &readLightsCommand);
        const int drawBuffer = lights->getDrawBuffer();
        sort->submitFrame();
        EXPECT_NE(lights->getDrawBuffer(), drawBuffer) << "swapped once per frame";
        if (v == 2) {
            EXPECT_FLOAT_EQ(g_lightsSeen.colors[0].x, 1.0f);
            EXPECT_FLOAT_EQ(g_lightsSeen.directions[0].y, -1.0f);
        } else {
            EXPECT_EQ(g_lightsSeen.colors[0].x, 0.0f);
        }
    }
    KyGfxSort::hooks().frameHandOff = nullptr;
}
