// The OpenGL device rendering headless (SDL's offscreen driver on Mesa's
// software rasteriser) at 320 × 180, checked by reading the back buffer.
#include "KyDepthStencilState.h"
#include "KyGlGfx.h"
#include "KyGlTestVideo.h"
#include "KyGlPipelineState.h"
#include "KyIndexBuffer.h"
#include "KySys.h"
#include "KyTestPrograms.h"
#include "KyVertexBuffer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The tests turn clip space into pixels with this size: clip x = 0 is the edge between columns 159
// and 160, clip y = 0 the edge between rows 89 and 90. A change here shifts the sampled pixels and
// the rounding examples below.
constexpr int kGlGfxWidth = 320;
constexpr int kGlGfxHeight = 180;

// Position in clip space (y up, as the engine's projections produce it) and
// an RGBA8 colour.
struct GlGfxVertex {
    // Twelve bytes of position followed by four of colour. SetUp describes the same order to the
    // device, so a field moved here has to move in the layout there too.
    float x, y, z;
    uint8_t r, g, b, a;
};
// The immediate draws pass a bare vertex pointer and no stride, so this size has to match the
// stride the pipeline works out from its declaration. SetUp compares the two.
static_assert(sizeof(GlGfxVertex) == 16);


constexpr Rgb kBlue{0, 0, 255}, kGlGfxRed{255, 0, 0}, kGlGfxGreen{0, 255, 0}, kGlGfxWhite{255, 255, 255};

class TestSys : public KySys {
public:
    static constexpr const char* kComponentName = "TestSys";
    void resetInstance() override {}
    const char* getComponentName() const override { return kComponentName; }
};

