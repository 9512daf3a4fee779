// Textures and render targets of the OpenGL device, headless: a texture baked
// from the sample TGA drawn on a quad, a render target drawn into and then
// sampled, compressed and cube records, and the other target kinds. The
// shaders here are test scaffolding, compiled directly with GL.
#include "KyReadRest.h"
#include "KyBinaryDataReader.h"
#include "KyDepthRenderTarget.h"
#include "KyFxRenderTarget.h"
#include "KyGlCubeTexture.h"
#include "KyGlGfx.h"
#include "KyGlTestVideo.h"
#include "KyGlPipelineState.h"
#include "KyTestPrograms.h"
#include "KyGlShadowRenderTarget.h"
#include "KyGlTexture.h"
#include "KyRenderTarget.h"
#include "KyTextureRecordFixture.h"
#include "KyTgaImage.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGlTextureWidth = 160;
constexpr int kGlTextureHeight = 120;

constexpr Rgb kGlTextureRed{255, 0, 0}, kGlTextureGreen{0, 255, 0}, kGlTextureBlue{0, 0, 255}, kGlTextureWhite{255, 255, 255}, kBlack{0, 0, 0};

// Clip-space position and texture coordinate (v = 0 at the top of the image).
struct TexturedVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(TexturedVertex) == 20);

const char* kVertexSource = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(location = 8) in vec2 aUv;
out vec2 vUv;
void main() { gl_Position = vec4(aPosition, 1.0); vUv = aUv; }
)";

// Samples unit 0; with uSolid set it writes that colour instead.
const char* kPixelSource = R"(#version 450 core
layout(binding = 0) uniform sampler2D tex0;
layout(location = 0) uniform vec4 uSolid;
in vec2 vUv;
out vec4 oColor;
void main() { oColor = uSolid.a > 0.0 ? uSolid : texture(tex0, vUv); }
)";

const char* kCubePixelSource = R"(#version 450 core
layout(binding = 0) uniform samplerCube tex0;
in vec2 vUv;
out vec4 oColor;
void main() { oColor = textureLod(tex0, vec3(1.0, -(vUv.y * 2.0 - 1.0), -(vUv.x * 2.0 - 1.0)), 2.0); }
)";

// A pipeline over a baked program of the two sources, with a position and a
// texture coordinate in stream 0; the caller holds its only reference.
KyPipelineState* makePipeline(KyGfx& gfx, const char* pixelSource, uint32_t hash) {
    KyTestProgram test;
    test.vertexSource = kVertexSource;
    test.pixelSource = pixelSource;
    test.vertexHash = hash;
    test.pixelHash = hash + 1;
    KyShaderProgram* program = loadProgram(gfx, test.bake());
    KyVertexDeclarationParams params;
    params.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    params.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0);
    KyVertexDeclaration* declaration = gfx.createVertexDeclaration(params, program);
    KyPipelineState* state = gfx.createPipelineState(program, declaration, KyPipelineStateParams{});
    if (declaration) declaration->removeRef();
    if (program) program->removeRef();
    return state;
}

KyTextureParams pointClamp(KyGfxMipFilter mip = KyGfxMipFilter::None) {
    KyTextureParams p;
    p.addressU = p.addressV = int32_t(KyGfxTextureAddress::Clamp);
    p.magFilter = p.minFilter = int32_t(KyGfxTextureFilter::Point);
    p.mipFilter = int32_t(mip);
    return p;
}

class GlTextureTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("texture test", kGlTextureWidth, kGlTextureHeight);
        if (IsSkipped()) return;
        pipeline = makePipeline(*gfx, kPixelSource, 0x5101);
        ASSERT_NE(pipeline, nullptr);
        program = static_cast<KyGlPipelineState*>(pipeline)->getGlProgram();
        ASSERT_NE(program, 0u);
        gfx->beginScene(nullptr);
        bindBackBuffer(kBlack);
    }

    void TearDown() override {
        if (pipeline) pipeline->removeRef();
        pipeline = nullptr;
        closeDevice();
    }

    void bindTarget(KyRenderTarget* target, Rgb clear) {
        KyGfxSetRenderTargetParams params;
        params.target = target;
        params.colorAction = kKyGfxActionClear;
        params.clearColor = KyColor{clear.r, clear.g, clear.b, 255};
        params.depthAction = kKyGfxActionClear;
        gfx->setRenderTarget(params);
        gfx->setPipelineState(pipeline);
        gfx->setDepthStencilState(nullptr);
        gfx->setCullMode(KyGfxCullMode::None);
        frame.clear();
    }
    void bindBackBuffer(Rgb clear) { bindTarget(nullptr, clear); }

    // Rectangle [x0, x1] × [y0, y1] of clip space (y up) showing the whole
    // texture, top of the image at the top; or a solid colour.
    void drawQuad(float x0, float y0, float x1, float y1, const Rgb* solid = nullptr) {
        float color[4] = {0, 0, 0, 0};
        if (solid) {
            color[0] = solid->r / 255.0f;
            color[1] = solid->g / 255.0f;
            color[2] = solid->b / 255.0f;
            color[3] = 1.0f;
        }
        glProgramUniform4fv(program, 0, 1, color);
        const TexturedVertex quad[4] = {{x0, y1, 0.5f, 0, 0}, {x0, y0, 0.5f, 0, 1}, {x1, y1, 0.5f, 1, 0}, {x1, y0, 0.5f, 1, 1}};
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    }
    void drawFullScreen() { drawQuad(-1, -1, 1, 1); }

    // Back-buffer pixel, y from the top.
    Rgb pixel(int x, int y) {
        if (frame.empty()) {
            frame.resize(size_t(kGlTextureWidth) * kGlTextureHeight * 4);
            EXPECT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        }
        const uint8_t* p = &frame[(size_t(y) * kGlTextureWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    KyTexture* load(const KyArray<uint8_t>& bytes, int skip = 0) {
        KyBinaryDataReader reader(bytes.data(), bytes.size());
        return gfx->loadTexture(reader, skip);
    }

    GLuint program = 0;
    KyPipelineState* pipeline = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(GlTextureTest, TextureFromTheSampleTgaIsDrawnOnAQuad) {
    std::ifstream file(std::string(KY_SOURCE_DIR) + "/data/Data/Textures/Test.tga", std::ios::binary);
    std::vector<uint8_t> bytes = kyReadRestBytes(file);
    KyTgaImage image;
    ASSERT_EQ(image.load(bytes.data(), int64_t(bytes.size())), KyTgaImage::kLoaded);
    // The texture bake for this platform: rows flipped so row 0 is the top,
    // RGBA8 with mips.
    image.flipRows();
    KyTextureData data;
    ASSERT_TRUE(data.createFromImage(image, KyTextureData::FORMAT_RGBA, true, {}));
    ASSERT_EQ(data.getLevelCount(), 4);
    KyTexture* texture = load(kytest::record2d(pointClamp(KyGfxMipFilter::Point), data, 28));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 8);
    EXPECT_EQ(texture->getLevelCount(), 4);
    GLint levels = 0;
    glGetTextureParameteriv(static_cast<KyGlTexture*>(texture)->getGlTexture(), GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    EXPECT_EQ(levels, 4);

    gfx->setTexture(0, texture);
    drawFullScreen();
    // The picture's quadrants: red top-left, green top-right, blue
    // bottom-left, white bottom-right.
    EXPECT_EQ(pixel(20, 20), kGlTextureRed);
    EXPECT_EQ(pixel(140, 20), kGlTextureGreen);
    EXPECT_EQ(pixel(20, 100), kGlTextureBlue);
    EXPECT_EQ(pixel(140, 100), kGlTextureWhite);
    EXPECT_EQ(pixel(79, 59), kGlTextureRed);
    EXPECT_EQ(pixel(80, 60), kGlTextureWhite);

    // Unbinding leaves nothing to sample (black in core GL).
    bindBackBuffer(kGlTextureBlue);
    gfx->setTexture(0, nullptr);
    drawFullScreen();
    EXPECT_EQ(pixel(20, 20), kBlack);
    texture->removeRef();
}

TEST_F(GlTextureTest, RenderTargetIsDrawnIntoReadAndSampled) {
    KyRenderTarget* target = gfx->createRenderTarget(64, 32);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->getColorTexture(), nullptr);
    ASSERT_NE(target->getDepthTexture(), nullptr);
    bindTarget(target, kGlTextureGreen);
    int w = 0, h = 0;
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    // Red over the top-left quarter of the target.
    drawQuad(-1, 0, 0, 1, &kGlTextureRed);

    KyArray<uint8_t> rgb;
    target->readPixels(rgb);
    ASSERT_EQ(rgb.size(), 64 * 32 * 3);
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgb[(y * 64 + x) * 3];
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(5, 5), kGlTextureRed);     // top rows first
    EXPECT_EQ(at(40, 5), kGlTextureGreen);
    EXPECT_EQ(at(5, 25), kGlTextureGreen);

    bindBackBuffer(kBlack);
    gfx->setTexture(0, target->getColorTexture());
    drawFullScreen();
    EXPECT_EQ(pixel(20, 20), kGlTextureRed);
    EXPECT_EQ(pixel(140, 20), kGlTextureGreen);
    EXPECT_EQ(pixel(20, 100), kGlTextureGreen);
    gfx->setTexture(0, nullptr);

    // Copy into a second target and read the copy.
    KyRenderTarget* copy = gfx->createRenderTarget(64, 32);
    gfx->copyRenderTarget(copy, target, true, true);
    KyArray<uint8_t> copied;
    copy->readPixels(copied);
    EXPECT_EQ(memcmp(copied.data(), rgb.data(), size_t(rgb.size())), 0);

    KyRenderTarget* tiny = gfx->createRenderTarget(2, 2);
    KyArray<uint8_t> small;
    tiny->readPixels(small);
    EXPECT_EQ(small.size(), 12);
    for (KyRenderTarget* t : {target, copy, tiny}) t->removeRef();
}

TEST_F(GlTextureTest, EmptyTexturesTakeUploadsPerLevel) {
    KyTexture* texture = gfx->createTexture(2, 2, 0, KyGfxFormat::Rgba8, pointClamp(KyGfxMipFilter::Point));
    ASSERT_EQ(texture->getLevelCount(), 2);
    // Top row red, green; bottom row blue, white.
    const uint8_t level0[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    EXPECT_TRUE(texture->setData(0, level0, sizeof(level0)));
    EXPECT_FALSE(texture->setData(0, level0, sizeof(level0) - 1));
    EXPECT_FALSE(texture->setData(2, level0, sizeof(level0)));
    gfx->setTexture(0, texture);
    drawFullScreen();
    EXPECT_EQ(pixel(20, 20), kGlTextureRed);
    EXPECT_EQ(pixel(140, 20), kGlTextureGreen);
    EXPECT_EQ(pixel(20, 100), kGlTextureBlue);
    EXPECT_EQ(pixel(140, 100), kGlTextureWhite);
    texture->removeRef();

    KyTexture* none = gfx->createTexture(4, 4, 0, KyGfxFormat::Unused11, pointClamp());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(static_cast<KyGlTexture*>(none)->getGlTexture(), 0u);
    EXPECT_FALSE(none->setData(0, level0, sizeof(level0)));
    none->removeRef();
}

// Format 3, two signed 8-bit channels (the ocean slope texture's): 127 reads
// as 1, -128 and -127 as -1, which the target clamps to 0; blue is 0.
TEST_F(GlTextureTest, SignedTwoChannelTexturesTakeUploadsPerLevel) {
    KyTexture* texture = gfx->createTexture(2, 2, 0, KyGfxFormat::Rg8SnormB, pointClamp(KyGfxMipFilter::Point));
    ASSERT_EQ(texture->getLevelCount(), 2);
    ASSERT_NE(static_cast<KyGlTexture*>(texture)->getGlTexture(), 0u);
    const int8_t level0[8] = {127, 0, 0, 127, -128, -127, 127, 127};
    const int8_t level1[2] = {0, 0};
    EXPECT_TRUE(texture->setData(0, level0, sizeof(level0)));
    EXPECT_TRUE(texture->setData(1, level1, sizeof(level1)));
    EXPECT_FALSE(texture->setData(0, level0, sizeof(level0) - 1));
    gfx->setTexture(0, texture);
    drawFullScreen();
    EXPECT_EQ(pixel(20, 20), kGlTextureRed);
    EXPECT_EQ(pixel(140, 20), kGlTextureGreen);
    EXPECT_EQ(pixel(20, 100), kBlack);
    EXPECT_EQ(pixel(140, 100), (Rgb{255, 255, 0}));
    gfx->setTexture(0, nullptr);
    texture->removeRef();
}

TEST_F(GlTextureTest, CompressedBlocksUpload) {
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) GTEST_SKIP() << "no S3TC";
    // One DXT1 block: colour 0 pure red (0xF800), colour 1 black, every index 0.
    KyArray<uint8_t> record = kytest::record2d(pointClamp(), 4, 4, 1, 71, KyTextureData::FORMAT_DXT1, 0);
    record[int32_t(record.size()) - 8] = 0x00;
    record[int32_t(record.size()) - 7] = 0xf8;
    KyTexture* texture = load(record);
    ASSERT_NE(texture, nullptr);
    gfx->setTexture(0, texture);
    drawFullScreen();
    EXPECT_EQ(pixel(80, 60), kGlTextureRed);
    texture->removeRef();
}

TEST_F(GlTextureTest, LoadSkipsLevelsAndRefusesDamagedRecords) {
    KyTexture* t = load(kytest::record2d(pointClamp(KyGfxMipFilter::Linear), 64, 64, 5, 28), 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), 32);
    EXPECT_EQ(t->getLevelCount(), 4);
    KyArray<uint8_t> cut = kytest::record2d(pointClamp(), 8, 8, 1, 28);
    cut.resize(cut.size() - 1);
    EXPECT_EQ(load(cut), nullptr);
    EXPECT_EQ(load(kytest::record2d(pointClamp(), 8, 8, 1, 3)), nullptr);  // no such format here

    // Reload in place: the holders keep the same object.
    t->addRef();
    KyArray<uint8_t> other = kytest::record2d(pointClamp(), 2, 2, 1, 28, KyTextureData::FORMAT_RGBA, 255);
    KyBinaryDataReader reader(other.data(), other.size());
    ASSERT_TRUE(t->reload(reader, 0));
    EXPECT_EQ(t->getWidth(), 2);
    EXPECT_EQ(t->refCount, 2);
    gfx->setTexture(0, t);
    drawFullScreen();
    EXPECT_EQ(pixel(80, 60), kGlTextureWhite);
    t->removeRef();
    t->removeRef();
}

