// The recording device: the state tracking it shares with the OpenGL device
// (counts, rounding, dirty flags, dynamic buffers, statistics).
#include "KyConfigManager.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyNullIndexBuffer.h"
#include "KyNullVertexBuffer.h"
#include "KyPipelineState.h"
#include "KyTestPrograms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the recording device through draws and state changes, then compares the recorded draws,
// byte offsets, counters and statistics text with worked values. The fixture gives each test an
// initialised device, a bound pipeline with a 12-byte vertex stride and an open scene, so a test
// body can draw at once. Immediate draws append to the device's dynamic buffers, and state changes
// wait for the next draw to be applied. Write offsets, skipped draws and peaks build up within a
// test, so many expected numbers depend on the calls before them. The last test works on the
// buffer classes directly, without a device.
class NullGfxTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which is
    // why the pipeline pointer starts as null and is checked there.
    void SetUp() override {
        gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(gfx->init(nullptr));
        pipeline = makeTestPipeline(*gfx, 12);
        ASSERT_NE(pipeline, nullptr);
        gfx->setPipelineState(pipeline);
        gfx->beginScene(nullptr);
    }

    // The pattern steps by 7 modulo 256. As 7 is odd, 256 neighbouring bytes all differ, so a copy
    // taken from the wrong offset shows up in a comparison. Seed 1 gives 1, 8, 15 and so on.
    std::vector<uint8_t> bytes(size_t count, uint8_t seed = 1) {
        std::vector<uint8_t> out(count);
        for (size_t i = 0; i < count; ++i) out[i] = uint8_t(seed + i * 7);
        return out;
    }

    // Returning the array as a std::string copies the text before the local buffer goes away.
    std::string stats() {
        char text[512];
        gfx->formatDevStats(text, sizeof(text));
        return text;
    }

    // Runs before the members are destroyed, so the pipeline reference is dropped while the device
    // still exists, unless the test has reset gfx itself.
    void TearDown() override {
        if (pipeline) pipeline->removeRef();
    }

    // Holds the fixture's own reference, which TearDown gives back.
    KyPipelineState* pipeline = nullptr;
    std::unique_ptr<KyNullGfx> gfx;
};

TEST_F(NullGfxTest, InstanceIsTheCreatedDevice) {
    EXPECT_EQ(KyGfx::instance(), gfx.get());
    EXPECT_EQ(KyNullGfx::instance(), gfx.get());
    EXPECT_STREQ(gfx->getComponentName(), "KyNullGfx");
    // Clears what instance() returns, not the object: the unique_ptr still owns the device and
    // destroys it later.
    gfx->resetInstance();
    EXPECT_EQ(KyGfx::instance(), nullptr);
}

// Pairs a primitive count with the number of vertices, or indices, that a draw of it must consume.
struct CountCase {
    KyGfxPrimitiveType type;
    uint32_t primitives;
    uint32_t vertices;
};

