// The water surface entity, the texture settings entity and the depth fog
// component on the recording device: loaded sizes (an unknown text counts as
// 1), bounds, shaders shared and rebuilt by the settings, the draw distance,
// the layout segment test and the water height a prop's fog bakes.
#include "Ky3dDrawComponent.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "Ky3dLayoutComponent.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyConfigManager.h"
#include "KyDepthFogComponent.h"
#include "KyFastContainerData.h"
#include "KyGfxDrawParams.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"
#include "KyWaterRenderFixture.h"
#include "KyWaterShader.h"
#include "KyWaterSurfaceEntity.h"
#include "KyWaterTexture.h"
#include "KyWaterTextureSettingsEntity.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Adds a config and a list of loaded entities to the water render fixture. The config is the first
// to come up and the last to go; the entities are released before the base teardown, while the
// water manager and the config they follow still exist.
class KyWaterSurfaceEntityTest : public KyWaterRenderFixture {
protected:
    void SetUp() override {
        config.create();
        ASSERT_TRUE(config->initFromData(parse(R"({"Parameters": [
            {"Name": "Water/NormalMap", "Type": "Bool", "Default": true},
            {"Name": "Water/Reflection", "Type": "Bool", "Default": true},
            {"Name": "Water/Refraction", "Type": "Bool", "Default": true},
            {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0}]})"),
                                         ""));
        // The base fixture brings up the water manager, which takes its options from the config,
        // so the parameters have to be in place by now.
        KyWaterRenderFixture::SetUp();
    }
    void TearDown() override {
        for (KyEntity* e : entities) {
            e->preRelease();
            e->removeRef();
        }
        entities.clear();
        KyWaterRenderFixture::TearDown();
        config.reset();
    }
    // A surface entity loaded from `properties` at `position`, finished and
    // post-loaded as a project load does.
    KyWaterSurfaceEntity* load(const char* properties, const KyVector3& position = {0, 0, 0}) {
        auto* e = new KyWaterSurfaceEntity();
        // Listed at once, so that teardown releases the entity even if a later check ends the test
        // early.
        entities.push_back(e);
        const KyFastContainerData data(parse(properties));
        e->load(data.getRoot());
        // The position is set before finishLoad and postLoad, so both run with the entity already
        // in its final place.
        placeAt(*e, position);
        e->finishLoad(nullptr, 0x811c9dc5u);
        e->postLoad();
        return e;
    }
    static void placeAt(KyEntity& e, const KyVector3& position) {
        KyMatrix m;
        m.setTranslation(position);
        e.getTransform()->setWorldTransform(m, true);
    }

    KyScopedComponent<KyConfigManager> config;
    std::vector<KyEntity*> entities;
};

constexpr const char* kFlatLook = R"({"Properties": {"X Size": "1024", "Y Size": "1024",
    "NormalMapEnabled": false, "ProceduralReflection": false}})";