// Level i of these records is filled with the byte fill + i. A 16 x 16
// texture drawn onto 4 x 4 pixels is minified to level 2; a texture of one
// level can only show level 0 however small it is drawn. Reloading swaps the
// sampler with the levels, so a texture that gains levels samples them again.
TEST_F(GlTextureTest, MinifiedTexturesShowTheirMipLevelAndSingleLevelOnesLevelZero) {
    auto drawMinified = [&](KyTexture* texture) {
        bindBackBuffer(kBlack);
        gfx->setTexture(0, texture);
        drawQuad(-0.025f, -4.0f / kGlTextureHeight, 0.025f, 4.0f / kGlTextureHeight);
        return pixel(kGlTextureWidth / 2, kGlTextureHeight / 2);
    };
    const int rgba = KyTextureData::FORMAT_RGBA;
    KyTexture* t = load(kytest::record2d(pointClamp(KyGfxMipFilter::Point), 16, 16, 5, 28, rgba, 100));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(drawMinified(t), (Rgb{102, 102, 102}));

    KyArray<uint8_t> single = kytest::record2d(pointClamp(KyGfxMipFilter::Point), 16, 16, 1, 28, rgba, 200);
    KyBinaryDataReader singleReader(single.data(), single.size());
    ASSERT_TRUE(t->reload(singleReader, 0));
    EXPECT_EQ(drawMinified(t), (Rgb{200, 200, 200}));

    KyArray<uint8_t> mipped = kytest::record2d(pointClamp(KyGfxMipFilter::Point), 16, 16, 5, 28, rgba, 50);
    KyBinaryDataReader mippedReader(mipped.data(), mipped.size());
    ASSERT_TRUE(t->reload(mippedReader, 0));
    EXPECT_EQ(drawMinified(t), (Rgb{52, 52, 52}));
    gfx->setTexture(0, nullptr);
    t->removeRef();
}