// Lists multiply and strips share vertices: five list triangles take 5 × 3 = 15 vertices, five
// strip triangles 5 + 2 = 7. Zero list triangles take none, yet the draw is still recorded.
TEST_F(NullGfxTest, VertexCountsPerPrimitiveType) {
    const CountCase cases[] = {
        {KyGfxPrimitiveType::PointList, 5, 5},     {KyGfxPrimitiveType::LineList, 5, 10},
        {KyGfxPrimitiveType::LineStrip, 5, 6},     {KyGfxPrimitiveType::TriangleList, 5, 15},
        {KyGfxPrimitiveType::TriangleStrip, 5, 7}, {KyGfxPrimitiveType::TriangleStrip, 1, 3},
        {KyGfxPrimitiveType::LineStrip, 1, 2},     {KyGfxPrimitiveType::TriangleList, 0, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(KyGfx::vertexCountFor(c.type, c.primitives), c.vertices);
        // Without this, the draws of the previous case would stay in the list and the fixed
        // positions 0 and 1 below would read them.
        gfx->clearRecording();
        // One vertex more than needed, so a copy that is too long differs from the expected range
        // and the zero case still has a real pointer.
        std::vector<uint8_t> data = bytes((c.vertices + 1) * 12);
        gfx->drawPrimitiveUP(c.type, c.primitives, data.data());
        ASSERT_EQ(gfx->getDraws().size(), 1u);
        const KyNullGfx::Draw& draw = gfx->getDraws()[0];
        EXPECT_EQ(draw.elementCount, c.vertices);
        EXPECT_EQ(draw.vertexData, std::vector<uint8_t>(data.begin(), data.begin() + c.vertices * 12));

        // Indexed draws consume the same number of indices.
        std::vector<uint16_t> indices(c.vertices + 1, 0);
        // A vertex count of 1 is enough because each index is 0.
        gfx->drawIndexedPrimitiveUP(c.type, 1, c.primitives, indices.data(), data.data());
        ASSERT_EQ(gfx->getDraws().size(), 2u);
        EXPECT_EQ(gfx->getDraws()[1].elementCount, c.vertices);
        EXPECT_EQ(gfx->getDraws()[1].indexData.size(), c.vertices);
    }
}

// The rectangle is in fractions of the render target; the pixels are x, y, width and height.
struct ViewportCase {
    KyRect rect;
    float pixels[4];
};

// Position and size are rounded on their own: a width of 1/256 × 1920 = 7.5 becomes 8 and a height
// of 1/16 × 1080 = 67.5 becomes 68. Negative halves move away from zero too, so -22.5 becomes -23.
TEST_F(NullGfxTest, ViewportRoundsHalfAwayFromZeroAt1920x1080) {
    // 3/256 × 1920 = 22.5 and 3/16 × 1080 = 202.5: rounding half to even would
    // give 22 and 202.
    const ViewportCase cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0, 0, 1920, 1080}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, {960, 540, 960, 540}},
        {{3.0f / 256, 3.0f / 16, 1.0f / 256, 1.0f / 16}, {23, 203, 8, 68}},
        {{-3.0f / 256, -3.0f / 16, 0.25f, 0.25f}, {-23, -203, 480, 270}},
        {{1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3}, {640, 360, 640, 360}},
    };
    int width = 0, height = 0;
    gfx->getCurrentRenderTargetSize(&width, &height);
    // The expected pixels hold for this target size alone, so the test stops here if it differs.
    ASSERT_EQ(width, 1920);
    ASSERT_EQ(height, 1080);
    for (const ViewportCase& c : cases) {
        gfx->setViewport(c.rect);
        float pixels[4];
        gfx->getViewportPixels(pixels);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pixels[i], c.pixels[i]) << "component " << i;
        // The stored rectangle keeps its fractions; rounding affects just the pixel form.
        EXPECT_EQ(gfx->getViewport()->x, c.rect.x);
        EXPECT_EQ(gfx->getViewport()->height, c.rect.height);
    }
}

// Follows the dirty flag through off, on, unchanged and off again. Setting the scissor marks the
// rasterizer state as dirty, and the next draw applies it and clears the flag.
TEST_F(NullGfxTest, ScissorRoundsEdgesAndSwitchesAtTheNextDraw) {
    const uint8_t vertex[36] = {};
    KyRect rect{3.0f / 256, 3.0f / 16, 0.25f, 0.25f};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, vertex);
    EXPECT_FALSE(gfx->isRasterizerDirty());

    gfx->setScissorRect(&rect);
    EXPECT_TRUE(gfx->isRasterizerDirty());
    int pixels[4];
    // These four are left, top, right and bottom edges, unlike the viewport's position and size.
    gfx->getScissorPixels(pixels);
    // right = round(22.5 + 480), bottom = round(202.5 + 270).
    EXPECT_EQ(pixels[0], 23);
    EXPECT_EQ(pixels[1], 203);
    EXPECT_EQ(pixels[2], 503);
    EXPECT_EQ(pixels[3], 473);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, vertex);
    EXPECT_TRUE(gfx->getDraws().back().scissorOn);

    // The same rectangle again keeps the rasterizer state.
    gfx->setScissorRect(&rect);
    EXPECT_FALSE(gfx->isRasterizerDirty());

    // Off takes effect at the next draw, not at once.
    gfx->setScissorRect(nullptr);
    EXPECT_TRUE(gfx->isRasterizerDirty());
    // The lowest bit of the index carries the scissor flag, so the applied state stays odd until a
    // draw picks up the change.
    EXPECT_EQ(gfx->getAppliedRasterizerIndex() & 1, 1);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, vertex);
    EXPECT_FALSE(gfx->getDraws().back().scissorOn);
    EXPECT_EQ(gfx->getAppliedRasterizerIndex() & 1, 0);
}

