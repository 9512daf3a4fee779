// The ocean texture on the OpenGL device: its three slope textures take the
// updates, and with "Show" on the current one is drawn in the bottom-right
// corner of the frame, which the test reads back. KY_OCEAN_TEXTURE_PNG names
// a file to write the frame to.
#include "../gfx/KyGlTestVideo.h"
#include "KyAssetFactory.h"
#include "KyFrameManagers.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlTexture.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyTestContentRoot.h"
#include "KyTestPng.h"
#include "KyWaterTexture.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kOceanFrameWidth = 320;
constexpr int kOceanFrameHeight = 180;

void registerOceanShaderType() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

class WaterTextureGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("ocean texture", kOceanFrameWidth, kOceanFrameHeight);
        if (IsSkipped()) return;
        // The shaders only; the bakes land in the root too.
        m_content = std::make_unique<KyTestContentRoot>(
            "kyoceantexture", std::initializer_list<KyTestContentRoot::Type>{
                                  {"KyShaderAsset", "Shaders.json", "Data/Shaders"}});
        ASSERT_FALSE(m_content->path().empty());
        m_file.create();
        m_file->init(m_content->path(), "");
        m_sort.reset(KyGfxSort::create());
        ASSERT_TRUE(m_sort->init(false));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerOceanShaderType, "Full"));
        m_util.create();
        ASSERT_TRUE(m_util->init());
        ASSERT_TRUE(m_util->getBasicShaders().isLoaded());
    }
    void TearDown() override {
        m_texture.reset();
        m_util.reset();
        m_factory.reset();
        if (m_sort) {
            m_sort->preRelease();
            m_sort->release();
            m_sort->resetInstance();
            m_sort.reset();
        }
        m_file.reset();
        m_content.reset();
        closeDevice();
    }
    // One frame over grey: the draw handlers, then the queued commands.
    void drawFrame() {
        m_managers.dm->draw();
        beginClearedScene(KyColor{40, 40, 40, 255});
        m_sort->submitFrame();
        m_sort->flush();
        m_frame.assign(size_t(kOceanFrameWidth) * kOceanFrameHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(m_frame.data(), m_frame.size()));
    }
    Rgb pixel(int x, int y) const {
        const uint8_t* p = &m_frame[(size_t(y) * kOceanFrameWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    KyFrameManagers m_managers;
    std::unique_ptr<KyTestContentRoot> m_content;
    KyScopedComponent<KyPosixFile> m_file;
    std::unique_ptr<KyGfxSort> m_sort;
    KyScopedComponent<KyAssetFactory> m_factory;
    KyScopedComponent<KyGfxUtil> m_util;
    std::unique_ptr<KyWaterTexture> m_texture;
    std::vector<uint8_t> m_frame;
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