// SetUp builds one colour pipeline and begins a blue frame, so a test body can draw at once. Draws
// go straight to the device, and pixel() reads the back buffer on first use and answers from that
// copy until `frame` is emptied. A test that draws again after reading has to clear `frame`, or it
// checks the old picture.
class GlGfxTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("gfx test", kGlGfxWidth, kGlGfxHeight);
        // GoogleTest runs TearDown even after a skip here, which is why the object pointers start
        // as null and are checked before release.
        if (IsSkipped()) return;

        KyTestProgram baked;
        baked.vertexSource = kColorVertexSource;
        baked.pixelSource = kColorPixelSource;
        program = loadProgram(*gfx, baked.bake());
        ASSERT_NE(program, nullptr);
        KyVertexDeclarationParams layout;
        // Elements are packed in the order they are added: Float3 takes bytes 0 to 11 and UByte4N
        // bytes 12 to 15, giving the 16 checked below.
        layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
        layout.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
        declaration = gfx->createVertexDeclaration(layout, program);
        pipeline = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
        ASSERT_EQ(pipeline->getVertexStride(), uint32_t(sizeof(GlGfxVertex)));
        startFrame(kBlue);
    }

    void TearDown() override {
        // References go in reverse order of dependence: the objects a test added, then the
        // pipeline, its declaration and its program. The device is closed last because they were
        // all created from it.
        for (KyRefObj* object : held) object->removeRef();
        for (KyRefObj* object : {static_cast<KyRefObj*>(pipeline), static_cast<KyRefObj*>(declaration),
                                 static_cast<KyRefObj*>(program)}) {
            if (object) object->removeRef();
        }
        closeDevice();
    }

    // Begins a scene on the back buffer, clears colour and depth, and binds the fixture's pipeline
    // with default depth state and no culling. It leaves `frame` as it is, so a second frame in
    // one test needs a frame.clear() as well.
    void startFrame(Rgb clear) {
        gfx->beginScene(nullptr);
        KyGfxSetRenderTargetParams params;
        params.colorAction = kKyGfxActionClear;
        params.clearColor = KyColor{clear.r, clear.g, clear.b, 255};
        params.depthAction = kKyGfxActionClear;
        // 1.0 is the far end of the depth range, so the first quad drawn at the default 0.5 passes
        // the depth test.
        params.clearDepth = 1.0f;
        gfx->setRenderTarget(params);
        gfx->setPipelineState(pipeline);
        gfx->setDepthStencilState(nullptr);
        // A test that wants culling has to set it after this call, since every new frame switches
        // it off again.
        gfx->setCullMode(KyGfxCullMode::None);
    }

    // The device's depth-stencil state, held until the test ends.
    KyDepthStencilState* depthState(KyGfxCompareFunc compare, bool write) {
        KyDepthStencilStateParams params;
        params.compare = compare;
        params.depthWrite = write ? 1 : 0;
        KyDepthStencilState* state = gfx->createDepthStencilState(params);
        // The reference from the create call is kept here and dropped in TearDown, so callers must
        // not release the state themselves.
        held.push_back(state);
        return state;
    }

    // Pixel (x, y) with y counted from the top.
    Rgb pixel(int x, int y) {
        // An empty `frame` means nothing has been read since the last clear. Several checks in a
        // row then share one read of the back buffer.
        if (frame.empty()) {
            int width = 0, height = 0;
            gfx->getDisplaySize(nullptr, &width, &height);
            // The size is asked for at the time of the read, so the copy fits after a resize too,
            // provided `frame` was empty by then.
            frame.resize(size_t(width) * height * 4);
            frameWidth = width;
            EXPECT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        }
        // Four bytes per pixel, top row first: (10, 90) at width 320 starts at byte (90 × 320 +
        // 10) × 4 = 115240. Alpha is left out of the result.
        const uint8_t* p = &frame[(size_t(y) * frameWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    static GlGfxVertex v(float x, float y, Rgb c, float z = 0.5f) { return GlGfxVertex{x, y, z, c.r, c.g, c.b, 255}; }

    // Two triangles covering clip-space rectangle [x0, x1] × [y0, y1].
    void drawQuad(float x0, float y0, float x1, float y1, Rgb c, float z = 0.5f) {
        // Strip order is top-left, bottom-left, top-right, bottom-right. The first triangle runs
        // counter-clockwise on the screen, so the quad is front-facing when y0 < y1 and x0 < x1.
        const GlGfxVertex quad[4] = {v(x0, y1, c, z), v(x0, y0, c, z), v(x1, y1, c, z), v(x1, y0, c, z)};
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    }

    KyShaderProgram* program = nullptr;
    KyVertexDeclaration* declaration = nullptr;
    KyPipelineState* pipeline = nullptr;
    std::vector<KyRefObj*> held;
    std::vector<uint8_t> frame;
    int frameWidth = 0;
};

TEST_F(GlGfxTest, ClearsAndDrawsWithATopLeftOrigin) {
    EXPECT_STREQ(gfx->getComponentName(), "KyGlGfx");
    EXPECT_EQ(KyGlGfx::instance(), gfx.get());
    int width = 0, height = 0;
    gfx->getDisplaySize(nullptr, &width, &height);
    EXPECT_EQ(width, kGlGfxWidth);
    EXPECT_EQ(height, kGlGfxHeight);
    // Red in the top-left quadrant of clip space (x < 0, y > 0).
    drawQuad(-1.0f, 0.0f, 0.0f, 1.0f, kGlGfxRed);
    // The quad fills columns 0 to 159 and rows 0 to 89. (159, 89) is its last pixel, while (160,
    // 10) and (10, 90) lie just past its right and bottom edges. A picture upside down would turn
    // (10, 10) blue.
    EXPECT_EQ(pixel(10, 10), kGlGfxRed);
    EXPECT_EQ(pixel(159, 89), kGlGfxRed);
    EXPECT_EQ(pixel(160, 10), kBlue);
    EXPECT_EQ(pixel(10, 90), kBlue);
    EXPECT_EQ(pixel(310, 170), kBlue);
    // The clear and the read of the back buffer have both happened by now, and neither may add to
    // the counts.
    EXPECT_EQ(gfx->getFrameDrawCallCount(), 1u);
    EXPECT_EQ(gfx->getFramePrimitiveCount(), 2u);
}

TEST_F(GlGfxTest, CounterClockwiseOnScreenIsTheFrontFace) {
    // On the screen (y down): top-left, bottom-left, bottom-right runs
    // counter-clockwise. Clip-space y is up.
    const GlGfxVertex ccw[3] = {v(-0.9f, 0.9f, kGlGfxRed), v(-0.9f, -0.9f, kGlGfxRed), v(-0.1f, -0.9f, kGlGfxRed)};
    // The mirrored order: top-left, bottom-right, bottom-left runs clockwise on the screen.
    const GlGfxVertex cw[3] = {v(0.1f, 0.9f, kGlGfxGreen), v(0.9f, -0.9f, kGlGfxGreen), v(0.1f, -0.9f, kGlGfxGreen)};
    struct Case {
        KyGfxCullMode cull;
        bool ccwVisible, cwVisible;
    };
    const Case cases[] = {
        {KyGfxCullMode::None, true, true},
        {KyGfxCullMode::Back, true, false},
        {KyGfxCullMode::Front, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.cull));
        startFrame(kBlue);
        frame.clear();
        // This has to follow startFrame, which sets the mode back to None.
        gfx->setCullMode(c.cull);
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, ccw);
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, cw);
        // (30, 150) is about clip (-0.81, -0.67), inside the first triangle, and (190, 150) about
        // (0.19, -0.67), inside the second.
        EXPECT_EQ(pixel(30, 150), c.ccwVisible ? kGlGfxRed : kBlue);
        EXPECT_EQ(pixel(190, 150), c.cwVisible ? kGlGfxGreen : kBlue);
    }
}