// Holds one combination of modes and the cache slot it must map to.
struct RasterizerCase {
    KyGfxFillMode fill;
    KyGfxCullMode cull;
    bool scissor;
    int index;
};

// The slot is a sum: solid adds 6, back-face culling 2, front-face culling 4 and an active scissor
// 1, while wireframe and no culling add 0. Solid, front and scissor give 6 + 4 + 1 = 11.
TEST_F(NullGfxTest, RasterizerCacheIndexAndOneStatePerSlot) {
    const RasterizerCase cases[] = {
        {KyGfxFillMode::Solid, KyGfxCullMode::Back, false, 8},
        {KyGfxFillMode::Wireframe, KyGfxCullMode::None, false, 0},
        {KyGfxFillMode::Wireframe, KyGfxCullMode::Front, true, 5},
        {KyGfxFillMode::Solid, KyGfxCullMode::Front, true, 11},
        {KyGfxFillMode::Solid, KyGfxCullMode::None, true, 7},
        {KyGfxFillMode::Solid, KyGfxCullMode::Back, false, 8},
    };
    const uint8_t vertex[36] = {};
    KyRect rect{0, 0, 0.5f, 0.5f};
    for (const RasterizerCase& c : cases) {
        EXPECT_EQ(KyGfxDevice::rasterizerIndex(c.fill, c.cull, c.scissor), c.index);
        gfx->setFillMode(c.fill);
        gfx->setCullMode(c.cull);
        gfx->setScissorRect(c.scissor ? &rect : nullptr);
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, vertex);
        EXPECT_EQ(gfx->getDraws().back().rasterizerIndex, c.index);
    }
    // Six cases make five states because the last one repeats slot 8 and must reuse the state made
    // for the first.
    EXPECT_EQ(gfx->getRasterizerStatesCreated(), 5);
    // The defaults are solid and back-face culling.
    std::unique_ptr<KyNullGfx> fresh(KyNullGfx::create());
    // A new device is needed to see the defaults, since the loop has called the setters on the
    // fixture's one.
    EXPECT_EQ(fresh->getCullMode(), KyGfxCullMode::Back);
    EXPECT_EQ(fresh->getFillMode(), KyGfxFillMode::Solid);
}

