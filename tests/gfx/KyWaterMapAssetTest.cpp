// Water-map and light-map assets: mask levels from the alpha channel, the
// baked layout read back by load, and isWater's bounds, on the recording
// device.
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyBinaryDataWriter.h"
#include "KyLightMapAsset.h"
#include "KyNullGfx.h"
#include "KyTextureRecordFixture.h"
#include "KyTgaImage.h"
#include "KyWaterMapAsset.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <memory>
#include <vector>

namespace {

// An uncompressed true-colour TGA, bottom row first; pixel(x, y) gives
// (r, g, b, a).
std::vector<uint8_t> makeWaterMapTga(int w, int h, int bits, const std::function<uint32_t(int, int)>& pixel) {
    // The 18-byte TGA header starts as zeros, so just the fields that matter are set below.
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    // Sizes are stored low byte first: a width of 256 becomes the bytes 0 and 1.
    out[12] = uint8_t(w), out[13] = uint8_t(w >> 8), out[14] = uint8_t(h), out[15] = uint8_t(h >> 8);
    out[16] = uint8_t(bits);
    // The low four bits give the number of alpha bits. The origin bits stay clear, which means the
    // first row stored is the bottom one.
    out[17] = bits == 32 ? 8 : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixel(x, y);
            // The callback packs red in the top byte and alpha in the lowest, while TGA stores
            // blue first, so the bytes are picked out one by one.
            out.push_back(uint8_t(p >> 8));   // blue
            out.push_back(uint8_t(p >> 16));  // green
            out.push_back(uint8_t(p >> 24));  // red
            if (bits == 32) out.push_back(uint8_t(p));
        }
    return out;
}

// Gives each test its own null device for the textures that the assets create. Assets are locals
// of the test bodies, so they are destroyed before the device member.
class KyWaterMapAssetTest : public testing::Test {
protected:
    void SetUp() override {
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
    }

    // Loads a texture record followed by the mask data of the image.
    bool loadImage(const std::vector<uint8_t>& tga, KyWaterMapAsset& asset) {
        KyTgaImage image;
        EXPECT_EQ(image.load(tga.data(), int64_t(tga.size())), KyTgaImage::kLoaded);
        // The record is 4 x 4 whatever the size of the image, so a size the asset reports from the
        // image must come from the mask data.
        KyArray<uint8_t> data = kytest::record2d(KyTextureParams{}, 4, 4, 1, 28);
        KyBinaryDataWriter writer(&data);
        if (!KyWaterMapAsset::writeMaskData(image, writer)) return false;
        // The reader is made once writing has finished, since appending can move the array's
        // storage.
        KyBinaryDataReader reader(data.begin(), data.size());
        return asset.load(reader);
    }

    std::unique_ptr<KyNullGfx> m_gfx;
};

TEST_F(KyWaterMapAssetTest, AlphaImageStoresLevelsSmallestFirst) {
    // One wet pixel near the top right corner of a 256 × 256 map.
    const auto tga = makeWaterMapTga(256, 256, 32, [](int x, int y) {
        // Alpha 128 counts as wet and 127 as dry, so this pins the threshold. Red holds x for the
        // value check at the end.
        return (uint32_t(x) << 24) | (x == 201 && y == 150 ? 128u : 127u);
    });
    KyWaterMapAsset asset;
    ASSERT_TRUE(loadImage(tga, asset));
    // Levels run from 1 x 1 to 128 x 128; the full 256 x 256 size is not stored as a level.
    ASSERT_EQ(asset.getLevelCount(), 8);
    for (int d = 0; d < 8; ++d) {
        const KyWaterMapAsset::Level& level = asset.getLevel(d);
        EXPECT_EQ(level.width, 1u << d);
        EXPECT_EQ(level.height, 1u << d);
        int wet = 0;
        // A cell is wet as soon as one pixel under it is, so the single wet pixel must show up as
        // exactly one cell of 255 in each level.
        for (uint8_t b : level.bytes) wet += b == 255;
        EXPECT_EQ(wet, 1) << d;
        // Converts pixel to cell coordinates: at level 7 the shift is 1 and the pixel lands in
        // cell (100, 75), at level 0 the shift is 8 and it lands in (0, 0).
        const int shift = 8 - d;
        EXPECT_TRUE(asset.isWater(d, 201 >> shift, 150 >> shift)) << d;
    }
    EXPECT_FALSE(asset.isWater(7, 0, 0));
    EXPECT_EQ(asset.getWidth(), 256u);
    EXPECT_EQ(asset.getValues()[5 + 256 * 9], 5);  // red channel, stored order
}