TEST_F(GlTextureTest, CubeTexturesSampleLevelZeroWithoutMips) {
    KyPipelineState* cubePipeline = makePipeline(*gfx, kCubePixelSource, 0x5201);
    ASSERT_NE(cubePipeline, nullptr);
    const uint32_t colors[6] = {0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffffff, 0xff000000, 0xff00ffff};
    KyArray<uint8_t> bytes = kytest::recordCube(pointClamp(KyGfxMipFilter::None), 8, 4, colors);
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    KyCubeTexture* cube = gfx->loadCubeTexture(reader, 0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getLevelCount(), 4);
    float maxLod = -1;
    glGetSamplerParameterfv(static_cast<KyGlCubeTexture*>(cube)->getGlSampler(), GL_TEXTURE_MAX_LOD, &maxLod);
    EXPECT_EQ(maxLod, 0.0f);
    // Level 2 of +X turned green: a sampler that reached it would show green.
    const uint8_t green[4] = {0, 255, 0, 255};
    glClearTexSubImage(static_cast<KyGlCubeTexture*>(cube)->getGlTexture(), 2, 0, 0, 0, 2, 2, 1, GL_RGBA,
                       GL_UNSIGNED_BYTE, green);
    gfx->setPipelineState(cubePipeline);
    gfx->setTexture(0, cube);
    drawFullScreen();
    // +X face (red) even at an explicit LOD of 2: levels past 0 are never seen.
    EXPECT_EQ(pixel(80, 60), kGlTextureRed);
    gfx->setTexture(0, nullptr);
    gfx->setPipelineState(pipeline);
    cube->removeRef();
    cubePipeline->removeRef();
}

