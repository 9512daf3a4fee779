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
#include "KyTextureDataAsset.h"
#include "KyTextureRecordFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Gives a test file access below the source tree's data folder and a recording device. Both are
// rebuilt for each test, while the low detail setting is static and has to be put back by hand.
class KyTextureAssetTest : public testing::Test {
protected:
    void SetUp() override {
        m_file.create();
        // Paths in the test JSON are relative to this root, so "Data/Textures/Test.tga" is looked
        // up as data/Data/Textures/Test.tga in the source tree.
        m_file->init(std::string(KY_SOURCE_DIR) + "/data/", "");
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
    }
    // The setting belongs to the class and not to an asset, so a test that leaves it on would
    // change the level counts seen by the tests after it.
    void TearDown() override { KyTextureAsset::setLowTextureDetail(false); }

    // Bakes the JSON for the Steam platform and loads the result straight back. False means that
    // either step failed, so a test for a bad source can't tell which. The reader runs over
    // params.output, which lives until the function returns, so the load has to finish within this
    // call.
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
        // The asset's bytes are the flag first and then the texture record, so the flag goes in
        // before the record is copied behind it.
        data.push_back(c.flag);
        const KyArray<uint8_t> record = kytest::record2d(KyTextureParams{}, c.width, c.height, c.levels, 28);
        for (uint8_t b : record) data.push_back(b);
        KyTextureAsset asset;
        KyBinaryDataReader reader(data.begin(), data.size());
        ASSERT_TRUE(asset.load(reader)) << c.width;
        // A cut removes one level and no more: 16384 x 1 has 15 levels (2^14 down to 1) and keeps
        // 14. The 16 x 16 and 8 x 8 cases mark the border, where five levels are cut and four are
        // not.
        EXPECT_EQ(asset.getTexture()->getLevelCount(), c.expectedLevels) << c.width << " " << c.levels;
        // The getter reports the stored flag, whether or not the setting was on or a level was
        // dropped.
        EXPECT_EQ(asset.getReduceForMobile(), c.flag != 0);
    }
}

TEST_F(KyTextureAssetTest, SampleTextureBakesWithItsSettings) {
    KyTextureAsset asset;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Data/Textures/Test.tga"})", asset));
    ASSERT_NE(asset.getTexture(), nullptr);
    EXPECT_EQ(asset.getTexture()->getWidth(), 8);
    // The image is 8 wide, so the full chain is 8, 4, 2, 1.
    EXPECT_EQ(asset.getTexture()->getLevelCount(), 4) << "an absent MipFilter bakes a full chain";
    EXPECT_TRUE(asset.getReduceForMobile());

    KyTextureAsset flat;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Data/Textures/Test.tga", "MipFilter": "NONE", "Reduce for Mobile": false})",
                            flat));
    // With the filter NONE only the base level is baked.
    EXPECT_EQ(flat.getTexture()->getLevelCount(), 1);
    EXPECT_FALSE(flat.getReduceForMobile());

    // Both an absent file and a path that climbs out of the root have to end in a failed bake, not
    // in an asset without a texture.
    KyTextureAsset missing;
    EXPECT_FALSE(bakeAndLoad(R"({"File": "Data/Textures/None.tga"})", missing));
    EXPECT_FALSE(bakeAndLoad(R"({"File": "../secret.tga"})", missing));
}

// Reads sampler settings from JSON text. A missing key and a text that names no enum value both
// fall back to the default, which is linear for the two filters checked here.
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
    // The check takes the last property, so it also pins MipFilter to the end of the list; a
    // property added behind it would break this test.
    EXPECT_EQ(props[props.size() - 1]["Name"].asString(), "MipFilter");
    EXPECT_EQ(props[props.size() - 1]["Default"].asString(), "POINT");
    EXPECT_EQ(schema["DefaultPath"].asString(), "Textures");
}

