// Material assets: sort type choices, descriptions with their messages, and
// the program the shader detail level picks, on the recording device.
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyMaterialAsset.h"
#include "KyNullGfx.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using T = KyGfxSortTranslucencyType;

TEST(KyMaterialAsset, BlendModeAndSortingPickTheSortType) {
    // The class follows the resulting type: 0 for opaque and one-bit alpha, 1 for modulated, 2 for
    // additive. A Modulate material sorted as Water is not blended: it becomes Opaque, or
    // OneBitAlpha once alpha tested. An Opaque blend ignores the sortings tried here, even UI.
    struct Case {
        const char* blend;
        const char* sorting;
        bool alphaTested;
        T expected;
        int cls;
    } cases[] = {
        {"Additive", "Clip Water", false, T::AdditiveClipWater, 2},
        {"Modulate", "Water", false, T::Opaque, 0},
        {"Modulate", "Water", true, T::OneBitAlpha, 0},
        {"Opaque", "UI", true, T::OneBitAlpha, 0},
        {"Opaque", "Clip Water", false, T::Opaque, 0},
        {"Modulate", "Below Water", false, T::ModulateBelowWater, 1},
        {"Additive", "Above Water", false, T::AdditiveAboveWater, 2},
        {"Modulate", "UI", false, T::UiModulate, 1},
    };
    for (const Case& c : cases) {
        const T type = KyMaterialAsset::getTranslucencyType(c.blend, c.sorting, c.alphaTested);
        EXPECT_EQ(type, c.expected) << c.blend << " / " << c.sorting;
        EXPECT_EQ(KyMaterialAsset::translucencyClass(type), c.cls) << c.blend << " / " << c.sorting;
    }
    // No row above gives the depth pass, so its class is checked apart.
    EXPECT_EQ(KyMaterialAsset::translucencyClass(T::DepthPass), 3);
}

TEST(KyMaterialAsset, DescriptionTakesValuesAndReportsMissingTextures) {
    const KyJsonContainer parameters = parse(R"([
        {"Type": "FloatParameter", "Name": "gScale", "Default": 2.0},
        {"Type": "ColorParameter", "Name": "gBlack"},
        {"Type": "Color4Parameter", "Name": "gTint", "Default": {"R": 255, "G": 255, "B": 255, "A": 255}},
        {"Type": "Texture", "Name": "DiffuseTexture"},
        {"Type": "Feature", "Name": "Detail", "Parameters": [{"Type": "Texture", "Name": "DetailTexture"}]}])");
    KyGfxSortMaterialDesc desc;
    std::string messages;
    // The data overrides one channel of gTint. R keeps its default of 255, and channels are scaled
    // from 0..255 to 0..1, so the tint starts with 1, 0. gBlack has no default and becomes zeros.
    KyMaterialAsset::buildDescription(parameters, parse(R"({"gTint": {"G": 0}})"), desc, messages);
    EXPECT_EQ(messages, "Missing Texture: DiffuseTexture\n") << "an off feature's texture is not reported";
    ASSERT_EQ(desc.getConstantCount(), 3);
    const KyGfxSortMaterialDesc::Constant& black = desc.getConstant(0);  // sorted: gBlack, gScale, gTint
    EXPECT_STREQ(black.name, "gBlack");
    EXPECT_EQ(black.type, KyGfxSortConstantType::Float3);
    const float zeros[3] = {0, 0, 0};
    EXPECT_EQ(std::memcmp(black.value, zeros, sizeof zeros), 0);
    float tint[4];
    std::memcpy(tint, desc.getConstant(2).value, sizeof tint);
    EXPECT_EQ(tint[0], 1.0f);
    EXPECT_EQ(tint[1], 0.0f);
    // A texture the data does not name yields the message and no entry in the description.
    EXPECT_EQ(desc.getTextureCount(), 0);
}

class KyMaterialAssetLoadTest : public testing::Test {
protected:
    void SetUp() override {
        m_file.create();
        m_file->init(std::string(KY_SOURCE_DIR) + "/data/", "");
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
    }
    // The detail level is static and outlives a test, so it is put back to 0 for those that
    // follow.
    void TearDown() override { KyMaterialAsset::setShaderDetail(0); }
    KyScopedComponent<KyPosixFile> m_file;
    std::unique_ptr<KyNullGfx> m_gfx;
};

TEST_F(KyMaterialAssetLoadTest, ShaderDetailFallsBackToTheLodThatExists) {
    KyAssetBakeParams params("Steam", "", "");
    // The material is baked once and the three loads below read the same output, so differences
    // between them come from the detail level alone.
    ASSERT_TRUE(KyMaterialAsset::bake(
        parse(R"({"File": "Data/Shaders/Textured.json", "BlendMode": "Additive", "Sorting": "Clip Water"})"), params));
    struct Case {
        int detail;
        // Level 2 has no program of its own in this shader and falls back to level 1.
        int chosen;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}};
    KyMaterialAsset assets[3];  // alive together, so equal programs are shared ones
    KyShaderProgram* programs[3] = {};
    for (const Case& c : cases) {
        KyMaterialAsset::setShaderDetail(c.detail);
        KyMaterialAsset& asset = assets[c.detail];
        // A new reader for each load starts again at the first byte of the baked output.
        KyBinaryDataReader reader(params.output.begin(), params.output.size());
        ASSERT_TRUE(asset.load(reader));
        EXPECT_TRUE(asset.hasLodPrograms());
        EXPECT_EQ(asset.getChosenLevel(), c.chosen) << c.detail;
        EXPECT_EQ(asset.getTranslucencyType(), T::AdditiveClipWater);
        EXPECT_TRUE(asset.castsShadows()) << "absent CastShadows means true";
        ASSERT_NE(asset.getProgram(), nullptr);
        programs[c.detail] = asset.getProgram();
    }
    EXPECT_NE(programs[0], programs[1]);
    // Equal pointers, not just equal levels: the assets loaded at details 1 and 2 share one
    // program object.
    EXPECT_EQ(programs[1], programs[2]);
}

}  // namespace