TEST_F(GlTextureTest, DepthShadowAndEffectTargets) {
    int w = 0, h = 0;
    KyDepthRenderTarget* depth = gfx->createDepthRenderTarget(16, 8);
    gfx->setDepthRenderTarget(depth);
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(w, 16);
    float value = 0;
    auto* depthTexture = static_cast<KyGlTexture*>(depth->getTexture());
    EXPECT_EQ(depthTexture->getFormat(), 41);
    glGetTextureSubImage(depthTexture->getGlTexture(), 0, 3, 3, 0, 1, 1, 1, GL_RED, GL_FLOAT, sizeof(value), &value);
    EXPECT_EQ(value, 1.0f);  // cleared to 1 on binding

    KyShadowRenderTarget* shadow = gfx->createShadowRenderTarget(32, 32, 3);
    gfx->setShadowRenderTarget(shadow, 2);
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(w, 32);
    gfx->setShadowRenderTarget(shadow, 3);  // no such layer
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(w, 32);
    gfx->setShadowTexture(1, shadow);
    GLint bound = 0;
    glGetIntegeri_v(GL_SAMPLER_BINDING, 1, &bound);
    EXPECT_EQ(GLuint(bound), static_cast<KyGlShadowRenderTarget*>(shadow)->getGlSampler());
    gfx->setShadowTexture(1, nullptr);

    KyFxRenderTarget* fx = gfx->createFxRenderTarget(8, 4, KyGfxFormat::Rgba8);
    gfx->setFxRenderTarget(fx);
    gfx->getCurrentRenderTargetSize(&w, &h);
    EXPECT_EQ(h, 4);
    const KyColor blue{0, 0, 255, 255};
    gfx->clear(kKyGfxClearColor, &blue, 1.0f);
    uint8_t px[4] = {};
    glGetTextureSubImage(static_cast<KyGlTexture*>(fx->getTexture())->getGlTexture(), 0, 1, 1, 0, 1, 1, 1, GL_RGBA,
                         GL_UNSIGNED_BYTE, sizeof(px), px);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[0], 0);

    // A format without a device format, or a depth format, is not bindable.
    for (KyGfxFormat format : {KyGfxFormat::None, KyGfxFormat::D24S8}) {
        KyFxRenderTarget* bad = gfx->createFxRenderTarget(5, 5, format);
        ASSERT_NE(bad, nullptr);
        gfx->setFxRenderTarget(bad);
        gfx->getCurrentRenderTargetSize(&w, &h);
        EXPECT_EQ(h, 4);
        bad->removeRef();
    }
    for (KyRefObj* r : std::initializer_list<KyRefObj*>{depth, shadow, fx}) r->removeRef();
}

}  // namespace