TEST_F(NullGfxTest, ResizeIgnoresZeroNegativeAndUnchangedSizes) {
    const int ignored[][2] = {{0, 720}, {1280, 0}, {-5, 720}, {1280, -1}, {1920, 1080}};
    KyRect half{0.0f, 0.0f, 0.5f, 0.5f};
    // Serves as a witness: a resize that takes effect sets the viewport back to the full target,
    // so a width still at 0.5 shows that nothing was applied.
    gfx->setViewport(half);
    for (const auto& size : ignored) {
        gfx->resize(nullptr, size[0], size[1]);
        int width = 0, height = 0;
        gfx->getDisplaySize(nullptr, &width, &height);
        EXPECT_EQ(width, 1920);
        EXPECT_EQ(height, 1080);
    }
    // Ignored sizes leave no entry in the call list either.
    EXPECT_EQ(gfx->countCalls("resize"), 0u);
    EXPECT_EQ(gfx->getViewport()->width, 0.5f);

    gfx->resize(nullptr, 1280, 720);
    int width = 0, height = 0;
    gfx->getDisplaySize(nullptr, &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    gfx->getCurrentRenderTargetSize(&width, &height);
    EXPECT_EQ(width, 1280);
    // The viewport is full again and its pixels follow the new size, 1280 × 720.
    EXPECT_EQ(gfx->getViewport()->width, 1.0f);
    float pixels[4];
    gfx->getViewportPixels(pixels);
    EXPECT_EQ(pixels[2], 1280.0f);
    EXPECT_EQ(pixels[3], 720.0f);
}

// Immediate draws bind the device's dynamic buffers in place of the caller's, so a later ordinary
// draw has to bring the caller's back. The calls alternate between both kinds to check vertex and
// index buffers separately.
TEST_F(NullGfxTest, CallerBuffersAreReboundAfterImmediateDraws) {
    // The vertex buffer is sized in bytes, four vertices of 12, while the index buffer is sized in
    // indices.
    std::unique_ptr<KyVertexBuffer> vb(gfx->createVertexBuffer(12 * 4, 0));
    std::unique_ptr<KyIndexBuffer> ib(gfx->createIndexBuffer(6, 0));
    std::vector<uint8_t> vertices = bytes(48, 3);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    vb->setData(vertices.data(), 48);
    ib->setData(indices, sizeof(indices));
    gfx->setVertexBuffer(vb.get());
    gfx->setIndexBuffer(ib.get());

    std::vector<uint8_t> up = bytes(36, 9);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, up.data());
    gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, 0, 2);
    const uint16_t upIndices[3] = {2, 1, 0};
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 3, 1, upIndices, up.data());
    gfx->drawPrimitive(KyGfxPrimitiveType::TriangleStrip, 1, 2);
    gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, 3, 1);

    const auto& draws = gfx->getDraws();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_TRUE(draws[0].dynamicVertices);
    EXPECT_EQ(draws[0].vertexOffset, 0u);

    EXPECT_FALSE(draws[1].dynamicVertices);
    EXPECT_FALSE(draws[1].dynamicIndices);
    EXPECT_EQ(draws[1].vertexBuffer, vb.get());
    EXPECT_EQ(draws[1].indexBuffer, ib.get());
    EXPECT_EQ(draws[1].vertexOffset, 0u);
    EXPECT_EQ(draws[1].indexData, std::vector<uint16_t>(indices, indices + 6));
    // The indexed draw records the whole 48-byte vertex buffer, not a range worked out from its
    // indices.
    EXPECT_EQ(draws[1].vertexData, vertices);

    // The second immediate draw lands behind the first.
    EXPECT_TRUE(draws[2].dynamicVertices);
    EXPECT_TRUE(draws[2].dynamicIndices);
    EXPECT_EQ(draws[2].vertexOffset, 36u);
    EXPECT_EQ(draws[2].indexOffset, 0u);
    EXPECT_EQ(draws[2].indexData, std::vector<uint16_t>(upIndices, upIndices + 3));

    // drawPrimitive restores stream 0 only; the indexed draw then restores both.
    EXPECT_EQ(draws[3].vertexBuffer, vb.get());
    EXPECT_FALSE(draws[3].dynamicVertices);
    EXPECT_EQ(draws[3].start, 1u);
    // Vertex 1 begins at byte 12 with this stride, and the recorded copy runs to the end of the
    // buffer.
    EXPECT_EQ(draws[3].vertexData, std::vector<uint8_t>(vertices.begin() + 12, vertices.end()));
    EXPECT_EQ(draws[4].indexBuffer, ib.get());
    EXPECT_FALSE(draws[4].dynamicIndices);
    EXPECT_EQ(draws[4].indexData, std::vector<uint16_t>(indices + 3, indices + 6));

    // Two immediate draws of three 12-byte vertices leave 2 × 36 = 72 bytes written, and three
    // 16-bit indices leave 6. The ordinary draws in between add nothing.
    EXPECT_EQ(gfx->getVertexWriteOffset(), 72u);
    EXPECT_EQ(gfx->getIndexWriteOffset(), 6u);
}

