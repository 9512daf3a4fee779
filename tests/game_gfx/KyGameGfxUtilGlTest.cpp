// The game graphics utility on the OpenGL device, read back: a boat's
// composite decal texture drawn pixel for pixel (the number on the left
// half, the decal on the right, a transparent frame), and the front end's
// lines effect over a frame. KY_GAMEGFX_PNG=FILE writes a picture of the
// shipped decals and numbers, the UI looks and the lines effect (the one in
// docs/).
#include "KyGameGfxUtilTestContent.h"

#include "KyGlTestVideo.h"
#include "KyTestPng.h"
#include "KyTexture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class KyGameGfxUtilGlTest : public KyGlTestFixture {
protected:
    void open(int width, int height, bool shipped = false) {
        m_width = width;
        m_height = height;
        openDevice("gamegfx", width, height);
        if (IsSkipped()) return;
        root = std::make_unique<KyGameGfxTestRoot>("", shipped);
        services = std::make_unique<KyGameGfxTestServices>(root->path);
        ASSERT_TRUE(services->ok);
        ASSERT_TRUE(services->initOk);
    }
    void TearDown() override {
        services.reset();
        root.reset();
        closeDevice();
    }
    // Pixel coordinates, y down.
    void pushPixels() {
        KyMatrix toClip = KyMatrix::kIdentity;
        toClip.m[0][0] = 2.0f / float(m_width);
        toClip.m[1][1] = -2.0f / float(m_height);
        toClip.m[3][0] = -1.0f;
        toClip.m[3][1] = 1.0f;
        services->util->pushMatrix(toClip);
    }
    // Runs what was queued over a cleared back buffer and reads it back.
    std::vector<uint8_t> drawQueued(const KyColor& clear) {
        beginClearedScene(clear);
        services->sort->submitFrame();
        services->sort->flush();
        return readBack();
    }
    std::vector<uint8_t> readBack() {
        std::vector<uint8_t> pixels(size_t(m_width) * m_height * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }
    KyColor at(const std::vector<uint8_t>& f, int x, int y) const {
        const uint8_t* p = &f[(size_t(y) * m_width + x) * 4];
        return KyColor(p[0], p[1], p[2], 255);
    }
    KyTexture* composite(const char* decal, int number, const KyColor& c1, const KyColor& c2, const KyColor& c3) {
        return services->game->createBoatDecalTexture(decal, number, c1, c2, c3);
    }

    std::unique_ptr<KyGameGfxTestRoot> root;
    std::unique_ptr<KyGameGfxTestServices> services;
    int m_width = 0, m_height = 0;
};

void expectNear(const KyColor& actual, const KyColor& want, const char* where, int tolerance = 3) {
    EXPECT_NEAR(actual.r, want.r, tolerance) << where;
    EXPECT_NEAR(actual.g, want.g, tolerance) << where;
    EXPECT_NEAR(actual.b, want.b, tolerance) << where;
}

// src over dst with the source's alpha.
KyColor over(const KyColor& src, const KyColor& dst) {
    auto mix = [&](uint8_t s, uint8_t d) { return uint8_t((s * src.a + d * (255 - src.a) + 127) / 255); };
    return KyColor(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255);
}

TEST_F(KyGameGfxUtilGlTest, CompositeShowsTheNumberLeftTheDecalRightInsideAClearFrame) {
    open(128, 32);
    if (IsSkipped()) return;
    // Red, green and blue as the three colours: the number keeps its weights as colours.
    KyTexture* texture = composite("Wide", 7, KyColor(255, 0, 0, 255), KyColor(0, 255, 0, 255), KyColor(0, 0, 255, 255));
    ASSERT_NE(texture, nullptr);
    pushPixels();
    services->util->drawTexture2d(0.5f, texture, KyColor(255, 255, 255, 255), KyRect(0, 0, 128, 32), KyRect(0, 0, 1, 1),
                                  uint32_t(KyGfxSortTranslucencyType::UiModulate));
    services->util->popMatrix();
    const KyColor background(20, 40, 90, 255);
    const std::vector<uint8_t> f = drawQueued(background);
    texture->removeRef();

    for (int x : {5, 30, 60}) {
        const KyColor n = kyGameGfxNumberPixel(x, 9);
        expectNear(at(f, x, 9), over(n, background), "number half");
    }
    for (int x : {66, 100, 126}) {
        const KyColor d = kyGameGfxDecalPixel(x - 64, 9);
        expectNear(at(f, x, 9), d, "decal half");
    }
    for (const auto& edge : {std::pair<int, int>{0, 9}, {127, 9}, {40, 0}, {90, 31}})
        expectNear(at(f, edge.first, edge.second), background, "frame");
}

TEST_F(KyGameGfxUtilGlTest, GrayScaleTurnsTheDecalHalfGrey) {
    open(64, 32);
    if (IsSkipped()) return;
    KyTexture* texture = composite("Wide", 7, KyColor(255, 0, 0, 255), KyColor(0, 255, 0, 255), KyColor(0, 0, 255, 255));
    ASSERT_NE(texture, nullptr);
    pushPixels();
    services->game->drawGrayScaleTexture(0.5f, texture, nullptr, KyColor(255, 255, 255, 255), KyRect(0, 0, 64, 32),
                                         KyRect(0.5f, 0, 0.5f, 1));
    services->util->popMatrix();
    const std::vector<uint8_t> f = drawQueued(KyColor(0, 0, 0, 255));
    texture->removeRef();
    const KyColor d = kyGameGfxDecalPixel(20, 9);
    const uint8_t grey = uint8_t(0.299f * d.r + 0.587f * d.g + 0.114f * d.b + 0.5f);
    expectNear(at(f, 20, 9), KyColor(grey, grey, grey, 255), "grey decal");
}

