// Textures and render targets of the recording device: creation, the baked
// record rules (skip, checks against the data), reload and reference counts.
#include "KyBinaryDataReader.h"
#include "KyCubeTexture.h"
#include "KyDepthRenderTarget.h"
#include "KyFxRenderTarget.h"
#include "KyNullCubeTexture.h"
#include "KyNullGfx.h"
#include "KyNullTexture.h"
#include "KyRenderTarget.h"
#include "KyShadowRenderTarget.h"
#include "KyTextureRecordFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that the recording device makes textures with the right levels and pixel sizes, refuses
// baked records that contradict their data, and binds render targets at their own size. The tests
// build a record in memory, read it through a binary reader and inspect the resulting object.
// Creation and loading hand the caller one reference, which each test gives back with removeRef
// before the device goes. This helper sets the mip filter, which decides between a single level
// and a full chain.
KyTextureParams params(KyGfxMipFilter mip) {
    KyTextureParams p;
    p.mipFilter = int32_t(mip);
    return p;
}

// Gives each test an initialised device and leaves out the scene, since nothing is drawn here.
class NullTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(gfx->init(nullptr));
    }

    // The reader lives just for this call, so the texture must keep its own copy of the levels.
    // The caller owns the returned reference, and a refused record gives null.
    KyTexture* load(const KyArray<uint8_t>& bytes, int skip) {
        KyBinaryDataReader reader(bytes.data(), bytes.size());
        return gfx->loadTexture(reader, skip);
    }

    std::unique_ptr<KyNullGfx> gfx;
};

// A full chain halves the larger side down to 1: 512 takes ten levels, 256 takes nine and 1 × 1
// takes one. Without a mip filter there is one level whatever the size.
TEST_F(NullTextureTest, CreatedTexturesHaveOneLevelOrAFullChain) {
    struct Case {
        int w, h;
        KyGfxMipFilter mip;
        int levels;
    } cases[] = {
        {512, 128, KyGfxMipFilter::None, 1},
        {512, 128, KyGfxMipFilter::Linear, 10},
        {256, 256, KyGfxMipFilter::Point, 9},
        {1, 1, KyGfxMipFilter::Linear, 1},
    };
    for (const Case& c : cases) {
        KyTexture* t = gfx->createTexture(c.w, c.h, 0, KyGfxFormat::Rgba8, params(c.mip));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getLevelCount(), c.levels) << c.w << "x" << c.h;
        EXPECT_EQ(t->getWidth(), c.w);
        t->removeRef();
    }
}

// A texture can be created in a format the device cannot fill; setData then refuses the bytes and
// the level stays empty.
TEST_F(NullTextureTest, SetDataUsesTheDeviceFormatsPixelSize) {
    struct Case {
        KyGfxFormat format;
        int pixelBytes;  // 0: refused
    } cases[] = {
        {KyGfxFormat::Rgba8, 4}, {KyGfxFormat::Rg8Snorm, 2}, {KyGfxFormat::R8B, 1},
        {KyGfxFormat::Rgba16Snorm, 8}, {KyGfxFormat::R16F, 0}, {KyGfxFormat::None, 0},
    };
    // Large enough for level 0 at the widest pixel, 4 × 2 × 8 = 64 bytes, so the accepted calls
    // also show that surplus bytes do no harm.
    const std::vector<uint8_t> pixels(4 * 2 * 8, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        auto* t = static_cast<KyNullTexture*>(gfx->createTexture(4, 2, 0, c.format, params(KyGfxMipFilter::Linear)));
        ASSERT_NE(t, nullptr);  // even without a device format
        EXPECT_EQ(t->setData(1, pixels.data(), uint32_t(pixels.size())), c.pixelBytes != 0);
        // Level 1 of a 4 × 2 texture is 2 × 1 pixels, and the chain ends with level 2, which puts
        // level 3 below outside it.
        EXPECT_EQ(t->getLevel(1).size(), size_t(2 * 1 * c.pixelBytes));
        // Too few bytes for the level, or a level outside the chain.
        EXPECT_FALSE(t->setData(0, pixels.data(), uint32_t(4 * 2 * c.pixelBytes) - 1));
        EXPECT_FALSE(t->setData(3, pixels.data(), uint32_t(pixels.size())));
        t->removeRef();
    }
}

