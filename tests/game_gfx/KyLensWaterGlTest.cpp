// The lens-water pass on the OpenGL device inside a composed frame, read
// back: one droplet's traces shown straight (the disc's middle row is full
// water, its rim dry), and the refraction pass leaving a dry lens showing
// the scene unchanged.
#include "KyComposerTestContent.h"

#include "KyGlTestVideo.h"
#include "KyLensWaterManagerImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLensGlWidth = 160;
constexpr int kLensGlHeight = 90;

class KyLensWaterGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("lens water", kLensGlWidth, kLensGlHeight);
        if (IsSkipped()) return;
        services = std::make_unique<KyComposerTestServices>(root.path, kComposerGlSceneSettings);
        ASSERT_TRUE(services->ok);
        lens.create();
        ASSERT_TRUE(lens->init());
        impl().setEnabled(true);
        services->viewports->setViewportCount(1);
        frame();  // sizes the traces: half the scene
    }
    void TearDown() override {
        lens.reset();
        services.reset();
        closeDevice();
    }
    KyLensWaterManagerImpl& impl() { return static_cast<KyLensWaterManagerImpl&>(*lens.get()); }
    std::vector<uint8_t> frame() {
        services->frame();
        std::vector<uint8_t> pixels(size_t(kLensGlWidth) * kLensGlHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }
    static const uint8_t* at(const std::vector<uint8_t>& f, int x, int y) {
        return &f[(size_t(y) * kLensGlWidth + x) * 4];
    }
    // A droplet that slid from lens y 0.5 down to 0, half a lens unit wide.
    void placeDroplet() {
        KyLensWaterManagerImpl::KyViewport& v = impl().getViewport(0);
        v.droplets[0] = {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 10.0f, 10.0f};
        v.dropletCount = 1;
        v.active = true;
    }

    KyComposerTestRoot root;
    std::unique_ptr<KyComposerTestServices> services;
    KyScopedComponent<KyLensWaterManager> lens;
};

TEST_F(KyLensWaterGlTest, ADropletTraceIsFullWaterOnItsPathAndDryAtItsRim) {
    if (IsSkipped()) return;
    ASSERT_NE(impl().getViewport(0).targetA, nullptr);
    EXPECT_EQ(impl().getViewport(0).width, kLensGlWidth / 2);
    impl().getTuning().showTexture = true;
    placeDroplet();
    const std::vector<uint8_t> f = frame();
    const float aspect = impl().getViewport(0).aspect;
    // Lens y 0.25 is a quarter of the way down from the top edge... of the
    // upper half: screen row (1 - 0.25) / 2 of the height.
    const int row = int(0.375f * kLensGlHeight);
    const int centre = kLensGlWidth / 2;
    const int rimOffset = int(0.25f / aspect * 0.5f * kLensGlWidth);  // half width in pixels
    EXPECT_GE(at(f, centre, row)[0], 245) << "the disc's middle is full water";
    EXPECT_LE(at(f, centre + rimOffset - 1, row)[0], 60) << "near the rim the water thins out";
    EXPECT_EQ(at(f, centre + rimOffset + 3, row)[0], 0) << "beyond the rim the lens is dry";
    EXPECT_EQ(at(f, centre, int(0.9f * kLensGlHeight))[0], 0) << "below the droplet";
    // The traces alternate: the next frame fades the previous ones and draws again.
    const std::vector<uint8_t> again = frame();
    EXPECT_GE(at(again, centre, row)[0], 245);
}

TEST_F(KyLensWaterGlTest, TheFirstDrawClearsTheOlderTraces) {
    if (IsSkipped()) return;
    impl().getTuning().showTexture = true;
    placeDroplet();
    frame();
    frame();
    // A count change drops the targets; the next frame makes new ones that
    // start dry, so without droplets nothing of the old trace shows.
    impl().setViewportCount(0);
    impl().getViewport(0).dropletCount = 0;
    impl().getViewport(0).active = true;
    const std::vector<uint8_t> f = frame();
    EXPECT_EQ(at(f, kLensGlWidth / 2, int(0.375f * kLensGlHeight))[0], 0);
}

TEST_F(KyLensWaterGlTest, ADryLensShowsTheSceneUnchanged) {
    if (IsSkipped()) return;
    const std::vector<uint8_t> plain = frame();  // not active: no lens pass
    impl().getViewport(0).active = true;
    const std::vector<uint8_t> wet = frame();
    for (int y : {10, 45, 80})
        for (int x : {10, 80, 150})
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(wet, x, y)[c], at(plain, x, y)[c], 2) << x << "," << y;
}
}  // namespace