TEST_F(KyTextureAssetTest, CubeStripBakesSixFaces) {
    KyCubeTextureAsset asset;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Data/Textures/SkyCube.tga", "MipFilter": "NONE"})", asset));
    ASSERT_NE(asset.getTexture(), nullptr);
    // The source is one image holding the six faces, and the edge length is that of a single face.
    EXPECT_EQ(asset.getTexture()->getEdgeLength(), 8);
    EXPECT_EQ(asset.getTexture()->getLevelCount(), 1);

    // The plain 8-pixel-wide texture does not have the proportions of a face strip, so the cube
    // bake has to refuse it.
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
    // After the substitution a and b each hold a reference to the one texture, hence 2.
    EXPECT_EQ(b.getTexture()->refCount, 2);
    KyCubeTextureAsset cube;
    // An asset of another type is refused, while null is accepted as a substitute.
    EXPECT_FALSE(a.substitute(&cube));
    EXPECT_TRUE(a.substitute(nullptr));
}

// An uncompressed TGA, bottom row first as the format stores it: blue,
// green, red bytes of 0x10, 0x20, 0x30 (and alpha 0xFF at 32 bits), except
// that the red byte of the bottom row is 0x80. 8 bits: grey 0x40.
void writeFlatTga(const std::string& path, int width, int height, int bits = 24) {
    std::ofstream out(path, std::ios::binary);
    // In the TGA header byte 2 is the image type, 2 for true colour and 3 for grey. Width and
    // height are given by their low bytes alone, so both must stay below 256. The closing 0 sets
    // the origin at the bottom left, which makes y == 0 the bottom row.
    const unsigned char header[18] = {0, 0, (unsigned char)(bits == 8 ? 3 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      (unsigned char)width, 0, (unsigned char)height, 0, (unsigned char)bits, 0};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                out.put('\x40');
                continue;
            }
            // The length is passed explicitly, so exactly three bytes go out per pixel; the alpha
            // byte follows only at 32 bits.
            out.write(y == 0 ? "\x10\x20\x80" : "\x10\x20\x30", 3);
            if (bits == 32) out.put('\xff');
        }
}

// Passed to the factory's init as a callback, so that the type name used in the asset lists below
// leads to the create, schema and bake functions.
void registerTextureType() {
    KyAssetFactory::instance()->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema,
                                             &KyTextureAsset::bake, KyTextureAsset::kVersion, true);
}

// A reload bakes the changed source into the texture object every holder
// already has; a source that no longer bakes leaves the texture as it was.
TEST(KyTextureAssetReload, KeepsTheTextureObjectAndTakesTheNewSource) {
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/kytexreloadXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    std::filesystem::create_directories(root + "Data/AssetLists");
    std::filesystem::create_directories(root + "Data/Textures");
    // The three files form a chain: GameInfo.json names the asset list, that list names one file
    // per type, and the type's file holds the asset "Flat" with its settings.
    std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
    std::ofstream(root + "Data/AssetLists/Assets.json") << R"({"KyTextureAsset": "Data/AssetLists/Textures.json"})";
    std::ofstream(root + "Data/AssetLists/Textures.json")
        << R"({"Flat": {"File": "Data/Textures/Flat.tga", "MipFilter": "NONE"}})";
    writeFlatTga(root + "Data/Textures/Flat.tga", 8, 8);
    {
        // The inner block makes the factory, the device and the file access go away, in that
        // order, before the directory is deleted.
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

        // The new image differs in both width and height, so the checks can tell a real reload
        // from one that did nothing.
        writeFlatTga(root + "Data/Textures/Flat.tga", 16, 4);
        asset->reload();
        // The pointer must not change, because holders keep the texture itself and do not ask the
        // asset again.
        EXPECT_EQ(asset->getTexture(), texture);
        EXPECT_EQ(texture->getWidth(), 16);
        EXPECT_EQ(texture->getHeight(), 4);

        // With the source gone the bake can't succeed, and the texture has to keep the 16-wide
        // content of the last good reload.
        std::filesystem::remove(root + "Data/Textures/Flat.tga");
        asset->reload();
        EXPECT_EQ(asset->getTexture(), texture);
        EXPECT_EQ(texture->getWidth(), 16);
        // The asset goes back while the factory still exists; the end of the block destroys the
        // factory.
        factory->releaseAsset(asset);
    }
    std::filesystem::remove_all(root);
}