TEST_F(GlGfxTest, ViewportIsRoundedToWholePixelsFromTheTop) {
    // 1/128 × 320 = 2.5 → 3 and 1/8 × 180 = 22.5 → 23; width 160, height 45.
    gfx->setViewport(KyRect{1.0f / 128, 1.0f / 8, 0.5f, 0.25f});
    // A quad over all of clip space fills exactly the viewport, so the edges of the green area are
    // the viewport's edges.
    drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, kGlGfxGreen);
    // Green has to cover columns 3 to 162 (3 + 160 - 1) and rows 23 to 67 (23 + 45 - 1). Each pair
    // of checks takes the pixels on both sides of one edge. Rounding halves to even would start at
    // column 2 and row 22 and fail here.
    EXPECT_EQ(pixel(2, 40), kBlue);
    EXPECT_EQ(pixel(3, 40), kGlGfxGreen);
    EXPECT_EQ(pixel(162, 40), kGlGfxGreen);
    EXPECT_EQ(pixel(163, 40), kBlue);
    EXPECT_EQ(pixel(50, 22), kBlue);
    EXPECT_EQ(pixel(50, 23), kGlGfxGreen);
    EXPECT_EQ(pixel(50, 67), kGlGfxGreen);
    EXPECT_EQ(pixel(50, 68), kBlue);
}

TEST_F(GlGfxTest, ScissorIsRoundedAndSwitchesOffAtTheNextDraw) {
    // left round(2.5) = 3, top round(22.5) = 23, right round(82.5) = 83,
    // bottom round(67.5) = 68.
    KyRect rect{1.0f / 128, 1.0f / 8, 0.25f, 0.25f};
    gfx->setScissorRect(&rect);
    drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, kGlGfxGreen);
    gfx->setScissorRect(nullptr);
    // Clearing ignores the scissor, as it does for the render target clear.
    EXPECT_EQ(pixel(2, 40), kBlue);
    // The scissor's right and bottom edges are exclusive: columns 3 to 82 and rows 23 to 67 are
    // drawn.
    EXPECT_EQ(pixel(3, 40), kGlGfxGreen);
    EXPECT_EQ(pixel(82, 40), kGlGfxGreen);
    EXPECT_EQ(pixel(83, 40), kBlue);
    EXPECT_EQ(pixel(40, 22), kBlue);
    EXPECT_EQ(pixel(40, 23), kGlGfxGreen);
    EXPECT_EQ(pixel(40, 67), kGlGfxGreen);
    EXPECT_EQ(pixel(40, 68), kBlue);

    frame.clear();
    // This quad starts at column 240 and row 135, wholly outside the old scissor, so red can
    // appear only if the scissor is really off for this draw.
    drawQuad(0.5f, -1.0f, 1.0f, -0.5f, kGlGfxRed);
    EXPECT_EQ(pixel(310, 170), kGlGfxRed);

    // A clear while the scissor is on still clears the whole target.
    gfx->setScissorRect(&rect);
    const KyColor white{255, 255, 255, 255};
    gfx->clear(kKyGfxClearColor, &white, 1.0f);
    frame.clear();
    // This pixel was red and lies outside the scissor, so white here shows that the clear was not
    // cut.
    EXPECT_EQ(pixel(310, 170), kGlGfxWhite);
}