// Each recorded draw must hold a copy of the bindings at the time of the call, so later state
// changes cannot alter it.
TEST_F(NullGfxTest, DrawsRecordTheBoundState) {
    std::unique_ptr<KyVertexBuffer> vb(gfx->createVertexBuffer(64, 0));
    std::unique_ptr<KyVertexBuffer> colors(gfx->createVertexBuffer(16, kKyGfxBufferDynamic));
    std::unique_ptr<KyIndexBuffer> ib(gfx->createIndexBuffer(3, 0));
    // A buffer created as dynamic offers no CPU copy of its contents; one created without the flag
    // does.
    EXPECT_EQ(colors->getCpuData(), nullptr);
    EXPECT_NE(vb->getCpuData(), nullptr);
    // A made-up address is enough because the texture is compared by pointer and not used as an
    // object.
    auto* texture = reinterpret_cast<KyBaseTexture*>(0x1000);
    gfx->setTexture(2, texture);
    gfx->setTexture(99, texture);  // outside the slots: ignored
    gfx->setVertexBuffer(vb.get());
    gfx->setIndexBuffer(ib.get());
    gfx->drawIndexedPrimitiveWithVertexColors(KyGfxPrimitiveType::TriangleList, 0, 1, colors.get());
    gfx->setTexture(2, nullptr);
    gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, 0, 1);

    const auto& draws = gfx->getDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, KyGfxDevice::DrawKind::DrawIndexedWithColors);
    EXPECT_EQ(draws[0].colorBuffer, colors.get());
    EXPECT_EQ(draws[0].pipelineState, pipeline);
    EXPECT_EQ(draws[0].vertexStride, 12u);
    EXPECT_EQ(draws[0].textures[2], texture);
    // Clearing the slot between the draws shows in the second record and leaves the first one as
    // it was.
    EXPECT_EQ(draws[1].textures[2], nullptr);
    EXPECT_EQ(draws[0].targetWidth, 1920);
    EXPECT_EQ(draws[1].viewport[2], 1920.0f);
}

// A draw that does not fit is dropped whole: it raises the skipped count, records nothing and
// leaves the write offset alone. Skipped draws and recorded draws carry over from frame to frame
// here, while beginScene rewinds the write offsets.
TEST_F(NullGfxTest, ImmediateDrawLargerThanTheDynamicBuffersIsSkipped) {
    // One vertex too many for the 4 MiB vertex buffer at stride 16.
    KyPipelineState* wide = makeTestPipeline(*gfx, 16, 0x7101);
    gfx->setPipelineState(wide);
    // Drops this test's reference to the second pipeline when the body ends.
    std::unique_ptr<KyPipelineState, void (*)(KyPipelineState*)> release(
        wide, [](KyPipelineState* state) { state->removeRef(); });
    // At 16 bytes a vertex, 4194304 / 16 = 262144 vertices fill the buffer exactly. Point lists
    // use one vertex per primitive, so the primitive count below is also the vertex count.
    const uint32_t fit = KyGfxDevice::kDynamicVertexBytes / 16;
    std::vector<uint8_t> vertices((fit + 1) * 16, 0);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::PointList, fit + 1, vertices.data());
    EXPECT_EQ(gfx->getSkippedDrawCount(), 1u);
    EXPECT_TRUE(gfx->getDraws().empty());
    EXPECT_EQ(gfx->getVertexWriteOffset(), 0u);

    // Exactly full fits; then nothing more does until the next frame.
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::PointList, fit, vertices.data());
    EXPECT_EQ(gfx->getDraws().size(), 1u);
    EXPECT_EQ(gfx->getVertexWriteOffset(), KyGfxDevice::kDynamicVertexBytes);
    // A single vertex is now too much, as the buffer does not start again from the front within a
    // frame.
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::PointList, 1, vertices.data());
    EXPECT_EQ(gfx->getSkippedDrawCount(), 2u);
    EXPECT_EQ(gfx->getDraws().size(), 1u);
    // The frame's count includes the one recorded draw and neither of the skipped ones.
    EXPECT_EQ(gfx->getFrameDrawCallCount(), 1u);

    // Indices: 1 MiB holds 524288 of them.
    gfx->beginScene(nullptr);
    const uint32_t indexFit = KyGfxDevice::kDynamicIndexBytes / 2;
    std::vector<uint16_t> indices(indexFit + 3, 0);
    // (524288 + 3) / 3 is 174763 in whole numbers, and that many triangles need 524289 indices,
    // one more than fits.
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, (indexFit + 3) / 3, indices.data(),
                                vertices.data());
    EXPECT_EQ(gfx->getSkippedDrawCount(), 3u);
    EXPECT_EQ(gfx->getDraws().size(), 1u);
    // Fitting exactly 524288 indices also proves that the skipped draw before it took up no index
    // space.
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::PointList, 1, indexFit, indices.data(), vertices.data());
    EXPECT_EQ(gfx->getDraws().size(), 2u);
    EXPECT_EQ(gfx->getIndexWriteOffset(), KyGfxDevice::kDynamicIndexBytes);

    // A primitive count whose byte size overflows 32 bits is refused, not wrapped.
    gfx->beginScene(nullptr);
    // Three vertices per triangle at 16 bytes make 0x60000000 × 48 = 0x1200000000 bytes. The low
    // 32 bits of that are zero, so a wrapped size would look like an empty draw that fits.
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 0x60000000u, vertices.data());
    EXPECT_EQ(gfx->getSkippedDrawCount(), 4u);
    EXPECT_EQ(gfx->getVertexWriteOffset(), 0u);
}

