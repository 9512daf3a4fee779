// The particle asset: its baked container becomes an effect group under the
// asset's name, damaged data and taken names fail the load, and unloading
// waits for the render thread's frame before the definitions go.
#include "KyBinaryDataReader.h"
#include "KyGfxSort.h"
#include "KyNullGfx.h"
#include "KyPfxAsset.h"
#include "KyPfxGroup.h"
#include "KyPfxTestFixture.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// The tree carries no name for its root: the group takes the name the asset was given. "Spray" and
// "Q" are the two steps of the path "Spray/Q" looked up below.
const char* const kPfxAssetTree = R"({"Type": "KyPfxGroup", "BaseType": "group", "ChildNodes": {
  "Spray": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {
    "Q": {"Type": "KyPfxTestPattern", "BaseType": "pattern"}}}}})";

// Parses the text and hands back the baked block by value, so the bytes outlive both the document
// and the temporary container. A parse failure is only an EXPECT here, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
KyArray<uint8_t> pfxAssetBytes(const char* json) {
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, json));
    return KyFastContainerData(doc).getBlock();
}

// Each call reads through a fresh reader, so a repeated load of the same bytes starts again at the
// first one.
bool loadPfxAsset(KyPfxAsset& asset, const KyArray<uint8_t>& bytes) {
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    return asset.load(reader);
}

// Atomic because the render thread sets it while the test thread reads it.
std::atomic<bool> g_pfxAssetFrameDrawn{false};
void slowPfxAssetDraw(void*) {
    // The sleep keeps the frame unfinished long enough that an unload which did not wait would
    // reach its check with the flag still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    g_pfxAssetFrameDrawn = true;
}

}  // namespace

class KyPfxAssetTest : public KyPfxTestFixture {};

TEST_F(KyPfxAssetTest, LoadingAddsTheGroupAndUnloadingRemovesOnlyItsOwn) {
    const KyArray<uint8_t> bytes = pfxAssetBytes(kPfxAssetTree);
    auto* asset = new KyPfxAsset();
    asset->setNameAndKey("Generic", 1);
    ASSERT_TRUE(loadPfxAsset(*asset, bytes));
    ASSERT_NE(m_pfx->findEffectGroup("Generic"), nullptr);
    EXPECT_NE(m_pfx->findNode("Generic", "Spray/Q"), nullptr);

    // A second asset of the same name fails and leaves the first one's group.
    auto* twin = new KyPfxAsset();
    // The key differs from the first asset's, so the clash is over the name alone.
    twin->setNameAndKey("Generic", 2);
    EXPECT_FALSE(loadPfxAsset(*twin, bytes));
    EXPECT_FALSE(twin->isRegistered());
    delete twin;
    EXPECT_NE(m_pfx->findEffectGroup("Generic"), nullptr);

    asset->unload();
    EXPECT_EQ(m_pfx->findEffectGroup("Generic"), nullptr);
    ASSERT_TRUE(loadPfxAsset(*asset, bytes)) << "a reload registers again";
    delete asset;
    EXPECT_EQ(m_pfx->findEffectGroup("Generic"), nullptr) << "the destructor unloads";
}

TEST_F(KyPfxAssetTest, DamagedDataFailsTheLoad) {
    KyArray<uint8_t> bytes = pfxAssetBytes(kPfxAssetTree);
    // Each case damages the block in one way: either it is cut to `keep` bytes, or it keeps its
    // full length and one byte is overwritten.
    const struct {
        const char* what;
        int32_t keep;      // bytes kept
        int32_t poke;      // byte overwritten with 0xff, or -1
    } cases[] = {{"empty", 0, -1}, {"header only", 8, -1}, {"cut short", bytes.size() - 1, -1},
                 {"bad format", bytes.size(), 0}, {"bad size", bytes.size(), 6}};
    for (const auto& c : cases) {
        // Every case starts from an intact copy, so damage does not add up from one case to the
        // next.
        KyArray<uint8_t> damaged = bytes;
        damaged.resize(c.keep);
        if (c.poke >= 0) damaged[c.poke] = 0xff;
        KyPfxAsset asset;
        asset.setNameAndKey("Broken", 3);
        EXPECT_FALSE(loadPfxAsset(asset, damaged)) << c.what;
        EXPECT_EQ(m_pfx->findEffectGroup("Broken"), nullptr) << c.what;
    }
}

// Uses plain TEST, not the fixture, so no particle system is set up. The load still has to
// succeed, and isRegistered() tells that no group was added.
TEST(KyPfxAssetAlone, WithoutTheParticleSystemTheAssetLoadsEmpty) {
    const KyArray<uint8_t> bytes = pfxAssetBytes(kPfxAssetTree);
    KyPfxAsset asset;
    asset.setNameAndKey("Generic", 1);
    EXPECT_TRUE(loadPfxAsset(asset, bytes));
    EXPECT_FALSE(asset.isRegistered());
}

// Draws queued for the render thread read the definitions, so the unload
// waits for the frame before the group goes.
TEST_F(KyPfxAssetTest, UnloadWaitsForTheRenderThreadsFrame) {
    // Declared before the sorter, so at the end of the test the sorter is destroyed first and the
    // device after it.
    KyScopedComponent<KyNullGfx> gfx(std::in_place);
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(true));
    sort->postInit();
    ASSERT_TRUE(sort->hasRenderThread());

    auto* asset = new KyPfxAsset();
    asset->setNameAndKey("Generic", 1);
    ASSERT_TRUE(loadPfxAsset(*asset, pfxAssetBytes(kPfxAssetTree)));
    // The flag is global and would still be true if the test were repeated in the same process.
    g_pfxAssetFrameDrawn = false;
    sort->allocateCommandData(16, 16);
    sort->submitCommand(KyGfxSortTranslucencyType::Opaque, 0, &slowPfxAssetDraw);
    sort->submitFrame();
    // No flush comes before this call, so the test thread gets here while the draw may still be
    // asleep. Only a wait inside unload() can make the flag reliably true by the next line.
    asset->unload();
    EXPECT_TRUE(g_pfxAssetFrameDrawn) << "the group went while the frame was still drawing";
    EXPECT_EQ(m_pfx->findEffectGroup("Generic"), nullptr);
    delete asset;
    sort->flush();
}
