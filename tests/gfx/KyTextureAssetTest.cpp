// Texture and cube texture assets: settings, our converter's records and the
// low texture detail rule, on the recording device.
#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

// An uncompressed 24-bit TGA of one colour.
void writeFlatTga(const std::string& path, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      (unsigned char)width, 0, (unsigned char)height, 0, 24, 0};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int i = 0; i < width * height; ++i) out.write("\x10\x20\x30", 3);
}

void registerTextureType() {
    KyAssetFactory::instance()->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema,
                                             &KyTextureAsset::bake, KyTextureAsset::kVersion, true);
}

// A reload bakes the changed source into the texture object every holder
// already has; a source that no longer bakes leaves the texture as it was.
TEST(KyTextureAssetReload, KeepsTheTextureObjectAndTakesTheNewSource) {
    char pattern[] = "/tmp/kytexreloadXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    std::filesystem::create_directories(root + "Data/AssetLists");
    std::filesystem::create_directories(root + "Data/Textures");
    std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
    std::ofstream(root + "Data/AssetLists/Assets.json") << R"({"KyTextureAsset": "Data/AssetLists/Textures.json"})";
    std::ofstream(root + "Data/AssetLists/Textures.json")
        << R"({"Flat": {"File": "Data/Textures/Flat.tga", "MipFilter": "NONE"}})";
    writeFlatTga(root + "Data/Textures/Flat.tga", 8, 8);
    {
        KyScopedComponent<KyPosixFile> file;
        file.create();
        file->init(root, "");
        std::unique_ptr<KyNullGfx> gfx(KyNullGfx::create());
        ASSERT_TRUE(gfx->init(nullptr));
        KyScopedComponent<KyAssetFactory> factory;
        factory.create();
        ASSERT_TRUE(factory->init(&registerTextureType, "Full"));
        KyTextureAsset* asset = factory->createAsset<KyTextureAsset>("Flat");
        ASSERT_NE(asset, nullptr);
        KyTexture* texture = asset->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getWidth(), 8);

        writeFlatTga(root + "Data/Textures/Flat.tga", 16, 4);
        asset->reload();
        EXPECT_EQ(asset->getTexture(), texture);
        EXPECT_EQ(texture->getWidth(), 16);
        EXPECT_EQ(texture->getHeight(), 4);

        std::filesystem::remove(root + "Data/Textures/Flat.tga");
        asset->reload();
        EXPECT_EQ(asset->getTexture(), texture);
        EXPECT_EQ(texture->getWidth(), 16);
        factory->releaseAsset(asset);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