// Current values change with the frame, but peaks show up on the page one frame later. Byte sizes
// are cut down to whole units of 1024, while primitives are counted in thousands.
TEST_F(NullGfxTest, StatisticsPage) {
    // A frame without immediate geometry shows zero use.
    EXPECT_EQ(stats(),
              "Display Size: 1920x1080\n"
              "Primitives: max-0K cur-0K\n"
              "Draw Calls: max-0 cur-0\n"
              "DVB: size-4096K max-0K cur-0K\n"
              "DIB: size-1024K max-0K cur-0K\n");

    std::vector<uint8_t> vertices(12 * 3000, 0);
    std::vector<uint16_t> indices(3000, 0);
    // Both draws copy 3000 vertices of 12 bytes: 72000 / 1024 gives 70K. The 3000 indices take
    // 6000 bytes, shown as 5K, and 2 × 1000 triangles show as 2K.
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1000, vertices.data());
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 3000, 1000, indices.data(), vertices.data());
    gfx->endScene();
    EXPECT_EQ(stats(),
              "Display Size: 1920x1080\n"
              "Primitives: max-0K cur-2K\n"
              "Draw Calls: max-0 cur-2\n"
              "DVB: size-4096K max-0K cur-70K\n"
              "DIB: size-1024K max-0K cur-5K\n");
    gfx->resetStats();
    // After resetStats the getters still report the totals of the frame that has just ended, here
    // 2000 and below 7.
    EXPECT_EQ(gfx->getPrimitiveCount(), 2000u);
    EXPECT_EQ(gfx->getDrawCallCount(), 2u);

    // Next frame: nothing immediate; peaks stay, current drops to 0.
    gfx->beginScene(nullptr);
    // Seven lines are fewer than a thousand and show as 0K, although the draw call itself is
    // counted.
    gfx->drawPrimitive(KyGfxPrimitiveType::LineList, 0, 7);
    gfx->endScene();
    EXPECT_EQ(stats(),
              "Display Size: 1920x1080\n"
              "Primitives: max-2K cur-0K\n"
              "Draw Calls: max-2 cur-1\n"
              "DVB: size-4096K max-70K cur-0K\n"
              "DIB: size-1024K max-5K cur-0K\n");
    gfx->resetStats();
    EXPECT_EQ(gfx->getPrimitiveCount(), 7u);
    EXPECT_EQ(gfx->getMostPrimitives(), 2000u);
    EXPECT_EQ(gfx->getMostDrawCalls(), 2u);

    char small[8];
    // The result is the number of characters written, not the length of the full text: eight bytes
    // hold seven characters and the terminator.
    EXPECT_EQ(gfx->formatDevStats(small, sizeof(small)), 7u);
    EXPECT_STREQ(small, "Display");
}

