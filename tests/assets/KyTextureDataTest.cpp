/*
 * Checks how texture records are laid out, filled, converted and stored. Tests create a record
 * from RGBA bytes with four bytes per pixel, then look at its level sizes and data; the storage
 * tests write it to a byte array and read it back, sometimes leaving out the first levels or
 * damaging the bytes first. The levels lie one after another in a single buffer, largest first,
 * and the total size is the sum of the level sizes. The helpers build a plain-coloured source
 * image, list the level sizes and serialise a record.
 */
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyTextureData.h"
#include "KyTgaImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TD = KyTextureData;

std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // The width is widened to size_t first so that the whole product is computed in that type
    // rather than in int.
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = a;
    }
    return p;
}

std::vector<int> levelSizes(const TD& d) {
    std::vector<int> sizes;
    for (int i = 0; i < d.getLevelCount(); ++i) sizes.push_back(d.getLevelSize(i));
    return sizes;
}

KyArray<uint8_t> serialise(const TD& d) {
    KyArray<uint8_t> out;
    KyBinaryDataWriter w(&out);
    d.write(w);
    return out;
}

// A record that was never filled and one that was cleared must look alike, with a block size of 4
// rather than 0.
TEST(TextureData, EmptyRecordAndClearKeepTheBlockSize) {
    TD d;
    EXPECT_EQ(d.getFormat(), 0);
    EXPECT_EQ(d.getLevelCount(), 0);
    EXPECT_EQ(d.getBlockWidth(), 4);
    EXPECT_EQ(d.getBlockHeight(), 4);
    EXPECT_EQ(d.getTotalSize(), 0);
    EXPECT_EQ(d.getLevelData(0), nullptr);
    auto px = solid(4, 4, 1, 2, 3, 4);
    ASSERT_TRUE(d.create(px.data(), 4, 4, TD::FORMAT_RGBA, true, {}));
    d.clear();
    EXPECT_EQ(d.getWidth(), 0);
    EXPECT_EQ(d.getLevelCount(), 0);
    EXPECT_EQ(d.getBlockWidth(), 4);
    EXPECT_TRUE(d.getData().empty());
}

// sizes holds the expected bytes of the levels in order, so its length is the expected level
// count; rowSize0 is the bytes in one row of level 0, which for block formats is a row of blocks.
struct SizeCase {
    int format, width, height;
    bool mips;
    std::vector<int> sizes;
    int rowSize0;
};

// Block formats round up to whole 4 x 4 blocks: DXT1 at 6 x 6 takes 2 x 2 blocks of 8 bytes, 32 in
// all, then one block for 3 x 3 and one for 1 x 1. PVRTC at 16 x 16 takes 128 bytes and no smaller
// level goes below 32. The chain runs until both sides are 1, so 256 x 64 has nine levels.
TEST(TextureData, LevelSizesPerFormat) {
    const SizeCase cases[] = {
        {TD::FORMAT_RGBA, 1, 1, true, {4}, 4},
        {TD::FORMAT_RGB, 5, 3, true, {45, 6, 3}, 15},
        {TD::FORMAT_DXT1, 6, 6, true, {32, 8, 8}, 16},
        {TD::FORMAT_DXT5, 6, 6, true, {64, 16, 16}, 32},
        {TD::FORMAT_ASTC, 5, 4, false, {32}, 32},
        {TD::FORMAT_PVRTC_RGB, 16, 16, true, {128, 32, 32, 32, 32}, 32},
        {TD::FORMAT_R, 256, 64, true, {16384, 4096, 1024, 256, 64, 16, 4, 2, 1}, 256},
        {TD::FORMAT_RGB565, 3, 2, false, {12}, 6},
        {TD::FORMAT_ARGB, 2, 2, false, {16}, 8},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.width << "x" << c.height);
        auto px = solid(c.width, c.height, 9, 9, 9, 9);
        TD d;
        bool pvrtc = c.format == TD::FORMAT_PVRTC_RGB;
        // PVRTC cannot be encoded here and create answers false, yet the sizes and the buffer are
        // still set up, so the checks below apply to it too.
        EXPECT_EQ(d.create(px.data(), c.width, c.height, c.format, c.mips, {}), !pvrtc);
        EXPECT_EQ(levelSizes(d), c.sizes);
        EXPECT_EQ(d.getLevelRowSize(0), c.rowSize0);
        int total = 0;
        for (int s : c.sizes) total += s;
        EXPECT_EQ(d.getTotalSize(), total);
        EXPECT_EQ(d.getData().size(), total);
        if (d.getLevelCount() > 1) {
            // Level 1 starts directly behind level 0, with no padding between them.
            EXPECT_EQ(d.getLevelData(1), d.getLevelData(0) + c.sizes[0]);
        }
    }
}