TEST_F(KyWaterSurfaceEntityTest, SizesAndBoundsFollowTheLoadedProperties) {
    const struct {
        const char* properties;
        int32_t log2X, log2Y;
        float halfX, halfY;
    } cases[] = {
        {R"({"Properties": {"X Size": "8192", "Y Size": "1"}})", 13, 0, 4096, 0.5f},
        {R"({"Properties": {"X Size": "1000", "Y Size": "64"}})", 8, 6, 128, 32},  // unknown text keeps the default
        {R"({"Properties": {}})", 8, 8, 128, 128},
    };
    // The bounds reach half the size to each side of the position: 8192 is 2 to the 13th, and with
    // the entity at x = 10 the box starts at 10 - 4096 = -4086. Size 1 has logarithm 0 and reaches
    // 0.5. No row sets a wave height, so the default of 5 applies around z = 3, giving -2 to 8.
    for (const auto& c : cases) {
        KyWaterSurfaceEntity* e = load(c.properties, {10, 20, 3});
        const KyWaterSurfaceDesc d = e->buildSurfaceDesc();
        EXPECT_EQ(d.sizeXLog2, c.log2X) << c.properties;
        EXPECT_EQ(d.sizeYLog2, c.log2Y) << c.properties;
        ASSERT_NE(e->getSurface(), nullptr);
        EXPECT_EQ(e->getSurface()->getZ(), 3.0f);
        const KyAabb& b = e->getDrawComponent()->getBounds();
        EXPECT_FLOAT_EQ(b.min.x, 10 - c.halfX);
        EXPECT_FLOAT_EQ(b.max.y, 20 + c.halfY);
        EXPECT_FLOAT_EQ(b.min.z, 3 - 5.0f);
        EXPECT_FLOAT_EQ(b.max.z, 3 + 5.0f);
    }
    // A text the enumeration does not know, set on the property, stores 0:
    // such a size counts as 1 (no logarithm of 0).
    KyWaterSurfaceEntity* unknown = load(R"({"Properties": {"Y Size": "16"}})");
    // Loading the text "1000" kept the default 256 in the second row above, whereas setting it on
    // the property stores 0. That makes the property the way to reach a size of zero here.
    KyJsonContainer text;
    text.putValue("1000");
    unknown->findProperty("X Size")->setValue(text, false);
    EXPECT_EQ(unknown->sizeX, 0);
    // Has the entity bring its surface and draw bounds in line with the changed size before they
    // are read. Counted as 1, the size puts the box edge at 0.5.
    unknown->onTransformChanged();
    EXPECT_EQ(unknown->buildSurfaceDesc().sizeXLog2, 0);
    EXPECT_EQ(unknown->getSurface()->sizeX, 1);
    EXPECT_FLOAT_EQ(unknown->getDrawComponent()->getBounds().max.x, 0.5f);
    for (int32_t size : {-5, 0, 1, 2, 3, 1024, 8192}) {
        // The expected value rounds to the nearest power: log2(3) is about 1.585, so 3 gives 2
        // where truncating would give 1. Zero and negative sizes are kept away from the logarithm.
        const int32_t expected = size <= 1 ? 0 : int32_t(std::lround(std::log2(double(size))));
        EXPECT_EQ(KyWaterSurfaceEntity::sizeLog2(size), expected) << size;
    }

    // The layout box reaches a higher reflection height.
    KyWaterSurfaceEntity* high = load(R"({"Properties": {"Reflection Height": 8, "Max Wave Height": 5}})");
    EXPECT_EQ(high->getLayoutComponent()->getLocalBounds().max.z, 8.0f);
    // The draw bounds follow the wave height alone, so the reflection height of 8 does not raise
    // them.
    EXPECT_EQ(high->getDrawComponent()->getBounds().max.z, 5.0f);
    // Moving the entity re-places its surface.
    placeAt(*high, {0, 0, -2});
    EXPECT_EQ(high->getSurface()->getZ(), -2.0f);
}

TEST_F(KyWaterSurfaceEntityTest, NormalMapSettingRebuildsEverySurfacesSharedShader) {
    // With shadows and reflection off, the normal map alone decides between Complex/Basic and
    // Simple/Basic, so a change of program in the first part of this test comes from that one
    // setting.
    const char* look = R"({"Properties": {"ProceduralReflection": false, "ReceiveShadows": false}})";
    KyWaterSurfaceEntity* a = load(look, {0, 0, 0});
    KyWaterSurfaceEntity* b = load(look, {2000, 0, 0});
    ASSERT_NE(a->getShader(), nullptr);
    EXPECT_EQ(a->getShader(), b->getShader());
    EXPECT_EQ(a->getShader()->getDesc().programName(), "Engine/Water/Complex/Basic");

    config->setBool("Water/NormalMap", false);
    config->notifyChanges();
    EXPECT_EQ(a->getShader(), b->getShader());
    EXPECT_EQ(a->getShader()->getDesc().programName(), "Engine/Water/Simple/Basic");
    EXPECT_NE(a->getShader()->getMaterial(), nullptr);
    // A count of 1 shows that both entities let go of the old shader; a reference kept by either
    // of them would leave two registered.
    EXPECT_EQ(water->getShaderCount(), 1);

    config->setBool("Water/NormalMap", true);
    config->notifyChanges();
    EXPECT_EQ(a->getShader(), b->getShader());
    EXPECT_EQ(a->getShader()->getDesc().programName(), "Engine/Water/Complex/Basic");
    EXPECT_TRUE(a->getShaderDesc().normalMapEnabled) << "the entity keeps its own look";
    EXPECT_EQ(water->getShaderCount(), 1);

    // Reflection off in the settings clears the variant even where the look asks for it.
    KyWaterSurfaceEntity* c = load(R"({"Properties": {"NormalMapEnabled": false}})", {0, 3000, 0});
    // The normal map setting is on again here, so Simple comes from the look itself. The look does
    // not mention ProceduralReflection, whose default asks for reflection.
    EXPECT_EQ(c->getShader()->getDesc().programName(), "Engine/Water/Simple/Reflect");
    config->setBool("Water/Reflection", false);
    config->notifyChanges();
    EXPECT_EQ(c->getShader()->getDesc().programName(), "Engine/Water/Simple/Basic");
}