// Clears are counted per call that clears something, whether they come from binding a target or
// from clear itself.
TEST_F(NullGfxTest, RenderTargetClearsAndFrameOrder) {
    KyGfxSetRenderTargetParams keep;
    keep.colorAction = 1;
    keep.depthAction = 0;
    gfx->setRenderTarget(keep);
    EXPECT_EQ(gfx->getClearCount(), 0);
    KyGfxSetRenderTargetParams clear;
    clear.colorAction = kKyGfxActionClear;
    clear.depthAction = kKyGfxActionClear;
    gfx->setRenderTarget(clear);
    // Colour and depth cleared by the same call count once.
    EXPECT_EQ(gfx->getClearCount(), 1);
    // With no flags set there is nothing to clear, so the count stays.
    gfx->clear(0, nullptr, 1.0f);
    EXPECT_EQ(gfx->getClearCount(), 1);
    gfx->clear(kKyGfxClearDepth, nullptr, 1.0f);
    EXPECT_EQ(gfx->getClearCount(), 2);

    gfx->endScene();
    gfx->present();
    gfx->beginScene(nullptr);
    EXPECT_EQ(gfx->getPresentCount(), 1);
    EXPECT_EQ(gfx->getVertexWriteOffset(), 0u);
    int width = 0;
    // Either output may be left out by passing null.
    gfx->getCurrentRenderTargetSize(&width, nullptr);
    EXPECT_EQ(width, 1920);
}

// Capability answers follow the current level, so they change down and back up without a new init.
TEST_F(NullGfxTest, CapabilitiesFollowTheFeatureLevelAndClipPlaneIsStored) {
    EXPECT_TRUE(gfx->supportsShadowMaps());
    EXPECT_TRUE(gfx->supportsDepthTextures());
    gfx->setFeatureLevel(0x9300);
    EXPECT_FALSE(gfx->supportsShadowMaps());
    EXPECT_FALSE(gfx->supportsDepthTextures());
    gfx->setFeatureLevel(0xa000);
    EXPECT_TRUE(gfx->supportsShadowMaps());

    KyVector4 plane{0.0f, 0.0f, 1.0f, -2.5f};
    gfx->setClipPlane(plane);
    EXPECT_EQ(gfx->getClipPlane()->z, 1.0f);
    EXPECT_EQ(gfx->getClipPlane()->w, -2.5f);

    gfx->setFlipInterval(2);
    EXPECT_EQ(gfx->getFlipInterval(), 2);
    // The pipeline bound in SetUp is still in place after the other setters.
    EXPECT_EQ(gfx->getPipelineState(), pipeline);
}

TEST_F(NullGfxTest, StateCallsAreRecordedInOrder) {
    std::unique_ptr<KyVertexBuffer> vb(gfx->createVertexBuffer(48, 0));
    std::unique_ptr<KyIndexBuffer> ib(gfx->createIndexBuffer(6, 0));
    // Empties the lists after the buffers exist, so the expected names start with the first state
    // call below.
    gfx->clearRecording();
    const KyRect rect{0.0f, 0.0f, 0.5f, 0.5f};
    gfx->setScissorRect(&rect);
    // Cancels the rectangle before a draw could apply it. Both calls are listed, but the draw uses
    // the slot without scissor.
    gfx->setScissorRect(nullptr);
    gfx->setVertexBuffer(vb.get());
    gfx->setIndexBuffer(ib.get());
    gfx->setCullMode(KyGfxCullMode::None);
    gfx->setFillMode(KyGfxFillMode::Wireframe);
    gfx->setClipPlane(KyVector4{0.0f, 1.0f, 0.0f, 0.0f});
    gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, 0, 2);
    const std::vector<std::string> expected = {"setScissorRect", "setScissorRect", "setVertexBuffer",
                                               "setIndexBuffer", "setCullMode",    "setFillMode",
                                               "setClipPlane",   "drawIndexedPrimitive"};
    std::vector<std::string> calls(gfx->getCalls().begin(), gfx->getCalls().end());
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(gfx->getDraws().size(), 1u);
    EXPECT_EQ(gfx->getDraws()[0].vertexBuffer, vb.get());
    EXPECT_EQ(gfx->getDraws()[0].indexBuffer, ib.get());
    EXPECT_EQ(gfx->getDraws()[0].rasterizerIndex, KyGfxDevice::rasterizerIndex(KyGfxFillMode::Wireframe,
                                                                                KyGfxCullMode::None, false));
    EXPECT_EQ(gfx->getClipPlane()->y, 1.0f);
}