TEST_F(GlGfxTest, IndexedAndBufferDrawsAfterImmediateDraws) {
    // A static quad on the right half, drawn from the caller's buffers after
    // immediate draws moved stream 0 and the index buffer to the dynamic ones.
    const GlGfxVertex quad[4] = {v(0.0f, 1.0f, kGlGfxRed), v(0.0f, -1.0f, kGlGfxRed), v(1.0f, 1.0f, kGlGfxRed), v(1.0f, -1.0f, kGlGfxRed)};
    // The two triangles share the edge between vertices 1 and 2. The vertices also stand in strip
    // order, which lets the second half of the test draw the same buffer as a strip without
    // indices.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // The vertex buffer is sized in bytes and the index buffer in indices, while both setData
    // calls take bytes. Both buffers are local, so they are destroyed before TearDown closes the
    // device.
    std::unique_ptr<KyVertexBuffer> vb(gfx->createVertexBuffer(sizeof(quad), 0));
    std::unique_ptr<KyIndexBuffer> ib(gfx->createIndexBuffer(6, 0));
    vb->setData(quad, sizeof(quad));
    ib->setData(indices, sizeof(indices));
    // Bound before the immediate draws on purpose: the later buffer draw must find these bindings
    // again without the caller repeating them.
    gfx->setVertexBuffer(vb.get());
    gfx->setIndexBuffer(ib.get());

    const GlGfxVertex left[4] = {v(-1.0f, 1.0f, kGlGfxGreen), v(-1.0f, 0.0f, kGlGfxGreen), v(-0.5f, 1.0f, kGlGfxGreen),
                            v(-0.5f, 0.0f, kGlGfxGreen)};
    const uint16_t leftIndices[6] = {0, 1, 2, 2, 1, 3};
    // Four vertices and two triangles; the indices count from the start of the vertices passed in
    // this call.
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 4, 2, leftIndices, left);
    drawQuad(-1.0f, -1.0f, -0.5f, 0.0f, kGlGfxWhite);
    gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, 0, 2);

    EXPECT_EQ(pixel(20, 20), kGlGfxGreen);
    EXPECT_EQ(pixel(20, 160), kGlGfxWhite);
    // The immediate quads end at column 79 and the static one starts at column 160. Blue between
    // them, with red on the right, shows that the last draw did not reuse the immediate vertices.
    EXPECT_EQ(pixel(100, 90), kBlue);
    EXPECT_EQ(pixel(200, 20), kGlGfxRed);
    EXPECT_EQ(pixel(300, 170), kGlGfxRed);
    EXPECT_EQ(gfx->getFrameDrawCallCount(), 3u);

    // The static buffer alone (drawPrimitive restores stream 0 only).
    startFrame(kBlue);
    frame.clear();
    // Moves stream 0 to the dynamic buffer once more, so the following drawPrimitive has something
    // to restore.
    drawQuad(-1.0f, -1.0f, -0.5f, 0.0f, kGlGfxWhite);
    gfx->drawPrimitive(KyGfxPrimitiveType::TriangleStrip, 0, 2);
    EXPECT_EQ(pixel(300, 10), kGlGfxRed);
    EXPECT_EQ(pixel(20, 160), kGlGfxWhite);
}