TEST_F(KyWaterSurfaceEntityTest, ALowerShaderLevelDropsTheShadowFamiliesAndLevelZeroBringsThemBack) {
    KyScopedComponent<KyGfxUtil> util;  // follows "Gfx/ShaderLOD" ahead of the surfaces
    util.create();
    KyWaterSurfaceEntity* plain = load(R"({"Properties": {}})");
    KyWaterSurfaceEntity* ramped = load(R"({"Properties": {"ColorRampTextureAsset": "Water/ColorRamp"}})", {0, 2000, 0});
    const struct {
        int level;
        const char* plain;
        const char* ramped;
    } cases[] = {
        {0, "Engine/Water/Shadow/RefractReflect", "Engine/Water/ShadowSSS/RefractReflect"},
        {1, "Engine/Water/Complex/Reflect", "Engine/Water/Complex/Reflect"},
        {2, "Engine/Water/Complex/Reflect", "Engine/Water/Complex/Reflect"},
        {0, "Engine/Water/Shadow/RefractReflect", "Engine/Water/ShadowSSS/RefractReflect"},
    };
    // Levels 1 and 2 take the shadows away, and with them what depends on the shadow families: the
    // ramp's own program and the refraction variant. Both looks then fall to Complex/Reflect.
    // Level 0 stands at both ends of the table, so the last row checks the way back from level 2
    // and not just the starting state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        config->setInt("Gfx/ShaderLOD", c.level);
        config->notifyChanges();
        EXPECT_EQ(plain->getShader()->getDesc().programName(), c.plain);
        EXPECT_EQ(ramped->getShader()->getDesc().programName(), c.ramped);
        EXPECT_NE(plain->getShader()->getMaterial(), nullptr) << "a program of the shipped family";
        EXPECT_TRUE(plain->getShaderDesc().receiveShadows) << "the entity keeps its own look";
    }
    // The two looks differ in their ramp texture and so hold one shader each. Any shader left over
    // from an earlier level would raise the count.
    EXPECT_EQ(water->getShaderCount(), 2);
}

TEST_F(KyWaterSurfaceEntityTest, BeyondDrawDistanceNothingIsDrawnButQueriesStillAnswer) {
    KyWaterSurfaceEntity* e = load(R"({"Properties": {"X Size": "64", "Y Size": "64", "Draw Distance": 100,
        "NormalMapEnabled": false, "ProceduralReflection": false}})");
    // One build is made from the near eye, and flip makes it the set that is drawn. All cases
    // reuse it, so a case without draws is due to drawSurface and not to missing geometry.
    renderer()->buildSurface(*e->getSurface(), kyWaterCameraAt({0, -50, 10}, {0, 0, 0}), 0);
    renderer()->flip();
    const struct {
        KyVector3 eye;
        bool reflection;
        size_t draws;
    } cases[] = {{{0, -50, 10}, false, 1}, {{0, -50, 10}, true, 0}, {{0, -150, 10}, false, 0}};
    // The near eye is about 51 from the centre, inside the draw distance of 100. The far one is
    // about 150 from the centre and still about 118 from the closest edge at y = -32, so it is out
    // of range by either measure. The middle row is in range and shows that a reflection pass
    // draws no water.
    for (const auto& c : cases) {
        const KyCamera camera = kyWaterCameraAt(c.eye, {0, 0, 0});
        KyGfxDrawParams params(camera);
        params.flag = c.reflection;
        drawView(0, camera, [&] { e->drawSurface(params); });
        EXPECT_EQ(waterDraws(), c.draws) << c.eye.y << (c.reflection ? " reflection" : "");
    }
    // The queries take a point and no camera, so the draw distance cannot affect them. The point
    // (5, 5) lies within the 32 the surface reaches to each side.
    EXPECT_EQ(water->findSurface({5, 5, 0.5f}, true), e->getSurface());
    KyWaterPhysicsVertex v;
    EXPECT_EQ(water->getSurfaceDataAtPoint(v, {5, 5, 0}).height, 0.0f);
}