// Skipping one level turns a five-level 64 × 64 record into a four-level 32 × 32 texture. A record
// with four levels ignores the request and keeps its full size.
TEST_F(NullTextureTest, SkipDropsTheLargestLevelOnlyFromFiveLevels) {
    const KyTextureParams p = params(KyGfxMipFilter::Linear);
    KyTexture* four = load(kytest::record2d(p, 64, 64, 4, 28), 1);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->getWidth(), 64);
    EXPECT_EQ(four->getLevelCount(), 4);
    four->removeRef();

    auto* five = static_cast<KyNullTexture*>(load(kytest::record2d(p, 64, 64, 5, 28), 1));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->getWidth(), 32);
    EXPECT_EQ(five->getHeight(), 32);
    EXPECT_EQ(five->getLevelCount(), 4);
    // The level's bytes must match the reduced size: 32 × 32 pixels of 4 bytes.
    ASSERT_EQ(five->getLevel(0).size(), 32u * 32 * 4);
    EXPECT_EQ(five->getLevel(0)[0], 2);  // the record's level 1
    EXPECT_EQ(five->getFormat(), 28);
    five->removeRef();

    KyTexture* none = load(kytest::record2d(p, 64, 64, 5, 28), 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getLevelCount(), 5);
    none->removeRef();
}

// Each bad record differs from one good record in a single respect, so a load that succeeds points
// to the check that failed.
TEST_F(NullTextureTest, DamagedRecordsLoadAsNull) {
    const KyTextureParams p = params(KyGfxMipFilter::Linear);
    KyArray<uint8_t> good = kytest::record2d(p, 8, 8, 4, 28);
    // Overwrites a 32-bit field, lowest byte first, in a copy, so the good record stays usable for
    // the next case.
    auto patched = [&](int at, uint32_t value) {
        KyArray<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
        return b;
    };
    KyArray<uint8_t> cut = good;
    // One missing byte at the end is enough to refuse the whole record.
    cut.resize(good.size() - 1);
    const KyArray<uint8_t> bad[] = {
        cut,
        patched(20, 16),       // record width no longer matches the data
        patched(28, 5),        // more levels than the 8 × 8 chain has
        patched(28, 0),        // no levels
        patched(32, 12345),    // unknown format code
        patched(20, 100000),   // absurd width
        kytest::record2d(p, 8, 8, 4, 28, KyTextureData::FORMAT_RGB),  // 3-byte data for a 4-byte format
    };
    for (size_t i = 0; i < std::size(bad); ++i) EXPECT_EQ(load(bad[i], 0), nullptr) << i;
    // A block format with its own sizes loads.
    KyTexture* dxt = load(kytest::record2d(p, 8, 8, 4, 71, KyTextureData::FORMAT_DXT1), 0);
    ASSERT_NE(dxt, nullptr);
    dxt->removeRef();
}

// Reloading swaps the contents inside the same object, so other holders of the pointer see the new
// size and the count stays at 3: one from loading and two added.
TEST_F(NullTextureTest, ReloadKeepsTheObjectAndItsReferences) {
    const KyTextureParams p = params(KyGfxMipFilter::Linear);
    auto* t = static_cast<KyNullTexture*>(load(kytest::record2d(p, 8, 8, 4, 28), 0));
    ASSERT_NE(t, nullptr);
    t->addRef();
    t->addRef();
    KyArray<uint8_t> bigger = kytest::record2d(p, 16, 16, 5, 28, KyTextureData::FORMAT_RGBA, 7);
    KyBinaryDataReader reader(bigger.data(), bigger.size());
    ASSERT_TRUE(t->reload(reader, 0));
    EXPECT_EQ(t->getWidth(), 16);
    EXPECT_EQ(t->getLevelCount(), 5);
    EXPECT_EQ(t->getLevel(0)[0], 7);
    EXPECT_EQ(t->refCount, 3);

    KyArray<uint8_t> broken = bigger;
    // Thirty bytes end before the format field at offset 32, so the record cannot be read in full.
    broken.resize(30);
    KyBinaryDataReader badReader(broken.data(), broken.size());
    EXPECT_FALSE(t->reload(badReader, 0));
    // A failed reload leaves the earlier contents in place, here the 16 × 16 texture.
    EXPECT_EQ(t->getWidth(), 16);
    t->removeRef();
    t->removeRef();
    EXPECT_EQ(t->refCount, 1);
    t->removeRef();
}

