// Texture and cube texture assets: settings, our converter's records and the
// low texture detail rule, on the recording device.
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyCubeTexture.h"
#include "KyCubeTextureAsset.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTextureBakeSettings.h"
#include "KyTextureRecordFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class KyTextureAssetTest : public testing::Test {
protected:
    void SetUp() override {
        m_file.create();
        m_file->init(std::string(KY_SOURCE_DIR) + "/data/", "");
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
    }
    void TearDown() override { KyTextureAsset::setLowTextureDetail(false); }

    template <typename Asset>
    bool bakeAndLoad(const char* data, Asset& asset) {
        KyAssetBakeParams params("Steam", "", "");
        if (!Asset::bake(parse(data), params)) return false;
        KyBinaryDataReader reader(params.output.begin(), params.output.size());
        return asset.load(reader);
    }

    KyScopedComponent<KyPosixFile> m_file;
    std::unique_ptr<KyNullGfx> m_gfx;
};

TEST_F(KyTextureAssetTest, LowDetailDropsOneLevelOfLongChainsWithTheFlag) {
    struct Case {
        int width, height, levels;
        uint8_t flag;
        bool lowDetail;
        int expectedLevels;
    } cases[] = {
        {16384, 1, 15, 1, true, 14},  // the longest chain the device takes
        {16, 16, 5, 1, true, 4},      // the shortest chain that is cut
        {8, 8, 4, 1, true, 4},        // too short: kept whole
        {16384, 1, 15, 0, true, 15},  // flag off
        {16384, 1, 15, 1, false, 15}, // setting off
    };
    for (const Case& c : cases) {
        KyTextureAsset::setLowTextureDetail(c.lowDetail);
        KyArray<uint8_t> data;
        data.push_back(c.flag);
        const KyArray<uint8_t> record = kytest::record2d(KyTextureParams{}, c.width, c.height, c.levels, 28);
        for (uint8_t b : record) data.push_back(b);
        KyTextureAsset asset;
        KyBinaryDataReader reader(data.begin(), data.size());
        ASSERT_TRUE(asset.load(reader)) << c.width;
        EXPECT_EQ(asset.getTexture()->getLevelCount(), c.expectedLevels) << c.width << " " << c.levels;
        EXPECT_EQ(asset.getReduceForMobile(), c.flag != 0);
    }
}

TEST_F(KyTextureAssetTest, SampleTextureBakesWithItsSettings) {
    KyTextureAsset asset;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Data/Textures/Test.tga"})", asset));
    ASSERT_NE(asset.getTexture(), nullptr);
    EXPECT_EQ(asset.getTexture()->getWidth(), 8);
    EXPECT_EQ(asset.getTexture()->getLevelCount(), 4) << "an absent MipFilter bakes a full chain";
    EXPECT_TRUE(asset.getReduceForMobile());

    KyTextureAsset flat;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Data/Textures/Test.tga", "MipFilter": "NONE", "Reduce for Mobile": false})",
                            flat));
    EXPECT_EQ(flat.getTexture()->getLevelCount(), 1);
    EXPECT_FALSE(flat.getReduceForMobile());

    KyTextureAsset missing;
    EXPECT_FALSE(bakeAndLoad(R"({"File": "Data/Textures/None.tga"})", missing));
    EXPECT_FALSE(bakeAndLoad(R"({"File": "../secret.tga"})", missing));
}

TEST(KyTextureBakeSettings, EnumTextsArePositionsElseTheDefault) {
    const KyTextureParams absent = KyTextureBakeSettings::readSampler(parse("{}"));
    EXPECT_EQ(absent.mipFilter, int32_t(KyGfxMipFilter::Linear));
    EXPECT_EQ(absent.magFilter, int32_t(KyGfxTextureFilter::Linear));
    const KyTextureParams set =
        KyTextureBakeSettings::readSampler(parse(R"({"MipFilter": "POINT", "AddressU": "CLAMP", "MagFilter": "x"})"));
    EXPECT_EQ(set.mipFilter, int32_t(KyGfxMipFilter::Point));
    EXPECT_EQ(set.addressU, int32_t(KyGfxTextureAddress::Clamp));
    EXPECT_EQ(set.magFilter, int32_t(KyGfxTextureFilter::Linear)) << "unknown text keeps the default";

    // A newly created asset's schema offers POINT, not the bake's LINEAR.
    KyJsonContainer schema;
    KyTextureBakeSettings::writeSchema(schema, false);
    const KyJsonContainer& props = schema["Properties"];
    EXPECT_EQ(props[props.size() - 1]["Name"].asString(), "MipFilter");
    EXPECT_EQ(props[props.size() - 1]["Default"].asString(), "POINT");
    EXPECT_EQ(schema["DefaultPath"].asString(), "Textures");
}

TEST_F(KyTextureAssetTest, CubeStripBakesSixFaces) {
    KyCubeTextureAsset asset;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Data/Textures/SkyCube.tga", "MipFilter": "NONE"})", asset));
    ASSERT_NE(asset.getTexture(), nullptr);
    EXPECT_EQ(asset.getTexture()->getEdgeLength(), 8);
    EXPECT_EQ(asset.getTexture()->getLevelCount(), 1);

    KyCubeTextureAsset notAStrip;
    EXPECT_FALSE(bakeAndLoad(R"({"File": "Data/Textures/Test.tga"})", notAStrip));
}

TEST_F(KyTextureAssetTest, SetTextureAndSubstituteShareTheObject) {
    KyTextureAsset a, b;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Data/Textures/Test.tga"})", a));
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Data/Textures/Test.tga", "MipFilter": "NONE"})", b));
    KyTexture* original = a.getTexture();
    a.setTexture(nullptr);
    a.setTexture(original);
    EXPECT_EQ(a.getTexture(), original);
    EXPECT_TRUE(a.substitute(&b));
    EXPECT_EQ(a.getTexture(), b.getTexture());
    EXPECT_EQ(b.getTexture()->refCount, 2);
    KyCubeTextureAsset cube;
    EXPECT_FALSE(a.substitute(&cube));
    EXPECT_TRUE(a.substitute(nullptr));
}

}  // namespace
