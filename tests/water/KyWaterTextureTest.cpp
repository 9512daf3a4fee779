// The ocean texture against the recording device: flat water, the settings
// that do and do not rebuild the spectrum, texel and mip rules, the queued
// update, and the flat course's ocean rolling under a floating hull frame by
// frame.
#include "KyFastContainerData.h"
#include "KyFloatingHull.h"
#include "KyFrameManagers.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyInfiniteOceanWaveEntity.h"
#include "KyNullGfx.h"
#include "KyNullTexture.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyTextureFormatSupport.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class WaterTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        texture = std::make_unique<KyWaterTexture>();
    }
    void TearDown() override {
        texture.reset();
        sort.reset();
        gfx.reset();
    }
    // One frame: the "Build" tick, the draw handlers, the queued commands.
    void frame(float dt) {
        managers.tm->findPhase(KyTickPhase::Build)->handlers.find(texture.get())->operator()(dt);
        managers.dm->draw();
        gfx->beginScene(nullptr);
        sort->submitFrame();
        sort->flush();
    }
    const KyNullTexture* current() const { return static_cast<const KyNullTexture*>(texture->getCurrentTexture()); }

    KyFrameManagers managers;
    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<KyGfxSort> sort;
    std::unique_ptr<KyWaterTexture> texture;
};

TEST(WaterTextureFormatTest, SignedTwoChannelFormatIsSupportedOnThisPlatform) {
    EXPECT_TRUE(isTextureFormatSupported("Steam", KyGfxFormat::Rg8SnormB));
    EXPECT_TRUE(isTextureFormatSupported("Win32", 3));
    EXPECT_FALSE(isTextureFormatSupported("Steam", KyGfxFormat::D24S8));
    EXPECT_FALSE(isTextureFormatSupported("Android", 3));
    EXPECT_FALSE(isTextureFormatSupported("Steam", 99));
    EXPECT_FALSE(isTextureFormatSupported(nullptr, 3));
}

TEST_F(WaterTextureTest, UpdateFillsSevenLevelsOfTheNextTexture) {
    EXPECT_EQ(texture->getFormat(), KyWaterTexture::kSignedFormat);
    for (int i = 0; i < KyWaterTexture::kTextureCount; ++i) {
        const auto* t = static_cast<const KyNullTexture*>(texture->getTexture(i));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getWidth(), 64);
        EXPECT_EQ(t->getLevelCount(), 7);
        EXPECT_EQ(t->getFormat(), 51);  // two signed 8-bit channels
    }
    texture->tick(0.5f);
    texture->update();
    EXPECT_EQ(texture->getCurrentIndex(), 1);
    ASSERT_EQ(current()->getLevel(0).size(), 8192u);
    for (int level = 0; level < 7; ++level) {
        const size_t side = size_t(64 >> level);
        ASSERT_EQ(current()->getLevel(level).size(), side * side * 2) << level;
        EXPECT_EQ(std::memcmp(current()->getLevel(level).data(), texture->getLevel(level), side * side * 2), 0);
    }

    // Level 0 holds the wrapped height differences × 127, rounded half away
    // from zero; each mip the four texels below averaged towards zero.
    auto texel = [](float d) { return int8_t(std::clamp(std::round(d * 127.0f), -128.0f, 127.0f)); };
    const float* h = texture->getHeights();
    const auto* l0 = reinterpret_cast<const int8_t*>(texture->getLevel(0));
    int nonZero = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float base = h[y * 64 + x];
            EXPECT_EQ(l0[(y * 64 + x) * 2], texel(h[y * 64 + (x + 1) % 64] - base));
            EXPECT_EQ(l0[(y * 64 + x) * 2 + 1], texel(h[((y + 1) % 64) * 64 + x] - base));
            nonZero += l0[(y * 64 + x) * 2] != 0;
        }
    EXPECT_GT(nonZero, 100);
    for (int level = 1; level < 7; ++level) {
        const int side = 64 >> level;
        const auto* below = reinterpret_cast<const int8_t*>(texture->getLevel(level - 1));
        const auto* here = reinterpret_cast<const int8_t*>(texture->getLevel(level));
        for (int i = 0; i < side * side * 2; ++i) {
            const int x = (i / 2) % side, y = (i / 2) / side, c = i % 2, w = side * 2;
            const int sum = below[((2 * y) * w + 2 * x) * 2 + c] + below[((2 * y) * w + 2 * x + 1) * 2 + c] +
                            below[((2 * y + 1) * w + 2 * x) * 2 + c] + below[((2 * y + 1) * w + 2 * x + 1) * 2 + c];
            ASSERT_EQ(here[i], sum / 4) << level << " " << i;
        }
    }
}