TEST_F(GlGfxTest, DefaultDepthTestAndDepthStates) {
    drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, kGlGfxGreen, 0.2f);
    drawQuad(-1.0f, -1.0f, 0.0f, 1.0f, kGlGfxRed, 0.8f);  // behind: hidden
    // This read fills `frame`, so it has to be cleared below before the later draws can be
    // checked.
    EXPECT_EQ(pixel(40, 90), kGlGfxGreen);

    // With Always the red quad at 0.9 covers green at 0.2. With writing off, the stored depth
    // stays 0.2.
    gfx->setDepthStencilState(depthState(KyGfxCompareFunc::Always, false));
    drawQuad(0.0f, -1.0f, 1.0f, 1.0f, kGlGfxRed, 0.9f);  // depth test off
    gfx->setDepthStencilState(depthState(KyGfxCompareFunc::LessEqual, true));
    // Covers the lower half at exactly the stored depth of 0.2, which a strict Less test would
    // reject.
    drawQuad(-1.0f, -1.0f, 1.0f, 0.0f, kGlGfxWhite, 0.2f);  // equal depth passes
    frame.clear();
    EXPECT_EQ(pixel(240, 40), kGlGfxRed);
    EXPECT_EQ(pixel(40, 150), kGlGfxWhite);
    EXPECT_EQ(pixel(40, 40), kGlGfxGreen);
}

TEST_F(GlGfxTest, ResizePresentAndFullScreenState) {
    // A zero width, as a minimised window may report, must not keep the following resize from
    // giving the full size.
    gfx->resize(nullptr, 0, 100);
    gfx->resize(nullptr, kGlGfxWidth, kGlGfxHeight);
    int width = 0, height = 0;
    gfx->getDisplaySize(nullptr, &width, &height);
    EXPECT_EQ(width, kGlGfxWidth);
    EXPECT_EQ(height, kGlGfxHeight);

    gfx->resize(nullptr, 160, 90);
    gfx->getDisplaySize(nullptr, &width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 90);
    // Nothing has been read in this test yet, so `frame` is still empty and pixel() will size it
    // for 160 × 90.
    startFrame(kGlGfxRed);
    drawQuad(-1.0f, 0.0f, 0.0f, 1.0f, kGlGfxGreen);
    EXPECT_EQ(pixel(10, 10), kGlGfxGreen);
    EXPECT_EQ(pixel(150, 80), kGlGfxRed);
    std::vector<uint8_t> tooSmall(16);
    // A frame of 160 × 90 needs 57600 bytes. A buffer that is too small has to be refused rather
    // than partly filled.
    EXPECT_FALSE(gfx->readBackBuffer(tooSmall.data(), tooSmall.size()));

    gfx->endScene();
    gfx->setFlipInterval(0);
    gfx->present();
    gfx->setFlipInterval(1);
    gfx->present();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Starts as true so that a call which succeeds without writing the result fails the check
    // below.
    bool fullscreen = true;
    ASSERT_TRUE(gfx->getFullscreenState(&fullscreen));
    EXPECT_FALSE(fullscreen);
}

TEST_F(GlGfxTest, ContextMovesToAnotherThreadAndBack) {
    // An OpenGL context can be current on one thread at a time, so this thread has to let go
    // before the other one can take it.
    gfx->releaseThreadOwnership();
    EXPECT_FALSE(gfx->isOwnedByCallingThread());
    // A plain bool is enough, as join() orders the write in the thread before the read below.
    bool ownedThere = false;
    std::thread renderThread([&] {
        gfx->acquireThreadOwnership();
        ownedThere = gfx->isOwnedByCallingThread();
        drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, kGlGfxGreen);
        // Waits until the quad is drawn, so the picture is complete before the context changes
        // hands.
        glFinish();
        gfx->releaseThreadOwnership();
        SDL_TLSCleanup();  // SDL keeps per-thread state for threads it did not start
    });
    renderThread.join();
    // Must come after join(), when the other thread has released the context. pixel() below reads
    // the back buffer from this thread.
    gfx->acquireThreadOwnership();
    EXPECT_TRUE(ownedThere);
    EXPECT_TRUE(gfx->isOwnedByCallingThread());
    EXPECT_EQ(pixel(160, 90), kGlGfxGreen);
}