TEST_F(KyWaterSurfaceEntityTest, WaterMapReachesTheSurfaceAndAnUnknownNameLeavesNone) {
    KyWaterSurfaceEntity* mapped = load(R"({"Properties": {"X Size": "64", "Y Size": "64", "WaterMap": "SampleLevel"}})");
    KyWaterSurfaceEntity* unknown = load(R"({"Properties": {"X Size": "64", "Y Size": "64", "WaterMap": "Nope"}})",
                                         {1000, 0, 0});
    ASSERT_NE(mapped->getSurface()->waterMap, nullptr);
    EXPECT_NE(mapped->getSurface()->desc.waterMapAsset, nullptr) << "its clip levels reach the renderer";
    EXPECT_EQ(mapped->getShaderDesc().waterMapName, "SampleLevel");
    float lowest = 1.0f;
    // Takes 16 by 16 samples, from -31.5 to 28.5 in steps of 4, all inside the 64 wide square
    // centred on the origin.
    for (float y = -31.5f; y < 32.0f; y += 4.0f)
        for (float x = -31.5f; x < 32.0f; x += 4.0f) {
            const float v = mapped->getSurface()->sampleWaterMap({x, y, 0});
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lowest = std::min(lowest, v);
        }
    EXPECT_LT(lowest, 0.5f) << "the map's dark texels damp the water";
    EXPECT_EQ(unknown->getSurface()->waterMap, nullptr);
    EXPECT_EQ(unknown->getSurface()->desc.waterMapAsset, nullptr);
    // Without a map the sample is 1, the top of the range checked above, so nothing damps the
    // water.
    EXPECT_EQ(unknown->getSurface()->sampleWaterMap({1000, 0, 0}), 1.0f);
}

TEST_F(KyWaterSurfaceEntityTest, LayoutSegmentStopsOnTheRectangle) {
    // The rectangle covers x from 92 to 108 and y from -4 to 4 at height 2. The second segment
    // passes 0.1 inside a corner and the third 0.1 outside an edge; the last one is over the water
    // but ends at 10, before it reaches the plane.
    KyWaterSurfaceEntity* e = load(R"({"Properties": {"X Size": "16", "Y Size": "8"}})", {100, 0, 2});
    const struct {
        KyVector3 start, end;
        bool hit;
    } cases[] = {{{100, 0, 50}, {100, 0, -50}, true},
                 {{107.9f, 3.9f, 50}, {107.9f, 3.9f, -50}, true},
                 {{108.1f, 0, 50}, {108.1f, 0, -50}, false},
                 {{100, 0, 50}, {100, 0, 10}, false}};
    for (const auto& c : cases) {
        // collideLayout moves the end it is given to the hit point, so it gets a copy. The table
        // entry stays available to show that a miss leaves the end unchanged.
        KyVector3 end = c.end;
        EXPECT_EQ(e->collideLayout(c.start, end), c.hit) << c.start.x << "," << c.start.y;
        if (c.hit) EXPECT_NEAR(end.z, 2.0f, 1e-4f);
        else EXPECT_EQ(end.z, c.end.z);
    }
}

// A prop as the game's prop entities build it: a static model and its fog.
class KyFogProp : public KyEntity {
public:
    // The fog component is handed just the entity, so the heights it bakes reach the model through
    // their common owner.
    KyFogProp() : KyEntity(0) {
        model = addComponent(new Ky3dDrawStaticModelComponent(this));
        fog = addComponent(new KyDepthFogComponent(this));
    }
    Ky3dDrawStaticModelComponent* model;
    KyDepthFogComponent* fog;
};