TEST(WaterTextureTexelTest, SlopesRoundHalfAwayFromZeroAndSaturate) {
    struct Case {
        float difference;
        int signedTexel, unsignedTexel;
    };
    const Case cases[] = {{0.0f, 0, 128},      {0.5f, 64, 192},   {-0.5f, -64, 65},
                          {1.0f, 127, 255},    {-1.0f, -127, 1},  {2.0f, 127, 255},
                          {-2.0f, -128, 0},    {-1.01f, -128, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difference);
        EXPECT_EQ(KyWaterTexture::slopeTexel(c.difference, true), c.signedTexel);
        EXPECT_EQ(KyWaterTexture::slopeTexel(c.difference, false), c.unsignedTexel);
    }
    // Four texels averaged: signed towards zero, unsigned rounded.
    struct Quad {
        int8_t v[4];
        int want;
    };
    const Quad quads[] = {{{-1, -1, -1, 0}, 0}, {{1, 1, 1, 0}, 0}, {{-4, -4, -4, -3}, -3}, {{-128, -128, -128, -128}, -128}};
    for (const Quad& q : quads) {
        const uint8_t in[8] = {uint8_t(q.v[0]), 0, uint8_t(q.v[1]), 0, uint8_t(q.v[2]), 0, uint8_t(q.v[3]), 0};
        uint8_t out[2] = {};
        // A 2 × 2 level read as rows (0, 1) and (2, 3).
        KyWaterTexture::downsample(in, 1, out, true);
        EXPECT_EQ(int8_t(out[0]), q.want);
    }
    const uint8_t in[8] = {1, 0, 1, 0, 1, 0, 0, 0};
    uint8_t out[2] = {};
    KyWaterTexture::downsample(in, 1, out, false);
    EXPECT_EQ(out[0], 1);  // (3 + 2) / 4
}

TEST_F(WaterTextureTest, NoWindGivesFlatWater) {
    KyWaterTextureSettings s;
    s.windSpeed = 0.0f;
    texture->setSettings(s);
    texture->tick(3.0f);
    texture->update();
    for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(texture->getHeights()[i], 0.0f);
    for (int level = 0; level < 7; ++level)
        for (int i = 0; i < (64 >> level) * (64 >> level) * 2; ++i) ASSERT_EQ(texture->getLevel(level)[i], 0);
}

TEST_F(WaterTextureTest, OnlyAChangedSettingRebuildsTheSpectrum) {
    texture->update();
    const int32_t built = texture->getSpectrumBuildCount();
    texture->setSettings(KyWaterTextureSettings{});
    texture->update();
    EXPECT_EQ(texture->getSpectrumBuildCount(), built);
    const std::vector<uint8_t> first(texture->getLevel(0), texture->getLevel(0) + 8192);

    for (int field = 0; field < 10; ++field) {
        SCOPED_TRACE(field);
        KyWaterTextureSettings s;
        reinterpret_cast<float*>(&s)[field] += 0.5f;
        texture->setSettings(s);
        texture->update();
        EXPECT_EQ(texture->getSpectrumBuildCount(), built + 1 + 2 * field);
        EXPECT_EQ(std::memcmp(&texture->getAppliedSettings(), &s, sizeof(s)), 0);
        texture->setSettings(KyWaterTextureSettings{});
        texture->update();
    }
    // The draws restart from the same seed: the defaults give the first waves.
    EXPECT_EQ(std::vector<uint8_t>(texture->getLevel(0), texture->getLevel(0) + 8192), first);
}

TEST_F(WaterTextureTest, DrawQueuesTheUpdateAheadOfTheWaterUnlessNormalMapsAreOff) {
    KyWaterTextureSettings s;
    s.timeFactor = 2.0f;
    texture->setSettings(s);
    texture->tick(0.25f);  // the time factor applies at once
    EXPECT_EQ(texture->getClock(), 0.5);

    sort->setViewport(3);
    managers.dm->draw();
    ASSERT_EQ(sort->getSubmitEntryCount(), 1);
    const uint64_t key = sort->getSubmitKey(0);
    EXPECT_EQ((key & KyGfxSortKey::kTranslucencyMask) >> KyGfxSortKey::kTranslucencyShift, 9u);
    EXPECT_EQ((key & KyGfxSortKey::kFullScreenLayerMask) >> KyGfxSortKey::kFullScreenLayerShift,
              uint64_t(KyGfxSortFullScreenLayer::Game));
    EXPECT_EQ(key & (KyGfxSortKey::kViewportMask | KyGfxSortKey::kViewportLayerMask), 0u);
    EXPECT_EQ(sort->getViewport(), 3);  // the key state is given back
    gfx->beginScene(nullptr);
    sort->submitFrame();
    sort->flush();
    EXPECT_EQ(texture->getCurrentIndex(), 1);

    KyWaterFlatCourse course;
    course.water->normalMap = false;
    const std::vector<uint8_t> kept = current()->getLevel(0);
    frame(0.1f);
    EXPECT_EQ(texture->getCurrentIndex(), 1);
    EXPECT_EQ(current()->getLevel(0), kept);
    course.water->normalMap = true;
    frame(0.1f);
    EXPECT_EQ(texture->getCurrentIndex(), 2);
}