TEST_F(KyWaterMapAssetTest, ThinAndOpaqueImagesStoreNoLevels) {
    struct Case {
        // The first two images are one pixel thin in a direction and cannot be halved both ways;
        // the third has no alpha channel. Their values are still stored in full, and without
        // levels every query answers water.
        int w, h, bits;
    } cases[] = {{4, 1, 32}, {1, 4, 32}, {8, 8, 24}};
    for (const Case& c : cases) {
        KyWaterMapAsset asset;
        ASSERT_TRUE(loadImage(makeWaterMapTga(c.w, c.h, c.bits, [](int, int) { return 0xff0000ffu; }), asset));
        EXPECT_EQ(asset.getLevelCount(), 0) << c.w << "x" << c.h;
        EXPECT_EQ(asset.getValues().size(), c.w * c.h);
        EXPECT_TRUE(asset.isWater(0, 0, 0));
    }
}

TEST_F(KyWaterMapAssetTest, IsWaterOutsideTheBytesIsWater) {
    // 4 × 4 alpha image: only the bottom-left 2 × 2 block dry.
    const auto tga = makeWaterMapTga(4, 4, 32, [](int x, int y) { return x < 2 && y < 2 ? 0u : 255u; });
    KyWaterMapAsset asset;
    ASSERT_TRUE(loadImage(tga, asset));
    // The levels are 1 x 1 and 2 x 2. In the larger one, cell (0, 0) covers the dry block and the
    // other three are wet.
    ASSERT_EQ(asset.getLevelCount(), 2);
    EXPECT_FALSE(asset.isWater(1, 0, 0));
    EXPECT_TRUE(asset.isWater(1, 1, 0));
    EXPECT_FALSE(asset.isWater(1, 2, 0) != asset.isWater(1, 0, 1));  // x past the width reads the next row
    // These are levels outside 0 to 1, negative coordinates, and positions past the four bytes:
    // (0, 2) gives index 0 + 2 * 2 = 4, the first one beyond the end.
    for (auto [level, x, y] : {std::tuple{2, 0, 0}, {-1, 0, 0}, {1, -1, 0}, {1, 0, -1}, {1, 0, 2}, {1, 99999, 99999}})
        EXPECT_TRUE(asset.isWater(level, x, y)) << level << " " << x << " " << y;
    asset.unload();
    EXPECT_EQ(asset.getLevelCount(), 0);
    EXPECT_EQ(asset.getTexture(), nullptr);
    EXPECT_TRUE(asset.isWater(0, 0, 0));
}

TEST_F(KyWaterMapAssetTest, TruncatedDataFailsTheLoad) {
    const auto tga = makeWaterMapTga(4, 4, 32, [](int, int) { return 255u; });
    KyTgaImage image;
    ASSERT_EQ(image.load(tga.data(), int64_t(tga.size())), KyTgaImage::kLoaded);
    KyArray<uint8_t> data = kytest::record2d(KyTextureParams{}, 4, 4, 1, 28);
    const int32_t recordSize = data.size();
    KyBinaryDataWriter writer(&data);
    ASSERT_TRUE(KyWaterMapAsset::writeMaskData(image, writer));
    // The cuts fall one byte before the texture record ends, 4 and 23 bytes into the mask data,
    // and one byte before the very end. A load must fail at each of them.
    for (int32_t cut : {recordSize - 1, recordSize + 4, recordSize + 8 + 15, data.size() - 1}) {
        KyWaterMapAsset asset;
        KyBinaryDataReader reader(data.begin(), cut);
        EXPECT_FALSE(asset.load(reader)) << cut;
    }
    KyLightMapAsset light;
    // A light map needs the texture record alone, so the same bytes without the mask data load in
    // full.
    KyBinaryDataReader whole(data.begin(), recordSize);
    EXPECT_TRUE(light.load(whole));
    EXPECT_NE(light.getTexture(), nullptr);
    light.unload();
    EXPECT_EQ(light.getTexture(), nullptr);
}

TEST_F(KyWaterMapAssetTest, SampleLevelMapBakesAndLoads) {
    KyScopedComponent<KyPosixFile> file;
    // Bake reads the image through the file component, so it has to exist and have its root set
    // first.
    file.create();
    file->init(std::string(KY_SOURCE_DIR) + "/data/", "");
    KyJsonContainer data;
    KyJsonReader r;
    ASSERT_TRUE(r.loadFromString(data, R"({"File": "Data/WaterMaps/SampleLevel.tga"})"));
    KyAssetBakeParams params("Steam", "", "");
    ASSERT_TRUE(KyWaterMapAsset::bake(data, params));
    KyWaterMapAsset asset;
    KyBinaryDataReader reader(params.output.begin(), params.output.size());
    ASSERT_TRUE(asset.load(reader));
    // Nothing left over shows that load consumes exactly what bake wrote.
    EXPECT_EQ(reader.remaining(), 0);
    EXPECT_NE(asset.getTexture(), nullptr);
    EXPECT_EQ(asset.getWidth(), 64u);
    ASSERT_EQ(asset.getLevelCount(), 6);
    EXPECT_TRUE(asset.isWater(5, 0, 0));
    // Level 5 is 32 cells wide for a 64-pixel map, so cell (16, 16) covers pixels 32 and 33 in
    // each direction.
    EXPECT_FALSE(asset.isWater(5, 16, 16));  // the island
}

}  // namespace