// A known format that cannot be encoded fails but keeps its size and four levels (8, 4, 2, 1). An
// unknown code succeeds with levels of zero bytes, so success does not mean there is data. A zero
// width is refused.
TEST(TextureData, PvrtcFailsWithTheHeaderSetAndUnknownCodesAreEmpty) {
    auto px = solid(8, 4, 1, 1, 1, 1);
    TD d;
    EXPECT_FALSE(d.create(px.data(), 8, 4, TD::FORMAT_PVRTC_RGBA, true, {}));
    EXPECT_EQ(d.getWidth(), 8);
    EXPECT_EQ(d.getLevelCount(), 4);
    TD u;
    EXPECT_TRUE(u.create(px.data(), 8, 4, 99, true, {}));
    EXPECT_EQ(u.getLevelCount(), 4);
    EXPECT_EQ(u.getTotalSize(), 0);
    EXPECT_TRUE(u.getData().empty());
    EXPECT_FALSE(u.create(px.data(), 0, 4, TD::FORMAT_RGBA, true, {}));
}

TEST(TextureData, MipLevelsRoundTheFloatAverage) {
    // One black and three white pixels: 0.75 × 255 = 191.25 → 191.
    const uint8_t px[16] = {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    TD d;
    ASSERT_TRUE(d.create(px, 2, 2, TD::FORMAT_RGBA, true, {}));
    ASSERT_EQ(d.getLevelCount(), 2);
    const uint8_t* l1 = d.getLevelData(1);
    // Alpha goes through the same plain average as the colours, so all four channels give 191.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(l1[k], 191);
}

TEST(TextureData, MipChainAveragesFromFloatsNotRoundedBytes) {
    // Red 0, 1, 0, 0: level 1 is (0.5, 0) / 255 → bytes (1, 0); level 2 from
    // the floats is 0.25 / 255 → 0, while averaging the rounded bytes would give 1.
    const uint8_t px[16] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    TD d;
    ASSERT_TRUE(d.create(px, 4, 1, TD::FORMAT_R, true, {}));
    ASSERT_EQ(levelSizes(d), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(d.getLevelData(1)[0], 1);
    EXPECT_EQ(d.getLevelData(1)[1], 0);
    EXPECT_EQ(d.getLevelData(2)[0], 0);
}

// Level 1 holds (10 + 30) / 2 = 20 and (50 + 70) / 2 = 60, and level 2 their average, 40. The
// dropped column has the value 250, so it would show up at once if it were averaged in.
TEST(TextureData, OddSizesDropTheLastColumnAndRepeatSingleRows) {
    // 5 × 1: level 1 takes columns (0,1) and (2,3); column 4 is dropped.
    const uint8_t px[20] = {10, 0, 0, 0, 30, 0, 0, 0, 50, 0, 0, 0, 70, 0, 0, 0, 250, 0, 0, 0};
    TD d;
    ASSERT_TRUE(d.create(px, 5, 1, TD::FORMAT_R, true, {}));
    ASSERT_EQ(levelSizes(d), (std::vector<int>{5, 2, 1}));
    EXPECT_EQ(d.getLevelData(1)[0], 20);
    EXPECT_EQ(d.getLevelData(1)[1], 60);
    EXPECT_EQ(d.getLevelData(2)[0], 40);
}

TEST(TextureData, PixelConversions) {
    // Red and blue are full, green and alpha are zero, so a swapped or misplaced channel changes
    // the expected bytes. The signed formats subtract 128: 0 becomes -128, stored as 128, and 255
    // becomes 127.
    const uint8_t px[4] = {255, 0, 255, 0};
    struct Case {
        int format;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {TD::FORMAT_RGBA, {255, 0, 255, 0}},
        {TD::FORMAT_ARGB, {0, 255, 0, 255}},
        {TD::FORMAT_RGB, {255, 0, 255}},
        {TD::FORMAT_RG, {255, 0}},
        {TD::FORMAT_R, {255}},
        // 0xF81F: five red bits, five blue bits, no green; low byte first.
        {TD::FORMAT_RGB565, {0x1f, 0xf8}},
        // 0xF83E: red and blue set, green and alpha clear.
        {TD::FORMAT_RGBA5551, {0x3e, 0xf8}},
        {TD::FORMAT_RGBA4444, {0xf0, 0xf0}},
        {TD::FORMAT_GR_SIGNED, {128, 127}},
        {TD::FORMAT_RG_SIGNED, {127, 128}},
        {TD::FORMAT_DXT1, std::vector<uint8_t>(8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TD d;
        ASSERT_TRUE(d.create(px, 1, 1, c.format, false, {}));
        const KyArray<uint8_t>& data = d.getData();
        EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), c.bytes);
    }
    // The first pixel leaves the green bits clear, so a second one checks the six bits in the
    // middle of the 565 word.
    const uint8_t green[4] = {0, 255, 0, 255};
    TD d;
    ASSERT_TRUE(d.create(green, 1, 1, TD::FORMAT_RGB565, false, {}));
    EXPECT_EQ(d.getData()[0], 0xe0);  // 0x07E0
    EXPECT_EQ(d.getData()[1], 0x07);
}

TEST(TextureData, SerialisesAndSkipsLevels) {
    std::vector<uint8_t> px(64 * 64 * 4);
    // The varying pattern makes the levels differ, so a copy from a wrong offset would not compare
    // equal.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
    TD d;
    ASSERT_TRUE(d.create(px.data(), 64, 64, TD::FORMAT_RGBA, true, {}));
    ASSERT_EQ(d.getLevelCount(), 7);
    KyArray<uint8_t> bytes = serialise(d);
    // The header takes 28 bytes of 32-bit fields; the last, at offset 24, is the length of the
    // data, low byte first.
    ASSERT_EQ(bytes.size(), 28 + d.getTotalSize());
    EXPECT_EQ(bytes[24], uint8_t(d.getTotalSize() & 0xff));

    TD same;
    KyBinaryDataReader r0(bytes.data(), bytes.size());
    ASSERT_TRUE(same.read(r0, 0));
    EXPECT_EQ(r0.remaining(), 0);
    EXPECT_EQ(same.getWidth(), 64);
    EXPECT_EQ(same.getLevelCount(), 7);
    EXPECT_EQ(memcmp(same.getData().data(), d.getData().data(), size_t(d.getTotalSize())), 0);

    TD skipped;
    KyBinaryDataReader r1(bytes.data(), bytes.size());
    // Skipping two levels turns 64 x 64 into 16 x 16 and seven levels into five. The reader must
    // still end behind the whole record, or whatever follows it in a stream would be misread.
    ASSERT_TRUE(skipped.read(r1, 2));
    EXPECT_EQ(r1.remaining(), 0);
    EXPECT_EQ(skipped.getWidth(), 16);
    EXPECT_EQ(skipped.getHeight(), 16);
    EXPECT_EQ(skipped.getLevelCount(), 5);
    ASSERT_EQ(skipped.getTotalSize(), skipped.getData().size());
    EXPECT_EQ(memcmp(skipped.getLevelData(0), d.getLevelData(2), size_t(d.getLevelSize(2))), 0);

    // A skip that would leave no level at all is ignored and the full record is read.
    for (int skip : {7, 9}) {
        TD all;
        KyBinaryDataReader r(bytes.data(), bytes.size());
        ASSERT_TRUE(all.read(r, skip));
        EXPECT_EQ(all.getLevelCount(), 7);
        EXPECT_EQ(all.getWidth(), 64);
    }
}

// Skipping one level of 64 x 1 shifts the stored height from 1 to 0. The level height is clamped
// to 1 when asked for, so the sizes still match the data; code that needs a usable height should
// ask for that of level 0.
TEST(TextureData, SkipShiftsANarrowSideBelowOneAndTheLevelRulesClamp) {
    std::vector<uint8_t> px(64 * 4, 100);
    TD d;
    ASSERT_TRUE(d.create(px.data(), 64, 1, TD::FORMAT_RGBA, true, {}));
    KyArray<uint8_t> bytes = serialise(d);
    TD s;
    KyBinaryDataReader r(bytes.data(), bytes.size());
    ASSERT_TRUE(s.read(r, 1));
    EXPECT_EQ(s.getHeight(), 0);
    EXPECT_EQ(s.getLevelHeight(0), 1);
    EXPECT_EQ(s.getTotalSize(), s.getData().size());
}

TEST(TextureData, DamagedRecordsFailCleanly) {
    std::vector<uint8_t> px(8 * 8 * 4, 1);
    TD d;
    ASSERT_TRUE(d.create(px.data(), 8, 8, TD::FORMAT_RGBA, true, {}));
    KyArray<uint8_t> good = serialise(d);
    // Copies the intact record and overwrites one 32-bit field, low byte first, at a byte offset
    // into the header, so each bad record differs from it in one place.
    auto patched = [&](int at, uint32_t value) {
        std::vector<uint8_t> b(good.begin(), good.end());
        for (int i = 0; i < 4; ++i) b[size_t(at + i)] = uint8_t(value >> (8 * i));
        return b;
    };
    std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(good.begin(), good.begin() + 20),   // short header
        std::vector<uint8_t>(good.begin(), good.end() - 1),      // short data
        patched(4, 9),                                           // width no longer matches the length
        patched(4, 0x7fffffff),                                  // absurd width
        patched(12, 0),                                          // zero block width
        patched(20, 1000),                                       // absurd level count
        patched(24, 0xffffffff),                                 // length beyond the stream
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        TD t;
        KyBinaryDataReader r(bad[i].data(), int32_t(bad[i].size()));
        // Reading with a skip of 1 sends the bad counts and sizes through the skipping path as
        // well. A failed read must leave no levels and no data behind.
        EXPECT_FALSE(t.read(r, 1));
        EXPECT_EQ(t.getLevelCount(), 0);
        EXPECT_TRUE(t.getData().empty());
    }
}

TEST(TextureData, CreateFromImageUsesTheImageConversion) {
    // 1 × 1 grey TGA (type 3) with value 77.
    uint8_t tga[19] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 77};
    KyTgaImage image;
    ASSERT_EQ(image.load(tga, sizeof(tga)), KyTgaImage::kLoaded);
    TD d;
    // The grey value is spread over red, green and blue with full alpha. A 1 x 1 image has one
    // level even with mips on, hence exactly four bytes.
    ASSERT_TRUE(d.createFromImage(image, TD::FORMAT_RGBA, true, {}));
    EXPECT_EQ(std::vector<uint8_t>(d.getData().begin(), d.getData().end()), (std::vector<uint8_t>{77, 77, 77, 255}));

    // 16-bit pixels are refused and leave the record as it was.
    uint8_t tga16[20] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 16, 0, 1, 2};
    // The image itself loads, so the refusal comes from createFromImage, and d still holds the
    // RGBA record made above.
    ASSERT_EQ(image.load(tga16, sizeof(tga16)), KyTgaImage::kLoaded);
    EXPECT_FALSE(d.createFromImage(image, TD::FORMAT_RGB, false, {}));
    EXPECT_EQ(d.getFormat(), TD::FORMAT_RGBA);
}

}  // namespace