// The flat course with the ocean of its level under the tiny hull floating on
// it, frame by frame as the game runs them: three physics sub-steps, the
// "Water" tick, then the "Build" tick and the drawn frame. From one frame to
// the next the water under the hull, the hull's place and attitude, and the
// uploaded texture all move.
TEST_F(WaterTextureTest, OceanRollsUnderTheFloatingHullAndTheTextureMoves) {
    KyWaterFlatCourse course;
    course.removeSwell();  // the ocean alone moves the water
    // The ocean as the level places it: an infinite ocean entity, released
    // with the test.
    const KyFastContainerData data(parse(KyWaterFlatCourse::kOceanEntityData));
    const std::unique_ptr<KyInfiniteOceanWaveEntity, void (*)(KyInfiniteOceanWaveEntity*)> ocean(
        new KyInfiniteOceanWaveEntity(), [](KyInfiniteOceanWaveEntity* e) {
            e->preRelease();
            e->removeRef();
        });
    ocean->load(data.getRoot());
    ocean->finishLoad(nullptr, 0x811c9dc5u);
    ocean->postLoad();
    ASSERT_NE(ocean->getWave(), nullptr);
    KyFloatingHull hull;
    ASSERT_TRUE(hull.load());
    hull.place({30.0f, 40.0f, 0.0f});  // at rest on still water: only the ocean moves it
    const float frameStep = 1.0f / 30.0f;
    auto runFrame = [&] {
        for (int i = 0; i < 3; ++i) hull.step(frameStep / 3.0f);
        course.water->tick(frameStep);
        frame(frameStep);
    };
    for (int f = 0; f < 60; ++f) runFrame();  // two seconds to pick up the swell

    struct Sample {
        std::vector<float> heights;  // under the hull's vertices
        KyMatrix placement;
        std::vector<uint8_t> texels;
    } samples[2];
    for (Sample& s : samples) {
        runFrame();
        for (const KyFluidsWaterVertex& v : hull.fluids.waterVerts) {
            ASSERT_TRUE(std::isfinite(v.height));
            ASSERT_TRUE(std::isfinite(v.velocity.z));
            s.heights.push_back(v.height);
        }
        s.placement = hull.body.transform;
        s.texels = current()->getLevel(0);
        ASSERT_EQ(s.texels.size(), 8192u);

        // Still afloat and upright, on water that is not flat under it.
        EXPECT_GT(hull.fluids.submergedVolume / hull.mesh.volume, 0.3f);
        EXPECT_LT(hull.fluids.submergedVolume / hull.mesh.volume, 0.7f);
        EXPECT_GT(s.placement.getRow(2).z, 0.95f);
        const auto [low, high] = std::minmax_element(s.heights.begin(), s.heights.end());
        EXPECT_GT(*high - *low, 1e-3f);
        // It rides the swell: its origin stays near the water's mean under it.
        float mean = 0.0f;
        for (float h : s.heights) mean += h / float(s.heights.size());
        EXPECT_NEAR(s.placement.getTranslation().z, mean, 0.3f);
    }
    float waterMoved = 0.0f;
    for (size_t i = 0; i < samples[0].heights.size(); ++i)
        waterMoved = std::fmax(waterMoved, std::fabs(samples[1].heights[i] - samples[0].heights[i]));
    EXPECT_GT(waterMoved, 1e-4f);
    const KyMatrix& a = samples[0].placement;
    const KyMatrix& b = samples[1].placement;
    EXPECT_GT(distance(a.getTranslation(), b.getTranslation()), 1e-5f);
    EXPECT_LT(dot(a.getRow(0), b.getRow(0)) + dot(a.getRow(1), b.getRow(1)), 2.0f);  // it turned
    EXPECT_NE(samples[0].texels, samples[1].texels);
}

}  // namespace
