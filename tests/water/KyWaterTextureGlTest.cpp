// The ocean texture on the OpenGL device: its three slope textures take the
// updates, and with "Show" on the current one is drawn in the bottom-right
// corner of the frame, which the test reads back. KY_OCEAN_TEXTURE_PNG names
// a file to write the frame to.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyAssetFactory.h"
#include "KyFrameManagers.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTexture.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyTestPng.h"
#include "KyWaterTexture.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kOceanFrameWidth = 320;
constexpr int kOceanFrameHeight = 180;

class WaterTextureGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override { openBasicDraw("ocean texture", kOceanFrameWidth, kOceanFrameHeight); }
    void TearDown() override {
        m_texture.reset();
        closeBasicDraw();
    }
    // One frame over grey: the draw handlers, then the queued commands.
    void drawFrame() {
        m_managers.dm->draw();
        KyGlBasicDrawFixture::drawFrame(KyColor{40, 40, 40, 255});
    }

    KyFrameManagers m_managers;
    std::unique_ptr<KyWaterTexture> m_texture;
};

TEST_F(WaterTextureGlTest, ShowDrawsTheCurrentSlopesInTheCorner) {
    if (IsSkipped()) return;
    m_texture = std::make_unique<KyWaterTexture>();
    for (int i = 0; i < KyWaterTexture::kTextureCount; ++i) {
        const auto* t = static_cast<const KyGlTexture*>(m_texture->getTexture(i));
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->getGlTexture(), 0u);
        EXPECT_EQ(t->getLevelCount(), 7);
    }
    m_texture->show = true;
    m_texture->tick(1.0f);
    drawFrame();  // the first update
    m_texture->tick(1.0f / 30.0f);
    drawFrame();  // shows the first update's texture
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_OCEAN_TEXTURE_PNG")) {
        EXPECT_TRUE(kyWriteTestPng(path, m_frame.data(), kOceanFrameWidth, kOceanFrameHeight));
    }

    // The quad: x from 0.8 of the width, 0.2 wide, as tall as wide, on the
    // bottom edge. Its texels vary; outside it the frame keeps its grey.
    const int x0 = kOceanFrameWidth * 8 / 10, side = kOceanFrameWidth / 5;
    const int y0 = kOceanFrameHeight - side;
    int distinct = 0;
    Rgb last{40, 40, 40};
    for (int y = y0 + 2; y < kOceanFrameHeight - 2; y += 4)
        for (int x = x0 + 2; x < kOceanFrameWidth - 2; x += 4) {
            const Rgb p = pixel(x, y);
            EXPECT_EQ(p.b, 0) << x << "," << y;
            distinct += !(p == last);
            last = p;
        }
    EXPECT_GT(distinct, 50);
    for (const auto& [x, y] : {std::pair{x0 - 3, kOceanFrameHeight - 5}, std::pair{kOceanFrameWidth - 5, y0 - 3},
                               std::pair{10, 10}})
        EXPECT_EQ(pixel(x, y), (Rgb{40, 40, 40})) << x << "," << y;
}

}  // namespace
