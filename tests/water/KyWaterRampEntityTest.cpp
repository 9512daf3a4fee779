// The water ramp entity: its profile against the ramp wave's eased ends, the
// record it hands the wave, surface and wave made and released together, and
// transform changes and loads re-describing the wave.
#include "KyExpectVecNear.h"
#include "KyWaterRampEntity.h"
#include "KyWaveEntityTestSupport.h"

#include <cmath>

namespace {
constexpr const char* kRamp = R"({"Properties": {"X Size": "64", "Y Size": "128", "Z Size": 4,
    "Transition Ratio %": 50, "Flow Speed": 6}})";
}  // namespace

TEST(KyWaterRampProfile, EndsMeetHalfTheRiseAndALevelRatioStaysFlat) {
    struct Case {
        float ratio, y, expected;
    } cases[] = {
        {0.5f, -1.0f, -2.0f}, {0.5f, 0.0f, 0.0f}, {0.5f, 1.0f, 2.0f},
        {1.0f, -1.0f, -2.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f},  // one S-curve
        {0.1f, -1.0f, -2.0f}, {0.1f, 1.0f, 2.0f},
        // Straight middle of slope 2 r k: at y = 0.25 with r = 0.5, k = 4/3.
        {0.5f, 0.25f, 2.0f * 2.0f * 0.5f * (4.0f / 3.0f) * 0.25f},
        {0.0f, -1.0f, 0.0f}, {0.0f, -0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " y " << c.y);
        const float h = KyWaterRampEntity::profileHeight(4.0f, c.ratio, c.y);
        EXPECT_NEAR(h, c.expected, 1e-5f);
        EXPECT_TRUE(std::isfinite(h));
    }
    // The ends join the middle without a step, where the faces meet.
    for (float r : {0.25f, 0.5f, 1.0f}) {
        const float d = 1.0f - r;
        EXPECT_NEAR(KyWaterRampEntity::profileHeight(2.0f, r, d), KyWaterRampEntity::middleEndHeight(r), 1e-5f);
        EXPECT_NEAR(KyWaterRampEntity::profileHeight(2.0f, r, d + 1e-4f), KyWaterRampEntity::middleEndHeight(r), 1e-3f);
    }
    EXPECT_EQ(KyWaterRampEntity::middleEndHeight(0.0f), 0.0f);
}

TEST_F(KyWaveEntityTest, WaterRampMakesItsSurfaceAndWaveTogether) {
    auto* e = load<KyWaterRampEntity>(kRamp);
    EXPECT_EQ(e->getWave(), nullptr);
    EXPECT_EQ(e->getSurface(), nullptr);
    EXPECT_FLOAT_EQ(e->getTransitionRatio(), 0.5f);
    EXPECT_NEAR(e->getProfileHeight(0.3f, 1.0f), 2.0f, 1e-5f);
    e->postLoad();
    ASSERT_NE(e->getSurface(), nullptr);
    KyWaterRampWave* wave = e->getWave();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->refCount, 2);
    EXPECT_EQ(water->getWaveCount(), 1);
    const KyWaterRampWaveDesc d = e->makeDesc();
    expectVecNear(d.size, KyVector3(64.0f, 128.0f, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(d.flowSpeed, 6.0f);
    EXPECT_FLOAT_EQ(wave->getEaseFactor(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(wave->getMiddleSlope(), 2.0f * 0.5f * (4.0f / 3.0f) * 2.0f);

    // A move re-describes the same wave; a load with a new rise as well.
    e->getTransform()->setLocalPosition({10.0f, 20.0f, 0.0f}, true);
    EXPECT_EQ(e->getWave(), wave);
    data.push_back(std::make_unique<KyFastContainerData>(parse(R"({"Properties": {"Z Size": 8}})")));
    e->load(data.back()->getRoot());
    e->finishLoad(nullptr, 0x811c9dc5u);
    EXPECT_EQ(e->getWave(), wave);
    EXPECT_FLOAT_EQ(wave->getMiddleSlope(), 2.0f * 0.5f * (4.0f / 3.0f) * 4.0f);

    e->preRelease();
    EXPECT_EQ(e->getWave(), nullptr);
    EXPECT_EQ(e->getSurface(), nullptr);
    EXPECT_EQ(water->getWaveCount(), 0);
}

TEST_F(KyWaveEntityTest, WaterRampLayoutHitsTheNearestFace) {
    auto* e = load<KyWaterRampEntity>(kRamp);
    struct Case {
        float y;
        bool hit;
        float z;
    } cases[] = {
        // With r = 0.5 the faces meet at local y = +-0.5, z = +-2/3 half-rises.
        {0.0f, true, 0.0f},                // the middle at the centre
        {16.0f, true, 2.0f / 3.0f},        // the middle at local y 0.25
        {56.0f, true, 2.0f * 0.9166667f},  // the high end at local y 0.875
        {-48.0f, true, -2.0f * 0.8333333f},  // the low end at local y -0.75
        {80.0f, false, 0.0f},              // beyond the ramp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        KyVector3 end{1.0f, c.y, -50.0f};
        EXPECT_EQ(e->collideLayout({1.0f, c.y, 50.0f}, end), c.hit);
        if (c.hit) EXPECT_NEAR(end.z, c.z, 0.05f);
    }
}