// Writes the pixel's row from the top (green) and its column (blue, below
// 256) as the device's target-origin block gives them on either kind of target.
const char* const kGlGfxRowPixelSource = R"(#version 450 core
layout(std140, binding = 28) uniform KyTargetOrigin { vec4 gTargetOrigin; };
in vec4 vColor;
out vec4 oColor;
void main() {
    float row = gTargetOrigin.x + gTargetOrigin.y * gl_FragCoord.y;
    oColor = vec4(vColor.r, (row - 0.5) / 255.0, (gl_FragCoord.x - 0.5) / 255.0, 1.0);
}
)";

TEST_F(GlGfxTest, TheFrameIsDrawnIntoTheWindowUprightAndAsTheOffscreenPathDrawsIt) {
    ASSERT_TRUE(gfx->isDrawingIntoWindow()) << "the window was made with the back buffer's formats";
    KyTestProgram rows;
    rows.vertexSource = kColorVertexSource;
    rows.pixelSource = kGlGfxRowPixelSource;
    rows.vertexHash = 0x1101;  // stages are shared by hash
    rows.pixelHash = 0x2101;
    KyShaderProgram* rowProgram = loadProgram(*gfx, rows.bake());
    ASSERT_NE(rowProgram, nullptr);
    held.push_back(rowProgram);
    KyVertexDeclarationParams layout;
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    layout.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
    KyVertexDeclaration* rowDeclaration = gfx->createVertexDeclaration(layout, rowProgram);
    held.push_back(rowDeclaration);
    KyPipelineState* rowPipeline = gfx->createPipelineState(rowProgram, rowDeclaration, KyPipelineStateParams{});
    held.push_back(rowPipeline);

    // One frame of every rectangle given from the top-left: a viewport
    // (x 80..240, y 20..65) filled by the row shader, a scissor (x 250..290,
    // y 10..40) cutting a red quad, and culling by winding at the bottom.
    auto drawFrame = [&] {
        startFrame(kBlue);
        frame.clear();
        GLint bound = -1;
        // Asked after startFrame has set the render target, so this is the framebuffer the frame
        // is drawn to. The lambda returns it, letting the caller tell the window (0) from an
        // offscreen target.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        gfx->setPipelineState(rowPipeline);
        gfx->setViewport(KyRect{0.25f, 1.0f / 9, 0.5f, 0.25f});
        // Red 255 comes from the vertex colour, while the shader replaces green and blue with the
        // pixel's row and column.
        drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, kGlGfxRed);
        // The scissor rectangle and the triangles below are laid out for the whole target, so the
        // viewport has to be full again first.
        gfx->setViewport(KyRect{0.0f, 0.0f, 1.0f, 1.0f});
        gfx->setPipelineState(pipeline);
        const KyRect cut{250.0f / 320, 10.0f / 180, 40.0f / 320, 30.0f / 180};
        gfx->setScissorRect(&cut);
        // Covers columns 240 to 319 and rows 0 to 89, more than the cut on all sides, so the red
        // edges are the scissor's own.
        drawQuad(0.5f, 0.0f, 1.0f, 1.0f, kGlGfxRed);
        gfx->setScissorRect(nullptr);
        gfx->setCullMode(KyGfxCullMode::Back);
        const GlGfxVertex ccw[3] = {v(-0.9f, -0.2f, kGlGfxWhite), v(-0.9f, -0.9f, kGlGfxWhite),
                                    v(-0.1f, -0.9f, kGlGfxWhite)};
        const GlGfxVertex cw[3] = {v(0.1f, -0.2f, kGlGfxGreen), v(0.9f, -0.9f, kGlGfxGreen),
                                   v(0.1f, -0.9f, kGlGfxGreen)};
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, ccw);
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, cw);
        gfx->endScene();
        return bound;
    };

    EXPECT_EQ(drawFrame(), 0) << "the back buffer is the window's framebuffer";
    ASSERT_TRUE(gfx->isDrawingIntoWindow());
    // Rows 20 and 64 are the first and last in the viewport. OpenGL counts window rows from the
    // bottom, so row 20 has gl_FragCoord.y = 159.5; the target-origin block has to turn that into
    // 20.5, and the shader writes (20.5 - 0.5) / 255, which reads back as 20.
    for (int y : {20, 21, 40, 64}) {
        EXPECT_EQ(pixel(80, y), (Rgb{255, uint8_t(y), 80})) << y;
        EXPECT_EQ(pixel(200, y), (Rgb{255, uint8_t(y), 200})) << y;
    }
    EXPECT_EQ(pixel(79, 40), kBlue);
    EXPECT_EQ(pixel(240, 40), kBlue);
    EXPECT_EQ(pixel(120, 19), kBlue);
    EXPECT_EQ(pixel(120, 65), kBlue);
    EXPECT_EQ(pixel(250, 10), kGlGfxRed);
    EXPECT_EQ(pixel(289, 39), kGlGfxRed);
    EXPECT_EQ(pixel(249, 20), kBlue);
    EXPECT_EQ(pixel(270, 9), kBlue);
    EXPECT_EQ(pixel(270, 40), kBlue);
    EXPECT_EQ(pixel(30, 150), kGlGfxWhite) << "counter-clockwise on the screen: the front";
    EXPECT_EQ(pixel(190, 150), kBlue) << "clockwise: culled";

    // Framebuffer 0 itself holds the picture, bottom row first, before any present.
    std::vector<uint8_t> window(frame.size());
    // Reads the window's framebuffer directly, past readBackBuffer and any flip it makes. It has
    // to happen before present(), since a swap may leave the back buffer's contents undefined.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kGlGfxWidth, kGlGfxHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    const size_t rowBytes = size_t(kGlGfxWidth) * 4;
    for (int y = 0; y < kGlGfxHeight; ++y) {
        for (size_t i = 0; i < rowBytes; i += 4) {
            const uint8_t* upright = &frame[size_t(y) * rowBytes + i];
            // Row y from the top is row 179 - y from the bottom, so upright row 20 is compared
            // with raw row 159.
            const uint8_t* raw = &window[size_t(kGlGfxHeight - 1 - y) * rowBytes + i];
            // Compares red, green and blue; the window's alpha is not checked.
            ASSERT_TRUE(std::equal(upright, upright + 3, raw)) << "row " << y << ", column " << i / 4;
        }
    }
    gfx->present();
    // The window path's picture is kept as the reference for both later frames, because drawFrame
    // empties `frame`.
    const std::vector<uint8_t> direct = frame;

    // The offscreen back buffer and its flipped copy give the same picture.
    gfx->setOffscreenBackBuffer(true);
    EXPECT_NE(drawFrame(), 0);
    EXPECT_FALSE(gfx->isDrawingIntoWindow());
    // Called for its side effect: it fills `frame`, which drawFrame left empty, so the whole
    // picture can be compared.
    pixel(0, 0);
    EXPECT_TRUE(frame == direct) << "the two paths draw different pictures";
    gfx->present();

    // A main size the window does not have is drawn offscreen too.
    gfx->setOffscreenBackBuffer(false);
    gfx->resize(nullptr, 160, 90);
    // The answer has to change with the resize itself, before a new frame is begun, and change
    // back once the sizes agree again.
    EXPECT_FALSE(gfx->isDrawingIntoWindow());
    gfx->resize(nullptr, kGlGfxWidth, kGlGfxHeight);
    EXPECT_TRUE(gfx->isDrawingIntoWindow());
    EXPECT_EQ(drawFrame(), 0);
    pixel(0, 0);
    EXPECT_TRUE(frame == direct);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlGfxTest, BlendCacheGrowsOncePerDistinctParameterSet) {
    // Counts are compared with this starting value, because the device and the fixture's pipeline
    // may already have added states.
    size_t start = gfx->getBlendStateCount();
    KyPipelineStateParams alpha;
    alpha.blendOn = 1;
    alpha.srcBlend = KyGfxBlendMode::SrcAlpha;
    alpha.dstBlend = KyGfxBlendMode::InvSrcAlpha;
    int index = gfx->getBlendState(alpha);
    EXPECT_EQ(gfx->getBlendStateCount(), start + 1);
    KyPipelineStateParams shadow = alpha;
    shadow.extra[0] = 1;  // not part of the blend state
    // The same index has to come back even though the parameters differ, as the lookup must ignore
    // fields that do not affect blending.
    EXPECT_EQ(gfx->getBlendState(shadow), index);
    // Default parameters are expected at index 0, so asking for them adds no entry.
    EXPECT_EQ(gfx->getBlendState(KyPipelineStateParams{}), 0);
    EXPECT_EQ(gfx->getBlendStateCount(), start + 1);

    // Half-transparent white over blue.
    KyPipelineState* blended = gfx->createPipelineState(program, declaration, alpha);
    gfx->setPipelineState(blended);
    GlGfxVertex quad[4] = {v(-1, 1, kGlGfxWhite), v(-1, -1, kGlGfxWhite), v(1, 1, kGlGfxWhite), v(1, -1, kGlGfxWhite)};
    // Alpha 128 / 255 is about 0.502. Over blue (0, 0, 255), red becomes 255 × 0.502 = 128, and
    // blue 128 + 127 = 255. The tolerances leave room for rounding.
    for (GlGfxVertex& q : quad) q.a = 128;
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    Rgb mixed = pixel(160, 90);
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 255, 1);
    // Binds the fixture's pipeline again first, so the blended one is no longer current when its
    // reference is dropped.
    gfx->setPipelineState(pipeline);
    blended->removeRef();
}