TEST_F(KyWaterSurfaceEntityTest, DepthFogBakesTheHighestSurfaceUnderTheProp) {
    auto* root = new KyEntity(0);
    // Only the root goes into the teardown list; the surfaces and the prop are added beneath it as
    // children.
    entities.push_back(root);
    // Unlike load() above, this leaves out finishLoad and postLoad: the bake works from the
    // surfaces' places in the tree and their layout components. The height is set as a world
    // position after addChild, so the child placed at 4 under a parent at 9 lies at 4 and not at
    // 13.
    auto addSurface = [&](KyEntity* parent, float z, const char* size) {
        auto* s = new KyWaterSurfaceEntity();
        const std::string props = std::string(R"({"Properties": {"X Size": ")") + size + R"(", "Y Size": ")" + size +
                                  R"("}})";
        const KyFastContainerData data(parse(props.c_str()));
        s->load(data.getRoot());
        parent->addChild(s);
        placeAt(*s, {0, 0, z});
        return s;
    };
    KyWaterSurfaceEntity* low = addSurface(root, 1.0f, "256");
    KyWaterSurfaceEntity* blind = addSurface(root, 9.0f, "256");
    // At height 9 this surface would win wherever it lies over the prop, so the expected 4 and 1
    // show that it was passed over.
    blind->getLayoutComponent()->rayTestFunction = nullptr;  // skipped, children still visited
    addSurface(blind, 4.0f, "64");
    (void)low;
    auto* prop = new KyFogProp();
    root->addChild(prop);

    struct Case {
        KyVector3 at;
        int location;
        float manual;
        float z;
    } cases[] = {
        {{0, 0, -3}, KyDepthFogComponent::kPivot, 0, 4.0f},    // both under it: the higher
        {{100, 0, -3}, KyDepthFogComponent::kPivot, 0, 1.0f},  // only the large one
        {{500, 0, -3}, KyDepthFogComponent::kPivot, 0, KyDepthFogComponent::kNoWater},
        {{500, 0, -3}, KyDepthFogComponent::kManual, 7.5f, 7.5f},
        {{0, 0, -3}, KyDepthFogComponent::kManual, -2.0f, -2.0f},
    };
    // The 256 wide surfaces reach 128 from the centre and the 64 wide one 32, so x = 100 lies
    // under the large ones alone and x = 500 under none. Manual mode takes its number as it is,
    // even a negative one or one far from any water.
    for (const Case& c : cases) {
        placeAt(*prop, c.at);
        prop->fog->location = c.location;
        prop->fog->manualWaterZ = c.manual;
        KyArray<uint8_t> bytes;
        KyBinaryDataWriter writer(&bytes);
        const bool wrote = prop->fog->onBake(writer);
        EXPECT_EQ(prop->model->waterZ, c.z) << c.at.x << " mode " << c.location;
        EXPECT_EQ(prop->model->reflectionWaterZ, c.z);
        EXPECT_EQ(wrote, c.z != KyDepthFogComponent::kNoWater);
        // The baked data is a single float, or nothing at all when no water was found.
        EXPECT_EQ(bytes.size(), wrote ? 4 : 0);
        // Clearing comes before the reload, as waterZ would otherwise still hold the baked value
        // and the check below would prove nothing.
        prop->fog->onClearBaked();
        EXPECT_EQ(prop->model->waterZ, KyDepthFogComponent::kNoWater);
        if (wrote) {
            KyBinaryDataReader reader(bytes.begin(), bytes.size());
            prop->fog->onLoadBaked(reader);
            EXPECT_EQ(prop->model->waterZ, c.z);
        }
    }
    // Baked data too short for the float leaves the height alone.
    prop->fog->onClearBaked();
    const uint8_t two[2] = {1, 2};
    KyBinaryDataReader shortReader(two, 2);
    // Two bytes are half a float, so there is no height to read and the cleared value has to
    // survive.
    prop->fog->onLoadBaked(shortReader);
    EXPECT_EQ(prop->model->waterZ, KyDepthFogComponent::kNoWater);
}

TEST_F(KyWaterSurfaceEntityTest, TextureSettingsTriggerReachesTheOceanTextureAtItsNextUpdate) {
    KyWaterTexture* texture = renderer()->getTexture();
    ASSERT_NE(texture, nullptr);
    KyWaterTextureSettingsEntity defaults, windy, calm;
    windy.settings.windSpeed = 25.0f;
    calm.settings.windSpeed = 3.0f;
    // Builds are counted from here, since the texture may have built its spectrum before the test
    // began.
    const int builds = texture->getSpectrumBuildCount();

    defaults.getComponent<KyScriptComponent>()->fire("Trigger");
    texture->update();
    EXPECT_EQ(texture->getSpectrumBuildCount(), builds) << "the same settings rebuild nothing";

    windy.getComponent<KyScriptComponent>()->fire("Trigger");
    EXPECT_EQ(texture->getRequestedSettings().windSpeed, 25.0f);
    EXPECT_EQ(texture->getSpectrumBuildCount(), builds) << "not before the update";
    // This second trigger comes before any update, so it replaces the pending 25 with 3. The
    // single update that follows then does one rebuild instead of two.
    calm.getComponent<KyScriptComponent>()->fire("Trigger");
    texture->update();
    EXPECT_EQ(texture->getSpectrumBuildCount(), builds + 1);
    EXPECT_EQ(texture->getAppliedSettings().windSpeed, 3.0f) << "the last trigger wins";

    // Takes the manager away so that the handler can be called directly with none present; it has
    // to return an empty result.
    water.reset();
    EXPECT_EQ(calm.onTrigger(KyParams()).type, KyRetVal::kNone) << "no manager: nothing to do";
}

}  // namespace