// The CPU copy of a texture: channels by bit depth, rows top first on the
// desktop, bottom first elsewhere, mips on request, the low detail dropping
// level 0 of a chain, failures for sources that do not load.
TEST(KyTextureDataAssetTest, BakesChannelsRowsAndLevelsByTarget) {
    char pattern[] = "/tmp/kytexdataXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    writeFlatTga(root + "Rgb.tga", 4, 2, 24);
    writeFlatTga(root + "Rgba.tga", 4, 2, 32);
    writeFlatTga(root + "Grey.tga", 4, 2, 8);
    std::ofstream(root + "Broken.tga") << "not an image";
    KyScopedComponent<KyPosixFile> file;
    file.create();
    file->init(root, "");
    // Unlike the fixture's helper this one takes the platform, since the row order of the baked
    // data depends on it.
    auto bakeAndLoad = [](const char* data, const char* platform, KyTextureDataAsset& asset) {
        KyAssetBakeParams params(platform, "", "");
        if (!KyTextureDataAsset::bake(parse(data), params)) return false;
        KyBinaryDataReader reader(params.output.begin(), params.output.size());
        return asset.load(reader);
    };
    struct Case {
        const char* file;
        const char* platform;
        int32_t format;
        uint8_t firstRowRed;  // red of row 0, pixel 0
    } cases[] = {
        {"Rgb.tga", "Steam", KyTextureData::FORMAT_RGB, 0x30},
        {"Rgb.tga", "Android", KyTextureData::FORMAT_RGB, 0x80},
        {"Rgba.tga", "Win32", KyTextureData::FORMAT_RGBA, 0x30},
        {"Grey.tga", "Steam", KyTextureData::FORMAT_R, 0x40},
    };
    for (const Case& c : cases) {
        KyTextureDataAsset asset;
        const std::string data = std::string(R"({"File": ")") + c.file + "\"}";
        ASSERT_TRUE(bakeAndLoad(data.c_str(), c.platform, asset)) << c.file;
        const KyTextureData& t = asset.getTextureData();
        EXPECT_EQ(t.getFormat(), c.format) << c.file;
        EXPECT_EQ(t.getWidth(), 4);
        EXPECT_EQ(t.getLevelCount(), 3) << "4 x 2 down to 1 x 1";
        // The file's bottom row has red 0x80 and the other row 0x30. Row 0 is therefore 0x30 where
        // the top row comes first (Steam, Win32) and 0x80 where the bottom row does (Android). The
        // grey image is uniform, so it shows the format but not the order.
        EXPECT_EQ(t.getLevelData(0)[0], c.firstRowRed) << c.file << " on " << c.platform;
    }

    KyTextureDataAsset flat;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Rgb.tga", "Create Mip Maps": false})", "Steam", flat));
    EXPECT_EQ(flat.getTextureData().getLevelCount(), 1);

    // The setting has to be on while the assets load. It is switched off again by hand, because
    // this test has no fixture to reset it.
    KyTextureAsset::setLowTextureDetail(true);
    KyTextureDataAsset reduced, kept, single;
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Rgb.tga"})", "Steam", reduced));
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Rgb.tga", "Reduce for Mobile": false})", "Steam", kept));
    ASSERT_TRUE(bakeAndLoad(R"({"File": "Rgb.tga", "Create Mip Maps": false})", "Steam", single));
    KyTextureAsset::setLowTextureDetail(false);
    // The chain 4 x 2, 2 x 1, 1 x 1 loses its first level and starts at 2 x 1. A chain of three is
    // cut here, whereas KyTextureAsset keeps even one of four levels whole.
    EXPECT_EQ(reduced.getTextureData().getLevelCount(), 2);
    EXPECT_EQ(reduced.getTextureData().getWidth(), 2);
    EXPECT_EQ(kept.getTextureData().getWidth(), 4);
    EXPECT_EQ(single.getTextureData().getWidth(), 4) << "a single level is never dropped";

    KyTextureDataAsset failed;
    // The sources are a file that does not exist, a file that is no image, and a path that climbs
    // out of the root.
    for (const char* data : {R"({"File": "None.tga"})", R"({"File": "Broken.tga"})", R"({"File": "../Rgb.tga"})"})
        EXPECT_FALSE(bakeAndLoad(data, "Steam", failed)) << data;
    std::filesystem::remove_all(root);
}

}  // namespace