TEST_F(KyGameGfxUtilGlTest, LinesEffectLaysScanLinesOverTheFrame) {
    open(160, 90);
    if (IsSkipped()) return;
    services->viewports->setViewportCount(1);
    KyCamera camera = services->viewports->getViewport(0).camera;
    camera.getGfxSettings().clearColor = KyColor(200, 200, 200, 255);
    services->viewports->setCamera(0, camera);
    services->composer->linesEffectOn = true;
    services->frame();
    const std::vector<uint8_t> f = readBack();
    // Column 3 is outside the test square: the clear colour under the lines,
    // two bright rows then two darker ones, every four rows.
    const KyColor bright = at(f, 3, 8), dark = at(f, 3, 10);
    expectNear(bright, KyColor(200, 200, 200, 255), "bright row");
    EXPECT_LT(dark.r, bright.r - 40);
    for (int y = 8; y < 80; y += 4) {
        expectNear(at(f, 3, y), at(f, 3, y + 4), "period of four rows", 2);
        expectNear(at(f, 3, y + 1), bright, "second bright row", 2);
        expectNear(at(f, 3, y + 3), dark, "second dark row", 2);
    }
    // Off, the same frame has no lines.
    services->composer->linesEffectOn = false;
    services->frame();
    const std::vector<uint8_t> plain = readBack();
    expectNear(at(plain, 3, 10), KyColor(200, 200, 200, 255), "no lines");
}

// The picture in docs/: three shipped paints at four times their size, then
// the grey-scale (decal), glitch and AR (number) looks of each and an AR box
// outline, over a frame under the lines effect.
TEST_F(KyGameGfxUtilGlTest, ShippedPaintsAndLooks) {
    const char* out = std::getenv("KY_GAMEGFX_PNG");
    if (!out) GTEST_SKIP() << "KY_GAMEGFX_PNG not set";
    open(512, 320, true);
    if (IsSkipped()) return;
    struct Paint {
        const char* decal;
        int number;
        KyColor c1, c2, c3;
    };
    const Paint paints[3] = {
        {"Chicken", 1, {240, 120, 16, 255}, {255, 255, 255, 255}, {24, 72, 200, 255}},
        {"Stripes", 7, {30, 150, 60, 255}, {250, 230, 40, 255}, {10, 10, 10, 255}},
        {"Star", 99, {20, 30, 120, 255}, {255, 255, 255, 255}, {220, 30, 30, 255}},
    };
    std::vector<KyTexture*> textures;
    for (const Paint& p : paints) textures.push_back(composite(p.decal, p.number, p.c1, p.c2, p.c3));
    for (KyTexture* t : textures) ASSERT_NE(t, nullptr);
    // Rows keep their place (red 128) but for two bands slid right and one left.
    KyTextureParams params;
    KyTexture* glitch = gfx->createTexture(8, 32, 0, KyGfxFormat::Rgba8, params);
    ASSERT_NE(glitch, nullptr);
    std::vector<uint8_t> shifts(8 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 8; ++x)
            shifts[(y * 8 + x) * 4] = (y >= 9 && y <= 11) || y == 25 ? 150 : (y >= 17 && y <= 18 ? 100 : 128);
    glitch->setData(0, shifts.data(), uint32_t(shifts.size()));
    services->viewports->setViewportCount(1);
    KyCamera camera = services->viewports->getViewport(0).camera;
    camera.getGfxSettings().clearColor = KyColor(40, 70, 110, 255);
    services->viewports->setCamera(0, camera);
    services->composer->linesEffectOn = true;
    services->drawable.half = 0.0f;
    // The UI layer of the frame, drawn after the composite.
    services->sort->setFullScreenLayer(KyGfxSortFullScreenLayer::HUD);
    pushPixels();
    KyGfxUtil& u = *services->util;
    KyGameGfxUtil& g = *services->game;
    for (int i = 0; i < 3; ++i) {
        const float y = 16.0f + 100.0f * float(i);
        // Distinct depths, back to front: a wide glitch quad's clear texels
        // must not hide the grey-scale picture beside it.
        u.drawTexture2d(0.7f, textures[i], KyColor(255, 255, 255, 255), KyRect(16, y, 256, 64), KyRect(0, 0, 1, 1),
                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
        g.drawGrayScaleTexture(0.6f, textures[i], nullptr, KyColor(255, 255, 255, 255), KyRect(288, y, 64, 64),
                               KyRect(0.5f, 0, 0.5f, 1));
        g.drawGlitchTexture(0.5f, textures[i], glitch, 0.3f + 0.2f * float(i), false, KyColor(255, 255, 255, 255),
                            KyRect(368, y, 64, 64), i == 1, false);
        g.drawARTexture2d(0.4f, textures[i], KyColor(120, 255, 255, 230), KyRect(440, y, 64, 64), KyRect(0, 0, 0.5f, 1));
    }
    const KyRect boxes[2] = {{16, 290, 200, 20}, {16, 270, 60, 40}};
    g.drawAROutlinedBoxes(0.5f, u.getWhiteTexture(), u.getWhiteTexture(), KyColor(120, 255, 255, 255),
                          KyColor(40, 120, 140, 160), {4, 4}, boxes, 2, {1, 1});
    u.popMatrix();
    services->frame();
    const std::vector<uint8_t> f = readBack();
    for (KyTexture* t : textures) t->removeRef();
    glitch->removeRef();
    EXPECT_TRUE(kyWriteTestPng(out, f.data(), m_width, m_height));
}

}  // namespace
