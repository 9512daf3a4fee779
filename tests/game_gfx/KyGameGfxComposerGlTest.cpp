// Frames of the composer on the OpenGL device, read back: a coloured
// drawable in the world pass straight into the back buffer, through the
// off-screen path at display scale 0.5 with grading, and in two split
// viewports with their own clear colours. KY_COMPOSER_PNG=FILE writes the
// split frame as a PNG (the picture in docs/).
#include "KyComposerTestContent.h"

#include "KyGlTestVideo.h"
#include "KyRenderTarget.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kGameGfxComposerGlWidth = 160;
constexpr int kGameGfxComposerGlHeight = 90;

class KyGameGfxComposerGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("composer", kGameGfxComposerGlWidth, kGameGfxComposerGlHeight);
        if (IsSkipped()) return;
        services = std::make_unique<KyComposerTestServices>(root.path, kComposerTestSettings);
        ASSERT_TRUE(services->ok);
    }
    void TearDown() override {
        services.reset();
        closeDevice();
    }
    std::vector<uint8_t> frame() {
        services->frame();
        std::vector<uint8_t> pixels(size_t(kGameGfxComposerGlWidth) * kGameGfxComposerGlHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }
    static KyColor at(const std::vector<uint8_t>& f, int x, int y) {
        const uint8_t* p = &f[(size_t(y) * kGameGfxComposerGlWidth + x) * 4];
        return KyColor(p[0], p[1], p[2], 255);
    }
    void setClearColor(int viewport, const KyColor& color, const KyColor& tint = KyColor(255, 255, 255, 255)) {
        KyCamera camera = services->viewports->getViewport(viewport).camera;
        camera.getGfxSettings().clearColor = color;
        camera.getGfxSettings().tint = tint;
        services->viewports->setCamera(viewport, camera);
    }

    KyComposerTestRoot root;
    std::unique_ptr<KyComposerTestServices> services;
};

void expectColor(const KyColor& actual, const KyColor& expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 3) << where;
    EXPECT_NEAR(actual.g, expected.g, 3) << where;
    EXPECT_NEAR(actual.b, expected.b, 3) << where;
}

TEST_F(KyGameGfxComposerGlTest, DisplaySizedViewportDrawsStraightToTheBackBuffer) {
    if (IsSkipped()) return;
    services->viewports->setViewportCount(1);
    setClearColor(0, KyColor(20, 40, 90, 255));
    const std::vector<uint8_t> f = frame();
    EXPECT_EQ(services->composer->getSceneTarget(0)->getWidth(), kGameGfxComposerGlWidth);
    expectColor(at(f, kGameGfxComposerGlWidth / 2, kGameGfxComposerGlHeight / 2), services->drawable.color, "centre");
    expectColor(at(f, 2, 2), KyColor(20, 40, 90, 255), "corner");
    // The square covers the middle half: its edges at a quarter of each side.
    expectColor(at(f, kGameGfxComposerGlWidth / 4 + 2, kGameGfxComposerGlHeight / 2), services->drawable.color, "inside the left edge");
    expectColor(at(f, kGameGfxComposerGlWidth / 4 - 2, kGameGfxComposerGlHeight / 2), KyColor(20, 40, 90, 255), "outside the left edge");
}

TEST_F(KyGameGfxComposerGlTest, HalfDisplayScaleWithGradingCompositesIntoTheViewport) {
    if (IsSkipped()) return;
    services->viewports->setViewportCount(1);
    services->composer->displayScale = 0.5f;
    // Tint (255, 128, 0) multiplies the scene by (1, 0.5, 0).
    setClearColor(0, KyColor(200, 200, 200, 255), KyColor(255, 128, 0, 255));
    const std::vector<uint8_t> f = frame();
    ASSERT_TRUE(services->composer->getViewportTargets(0).sizeDiffers);
    EXPECT_EQ(services->composer->getSceneTarget(0)->getWidth(), kGameGfxComposerGlWidth / 2);
    const KyColor c = services->drawable.color;
    expectColor(at(f, kGameGfxComposerGlWidth / 2, kGameGfxComposerGlHeight / 2), KyColor(c.r, uint8_t(c.g * 128 / 255), 0, 255), "graded centre");
    expectColor(at(f, 3, 3), KyColor(200, 100, 0, 255), "graded clear colour");
    expectColor(at(f, kGameGfxComposerGlWidth - 3, kGameGfxComposerGlHeight - 3), KyColor(200, 100, 0, 255), "stretched to the far corner");
}

TEST_F(KyGameGfxComposerGlTest, TwoSplitViewportsEachShowTheirScene) {
    if (IsSkipped()) return;
    services->viewports->setViewportCount(2);  // top and bottom halves
    const KyColor top(200, 30, 30, 255), bottom(30, 60, 200, 255);
    setClearColor(0, top);
    setClearColor(1, bottom);
    const std::vector<uint8_t> f = frame();
    expectColor(at(f, 3, 3), top, "top corner");
    expectColor(at(f, 3, kGameGfxComposerGlHeight - 3), bottom, "bottom corner");
    expectColor(at(f, kGameGfxComposerGlWidth / 2, kGameGfxComposerGlHeight / 4), services->drawable.color, "top centre");
    expectColor(at(f, kGameGfxComposerGlWidth / 2, 3 * kGameGfxComposerGlHeight / 4), services->drawable.color, "bottom centre");
    // The split line: the last row of the top half and the first of the bottom.
    expectColor(at(f, 3, kGameGfxComposerGlHeight / 2 - 1), top, "above the split");
    expectColor(at(f, 3, kGameGfxComposerGlHeight / 2 + 1), bottom, "below the split");
    if (const char* path = std::getenv("KY_COMPOSER_PNG")) EXPECT_TRUE(kyWriteTestPng(path, f.data(), kGameGfxComposerGlWidth, kGameGfxComposerGlHeight));
}

}  // namespace