TEST(GlGfxInit, WithoutAUsableContextShowsTheFatalMessage) {
    if (!startVideo()) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    // A window without OpenGL support cannot carry a context.
    SDL_Window* window = SDL_CreateWindow("no gl", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window) GTEST_SKIP() << "no window: " << SDL_GetError();
    // Static so that the handler can reach them without capturing anything. They outlive the test,
    // hence the clearing when it is run repeatedly.
    static std::string caption, text;
    caption.clear();
    text.clear();
    TestSys sys;
    KySys::setMessageBoxHandler([](const char* c, const char* t) {
        caption = c;
        text = t;
    });
    std::unique_ptr<KyGlGfx> gfx(KyGlGfx::create());
    EXPECT_FALSE(gfx->init(window));
    EXPECT_EQ(caption, "Fatal Error");
    EXPECT_EQ(text, "This game requires Direct3D 10 or greater.");
    // After a failed init the query has to report failure, and it must accept a null result
    // pointer.
    EXPECT_FALSE(gfx->getFullscreenState(nullptr));
    // The handler is removed before the test ends so that later tests do not write into these
    // strings.
    KySys::setMessageBoxHandler(nullptr);
    // The device goes before the window it was given.
    gfx.reset();
    SDL_DestroyWindow(window);
}

TEST(GlGfxInit, WithoutAWindowMakesADeviceWithoutSwapChain) {
    if (!startVideo()) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    // Set before init and removed right after it, ahead of the skip, so the override does not leak
    // into other tests. The text is hexadecimal without a prefix: "a000" has to give 0xa000.
    setenv(KyGlGfx::kFeatureLevelVariable, "a000", 1);
    std::unique_ptr<KyGlGfx> gfx(KyGlGfx::create());
    bool ok = gfx->init(nullptr);
    unsetenv(KyGlGfx::kFeatureLevelVariable);
    if (!ok) GTEST_SKIP() << "no OpenGL 4.5 core context: " << SDL_GetError();
    EXPECT_EQ(gfx->getFeatureLevel(), 0xa000);
    EXPECT_TRUE(gfx->supportsShadowMaps());
    // Starting at -1 shows that the call really writes the zeros expected without a window.
    int width = -1, height = -1;
    gfx->getDisplaySize(nullptr, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    bool fullscreen = false;
    EXPECT_FALSE(gfx->getFullscreenState(&fullscreen));
    gfx->beginScene(nullptr);
    gfx->present();  // nothing to show, no failure
    std::unique_ptr<KyVertexBuffer> vb(gfx->createVertexBuffer(64, kKyGfxBufferDynamic));
    EXPECT_EQ(vb->getCpuData(), nullptr);
    // The buffer is freed while the device that created it still exists.
    vb.reset();
    gfx.reset();
}

}  // namespace
