// The render-command queue drawing on the OpenGL device from its render
// thread (headless: SDL's offscreen driver on Mesa's software rasteriser),
// checked by reading the back buffer once the frame is collected.
#include "KyGfxSort.h"
#include "KyGlGfx.h"
#include "KyGlTestVideo.h"
#include "KyTestPrograms.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 120;
constexpr uint32_t kGfxSortGlRed = 0xFF0000, kGreen = 0x00FF00, kGfxSortGlWhite = 0xFFFFFF, kGrey = 0x808080;

struct Vertex {
    float x, y, z;
    uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 16);

void beginCallback(void*) { kyGlTestBeginCleared(*KyGfx::instance(), KyColor{0, 0, 255, 255}); }

// The command's data: four strip vertices.
void quadCallback(void* data) { KyGfx::instance()->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, data); }

class GfxSortGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("sort test", kWidth, kHeight);
        if (IsSkipped()) return;
        sort.reset(KyGfxSort::create());
        sort->init(true);
        sort->postInit();

        KyTestProgram baked;
        baked.vertexSource = kColorVertexSource;
        baked.pixelSource = kColorPixelSource;
        KyShaderProgram* program = loadProgram(*gfx, baked.bake());
        ASSERT_NE(program, nullptr);
        KyVertexDeclarationParams layout;
        layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
        layout.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
        pipeline = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
        declaration->removeRef();
        program->removeRef();
        material = sort->createMaterial(pipeline, KyGfxSortMaterialDesc());
    }

    void TearDown() override {
        if (sort) {
            sort->releaseMaterial(material);
            sort->preRelease();
            sort->release();
            sort->resetInstance();
            sort.reset();
        }
        if (pipeline) pipeline->removeRef();
        closeDevice();
    }

    // A clip-space rectangle at depth z, queued with the sort depth `depth`.
    // A clip-space rectangle at depth z, queued with the sort depth `depth`.
    void queueQuad(KyGfxSortTranslucencyType type, bool translucent, float x0, float y0, float x1, float y1,
                   float z, uint32_t color, float depth) {
        const uint8_t r = uint8_t(color >> 16), g = uint8_t(color >> 8), b = uint8_t(color);
        const Vertex quad[4] = {{x0, y1, z, r, g, b, 255}, {x0, y0, z, r, g, b, 255},
                                {x1, y1, z, r, g, b, 255}, {x1, y0, z, r, g, b, 255}};
        std::memcpy(sort->allocateCommandData(sizeof(quad), 16), quad, sizeof(quad));
        if (translucent)
            sort->submitTranslucentDrawCommand(type, material, nullptr, &quadCallback, depth);
        else
            sort->submitDrawCommand(type, material, nullptr, &quadCallback, depth);
    }

    std::vector<uint8_t> readBack() {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels;
    }

    static uint32_t rgb(const std::vector<uint8_t>& pixels, int x, int y) {
        const uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    std::unique_ptr<KyGfxSort> sort;
    KyPipelineState* pipeline = nullptr;
    KyGfxSortMaterial* material = nullptr;
};

TEST_F(GfxSortGlTest, FramesDrawnOnTheRenderThreadKeepDepthAndLayerOrder) {
    using Type = KyGfxSortTranslucencyType;
    ASSERT_TRUE(sort->hasRenderThread());
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Queued out of order: the UI, the near green, the far red, the grey
        // ground that writes depth 0.5, and last the clear.
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
        queueQuad(Type::UiOpaque, false, -0.25f, 0.5f, 0.25f, 1.0f, 0.9f, kGfxSortGlWhite, 0.9f);
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        // Translucent draws test depth without writing it: back to front,
        // the green (nearer) lands on the red where they overlap.
        queueQuad(Type::ModulateAboveWater, true, -0.34f, -1.0f, 1.0f, 0.0f, 0.3f, kGreen, 0.2f);
        queueQuad(Type::ModulateAboveWater, true, -1.0f, -1.0f, 0.34f, 0.0f, 0.3f, kGfxSortGlRed, 0.8f);
        queueQuad(Type::Opaque, false, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f, kGrey, 0.5f);
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Begin);
        sort->submitCommand(Type::Begin, 0, &beginCallback);
        sort->submitFrame();
        EXPECT_FALSE(gfx->isOwnedByCallingThread());
        sort->flush();
        EXPECT_TRUE(gfx->isOwnedByCallingThread());

        const std::vector<uint8_t> pixels = readBack();
        EXPECT_EQ(rgb(pixels, 10, 100), kGfxSortGlRed);
        EXPECT_EQ(rgb(pixels, 120, 100), kGreen);  // overlap: drawn after the red
        EXPECT_EQ(rgb(pixels, 230, 100), kGreen);
        EXPECT_EQ(rgb(pixels, 120, 10), kGfxSortGlWhite);   // behind the ground, but the UI ignores depth
        EXPECT_EQ(rgb(pixels, 10, 10), kGrey);
    }
}

}  // namespace