// postInit reads the setting and registers a handler for later changes; preRelease takes the
// handler away and leaves the last value in place.
TEST_F(NullGfxTest, FlipIntervalFollowsItsSettingFromPostInitToPreRelease) {
    // Without a configuration manager the interval stays as it is.
    gfx->postInit();
    EXPECT_EQ(gfx->getFlipInterval(), 1);
    gfx->preRelease();

    KyJsonContainer data;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(data, R"({"Parameters": [
        {"Name": "Gfx/FlipInterval", "Type": "Int", "Default": 1, "Min": 0, "Max": 4, "Step": 1}]})"));
    KyConfigManager* config = KyConfigManager::create();
    ASSERT_TRUE(config->initFromData(data, ""));
    // No notification has run yet, so the 3 expected below must come from postInit reading the
    // current value.
    config->setInt("Gfx/FlipInterval", 3);  // set before the device registers
    gfx->postInit();
    EXPECT_EQ(gfx->getFlipInterval(), 3);
    config->setInt("Gfx/FlipInterval", 0);
    EXPECT_EQ(gfx->getFlipInterval(), 3);  // handlers run in the notification pass
    config->notifyChanges();
    EXPECT_EQ(gfx->getFlipInterval(), 0);
    config->setInt("Gfx/FlipInterval", 2);
    config->notifyChanges();
    EXPECT_EQ(gfx->getFlipInterval(), 2);

    gfx->preRelease();
    config->setInt("Gfx/FlipInterval", 4);
    config->notifyChanges();
    EXPECT_EQ(gfx->getFlipInterval(), 2);

    // A device destroyed without preRelease leaves no handler behind.
    gfx->postInit();
    // Destroying the device has to unregister its handler; otherwise the notification below would
    // call into a deleted object. TearDown then releases just the pipeline.
    gfx.reset();
    config->setInt("Gfx/FlipInterval", 1);
    config->notifyChanges();

    config->release();
    // Clearing the instance before the delete keeps later tests from finding a dead manager. The
    // first part of this test itself relies on there being none.
    config->resetInstance();
    delete config;
}

// Sources longer than the buffer are cut to its size: 16 bytes go into an 8-byte vertex buffer,
// and 4 of them into two 16-bit indices.
TEST(NullGfxBuffers, SetDataNeverReadsOrWritesPastEitherEnd) {
    KyNullVertexBuffer vb(8, false);
    const uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    vb.setData(data, sizeof(data));
    EXPECT_EQ(memcmp(vb.getCpuData(), data, 8), 0);
    // A shorter write replaces the first two bytes and leaves the rest, so byte 2 is still 3.
    vb.setData(data + 8, 2);
    EXPECT_EQ(vb.getCpuData()[0], 9);
    EXPECT_EQ(vb.getCpuData()[2], 3);
    vb.resize(4);
    EXPECT_EQ(vb.getSize(), 4u);
    KyNullIndexBuffer ib(2, false);
    ib.setData(data, sizeof(data));
    EXPECT_EQ(ib.getIndexCount(), 2u);
    EXPECT_EQ(memcmp(ib.getCpuData(), data, 4), 0);
}

}  // namespace