// Cube records follow the same skip rule as flat ones: edge 32 with six levels becomes edge 16
// with five.
TEST_F(NullTextureTest, CubeRecords) {
    const uint32_t colors[6] = {1, 2, 3, 4, 5, 6};
    KyArray<uint8_t> bytes = kytest::recordCube(params(KyGfxMipFilter::None), 32, 6, colors);
    {
        KyBinaryDataReader reader(bytes.data(), bytes.size());
        KyCubeTexture* cube = gfx->loadCubeTexture(reader, 1);
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->getEdgeLength(), 16);
        EXPECT_EQ(cube->getLevelCount(), 5);
        // The reader must end up behind the record even when a level was skipped, or whatever is
        // read next would start in the wrong place.
        EXPECT_EQ(reader.remaining(), 0);
        cube->removeRef();
    }
    gfx->setFeatureLevel(0x9300);
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    KyCubeTexture* low = gfx->loadCubeTexture(reader, 0);
    ASSERT_NE(low, nullptr);
    // At this feature level one level is kept, although the record has six and no skip was asked
    // for.
    EXPECT_EQ(low->getLevelCount(), 1);
    low->removeRef();
    KyArray<uint8_t> cut = bytes;
    cut.resize(bytes.size() - 10);
    KyBinaryDataReader cutReader(cut.data(), cut.size());
    // The device would keep a single level here, yet a record cut short at its end is still
    // refused.
    EXPECT_EQ(gfx->loadCubeTexture(cutReader, 0), nullptr);
}

// Binds one target after another and reads the current size back. A size that stays the same shows
// that a bind was ignored.
TEST_F(NullTextureTest, RenderTargetsBindAtTheirSize) {
    KyRenderTarget* rt = gfx->createRenderTarget(2, 2);
    ASSERT_NE(rt->getColorTexture(), nullptr);
    ASSERT_NE(rt->getDepthTexture(), nullptr);
    KyArray<uint8_t> rgb;
    rt->readPixels(rgb);
    // Pixels are read back as three bytes each: 2 × 2 × 3 = 12.
    EXPECT_EQ(rgb.size(), 12);
    KyGfxSetRenderTargetParams params;
    params.target = rt;
    params.colorAction = kKyGfxActionClear;
    gfx->setRenderTarget(params);
    int w = 0, h = 0;
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(gfx->getClearCount(), 1);

    KyDepthRenderTarget* depth = gfx->createDepthRenderTarget(8, 4);
    gfx->setDepthRenderTarget(depth);
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(h, 4);
    // Binding the depth target clears it without being asked to, which makes this the second
    // clear.
    EXPECT_EQ(gfx->getClearCount(), 2);
    EXPECT_EQ(depth->getTexture()->getWidth(), 8);

    // Three layers are numbered 0 to 2, so layer 2 is the last one that can be bound.
    KyShadowRenderTarget* shadow = gfx->createShadowRenderTarget(16, 16, 3);
    gfx->setShadowRenderTarget(shadow, 3);  // no such layer: nothing changes
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(w, 8);
    gfx->setShadowRenderTarget(shadow, 2);
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(w, 16);

    // A format the device cannot use still yields an object, but binding it does nothing and the
    // shadow target's width of 16 remains.
    KyFxRenderTarget* none = gfx->createFxRenderTarget(5, 5, KyGfxFormat::Unused10);
    ASSERT_NE(none, nullptr);
    gfx->setFxRenderTarget(none);
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(w, 16);
    KyFxRenderTarget* fx = gfx->createFxRenderTarget(5, 6, KyGfxFormat::R16F);
    gfx->setFxRenderTarget(fx);
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(static_cast<KyNullTexture*>(fx->getTexture())->getFormat(), 54);

    // The target holds the only reference to its textures.
    EXPECT_EQ(rt->getColorTexture()->refCount, 1);
    // The shared base class lets one loop give back the creation reference of each target.
    for (KyRefObj* r : std::initializer_list<KyRefObj*>{rt, depth, shadow, none, fx}) r->removeRef();
}

}  // namespace
