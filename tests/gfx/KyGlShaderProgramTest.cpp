// Baked GLSL programs on the OpenGL device, headless: loaded from the baked
// layout, bound through pipeline states, fed by constants and vertex
// attributes at the convention's places, checked by reading pixels back.
#include "KyDepthStencilState.h"
#include "KyGfxSharedObjects.h"
#include "KyGlGfx.h"
#include "KyGlTestVideo.h"
#include "KyGlShaderProgram.h"
#include "KyMatrix.h"
#include "KyNullGfx.h"
#include "KyShader.h"
#include "KyTestPrograms.h"
#include "KyVector4.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Bakes small GLSL programs, draws with them and judges the result by colour probes in a frame
// cleared to blue, so pure blue at a probe means that no draw reached it. load() and pipeline()
// put what they create into the `held` list of the base fixture, which TearDown empties, so the
// test bodies release only what they make outside those helpers. One test ends the device early
// instead of drawing, to check what the surviving objects do.
constexpr int kGlShaderProgramWidth = 320;
constexpr int kGlShaderProgramHeight = 180;

// A std140 mat4 is read column by column, so the fourth stored row of a KyMatrix, its translation,
// becomes the fourth GLSL column. That is why the matrix stands on the left here and needs no
// transpose.
const char* kTransformVertex = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(std140, binding = 0) uniform VsBuffer0 { mat4 gTransform; };
void main() { gl_Position = gTransform * vec4(aPosition, 1.0); }
)";

// Buffer n of the pixel stage sits at binding 14 + n here, while the vertex stage starts at 0.
// Multiplying the two colours makes the result depend on both buffers.
const char* kColorPixel = R"(#version 450 core
layout(std140, binding = 14) uniform PsBuffer0 { vec4 gColor; };
layout(std140, binding = 15) uniform PsBuffer1 { vec4 gTint; };
out vec4 oColor;
void main() { oColor = gColor * gTint; }
)";

// Attributes at TEXCOORD1 (float2) and BLENDINDICES (four unsigned bytes).
const char* kAttributeVertex = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(location = 9) in vec2 aTexCoord1;
layout(location = 7) in uvec4 aIndices;
out vec3 vColor;
void main() {
    gl_Position = vec4(aPosition, 1.0);
    vColor = vec3(aTexCoord1, aIndices.z == 3u ? 1.0 : 0.0);
}
)";

const char* kAttributePixel = R"(#version 450 core
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// The buffer sizes follow the std140 blocks: 64 bytes for the mat4 and 16 for each vec4. Each
// constant names its stage (0 vertex, 1 pixel), its buffer within that stage and its offset, so
// gTint is at the start of the second pixel buffer. Change a shader block and these entries must
// change with it.
KyTestProgram colorProgram() {
    KyTestProgram p;
    p.vertexSource = kTransformVertex;
    p.pixelSource = kColorPixel;
    p.vertexHash = hashFnv32(kTransformVertex);
    p.pixelHash = hashFnv32(kColorPixel);
    p.vertexBuffers = {64};
    p.pixelBuffers = {16, 16};
    p.constant("gTransform", 0, 0, 0).constant("gColor", 1, 0, 0).constant("gTint", 1, 1, 0);
    return p;
}

class GlShaderProgramTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("program test", kGlShaderProgramWidth, kGlShaderProgramHeight);
        // GTEST_SKIP inside openDevice returns only from that function, so without this check the
        // scene would begin on a device that may not exist.
        if (IsSkipped()) return;
        beginClearedScene(KyColor{0, 0, 255, 255});
    }

    void TearDown() override { closeDevice(); }

    // A pipeline state of `program` over `layout`; the fixture holds it.
    KyPipelineState* pipeline(KyShaderProgram* program, const KyVertexDeclarationParams& layout) {
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
        KyPipelineState* state = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
        // closeDevice drops references in the order they were added, so the program goes before
        // the declaration and the state built on it.
        held.push_back(declaration);
        held.push_back(state);
        return state;
    }

    KyShaderProgram* load(const KyTestProgram& baked) {
        KyShaderProgram* program = loadProgram(*gfx, baked.bake());
        // A null program stays out of `held`, because closeDevice calls removeRef on each entry.
        if (program) held.push_back(program);
        return program;
    }

    // Reads the whole frame back on each call, so a probe after a second draw sees that draw.
    // Pixel (70, 90) starts at byte (90 * 320 + 70) * 4 = 115480; alpha is dropped.
    Rgb pixel(int x, int y) {
        std::vector<uint8_t> frame(size_t(kGlShaderProgramWidth) * kGlShaderProgramHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        const uint8_t* p = &frame[(size_t(y) * kGlShaderProgramWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

};

// Evaluates `actual` once, since pixel() costs a full read-back. The tolerance of 2 absorbs
// rounding: 0.5 is 127.5 in eight bits and may be stored as 127 or 128.
#define EXPECT_RGB(actual, R, G, B)                                        \
    do {                                                                  \
        Rgb c_ = (actual);                                                \
        EXPECT_NEAR(c_.r, R, 2);                                          \
        EXPECT_NEAR(c_.g, G, 2);                                          \
        EXPECT_NEAR(c_.b, B, 2);                                          \
    } while (0)

TEST_F(GlShaderProgramTest, BakedProgramDrawsWithItsConstantsAndLoadsOnTheNullDeviceToo) {
    const KyTestProgram baked = colorProgram();
    KyShaderProgram* program = load(baked);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(static_cast<KyGlShaderProgram*>(program)->getGlProgram(), 0u);
    KyVertexDeclarationParams xyz;
    xyz.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    gfx->setPipelineState(pipeline(program, xyz));

    // The left half of clip space, moved right by a quarter of the screen
    // through the translation row: matrices arrive as stored.
    KyMatrix transform;
    // Clip space is 2 wide, so 0.5 is 80 of 320 pixels. The quad's x range of -1 to 0 becomes -0.5
    // to 0.5, pixels 80 to 240, and the four probes lie 10 pixels either side of those edges.
    transform.setTranslation({0.5f, 0.0f, 0.0f});
    program->setConstantMatrix(program->getConstantByName("gTransform"), transform);
    program->setConstantColor4(program->getConstantByName("gColor"), KyColor{255, 0, 0, 255});
    program->setConstantVector4(program->getConstantByName("gTint"), KyVector4{1, 1, 1, 1});
    const float quad[12] = {-1, 1, 0.5f, -1, -1, 0.5f, 0, 1, 0.5f, 0, -1, 0.5f};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    EXPECT_RGB(pixel(70, 90), 0, 0, 255);
    EXPECT_RGB(pixel(90, 90), 255, 0, 0);
    EXPECT_RGB(pixel(230, 90), 255, 0, 0);
    EXPECT_RGB(pixel(250, 90), 0, 0, 255);

    // Changed constants reach the next draw: both pixel-stage buffers.
    program->setConstantColor4(program->getConstantByName("gColor"), KyColor{255, 255, 255, 255});
    // White times (0, 1, 0, 1) gives green only if both pixel buffers were refreshed; a stale
    // gColor would give black.
    program->setConstantFloat4(program->getConstantByName("gTint"), 0.0f, 1.0f, 0.0f, 1.0f);
    // The quad now covers pixels 160 to 320. It overlaps the first one at the same depth of 0.5,
    // and the fixture's Always depth state lets it overwrite red at x = 170, while x = 90 keeps
    // the first draw's red.
    transform.setTranslation({1.0f, 0.0f, 0.0f});
    program->setConstantMatrix(program->getConstantByName("gTransform"), transform);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    EXPECT_RGB(pixel(90, 90), 255, 0, 0);
    EXPECT_RGB(pixel(170, 90), 0, 255, 0);
    EXPECT_RGB(pixel(310, 90), 0, 255, 0);
    // A mask of 0 after the draw means that no changed pixel buffer is still waiting to be
    // uploaded.
    EXPECT_EQ(program->getPixelShader()->getDirtyMask(), 0u);

    // The same bytes on the recording device.
    KyNullGfx null;
    KyShaderProgram* recorded = loadProgram(null, baked.bake());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->getConstantCount(), 3);
    EXPECT_EQ(recorded->getPixelShader()->getBufferSize(1), 16u);
    // Released here and not through `held`, which is emptied only after the local null device has
    // been destroyed.
    recorded->removeRef();
}

TEST_F(GlShaderProgramTest, AttributesArriveAtTheConventionsLocations) {
    KyTestProgram baked;
    baked.vertexSource = kAttributeVertex;
    baked.pixelSource = kAttributePixel;
    baked.vertexHash = hashFnv32(kAttributeVertex);
    baked.pixelHash = hashFnv32(kAttributePixel);
    KyShaderProgram* program = load(baked);
    ASSERT_NE(program, nullptr);
    KyVertexDeclarationParams layout;
    // Offsets follow the order of these calls: position at 0, indices at 12, texture coordinate at
    // 16, 24 bytes in total. Shader locations come from the usage and its index instead, so the
    // indices go to 7 and TEXCOORD1 to 9 whatever their order here.
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    layout.addElement(0, KyGfxVertexElementType::UByte4, KyGfxVertexUsage::BlendIndices, 0);
    layout.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 1);
    KyPipelineState* state = pipeline(program, layout);
    ASSERT_EQ(state->getVertexStride(), 24u);
    gfx->setPipelineState(state);

    // Must match the declaration above field by field, as the vertices are handed over as raw
    // bytes.
    struct Vertex {
        float x, y, z;
        uint8_t indices[4];
        float u, v;
    };
    static_assert(sizeof(Vertex) == 24);
    // The third index is 3, which the shader compares as an integer; any other value arriving
    // there leaves blue at 0. All four vertices carry the same attributes, so interpolation keeps
    // (1.0, 0.5, 1.0) across the screen.
    const Vertex quad[4] = {{-1, 1, 0.5f, {0, 0, 3, 0}, 1.0f, 0.5f},
                            {-1, -1, 0.5f, {0, 0, 3, 0}, 1.0f, 0.5f},
                            {1, 1, 0.5f, {0, 0, 3, 0}, 1.0f, 0.5f},
                            {1, -1, 0.5f, {0, 0, 3, 0}, 1.0f, 0.5f}};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    EXPECT_RGB(pixel(160, 90), 255, 128, 255);
}

TEST_F(GlShaderProgramTest, SourceThatDoesNotCompileLoadsAndDrawsNothing) {
    KyTestProgram broken = colorProgram();
    broken.pixelSource = "#version 450 core\nvoid main() { undefined(); }\n";
    // Differs from the hash of the working pixel source, so the broken text does not pass under
    // that identity.
    broken.pixelHash = 0xbad;
    KyShaderProgram* program = load(broken);
    ASSERT_NE(program, nullptr);
    // A failed compile still yields a program object; GL name 0 is what marks it as unusable.
    EXPECT_EQ(static_cast<KyGlShaderProgram*>(program)->getGlProgram(), 0u);
    KyVertexDeclarationParams xyz;
    xyz.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    gfx->setPipelineState(pipeline(program, xyz));
    const float triangle[9] = {-1, -1, 0.5f, 1, -1, 0.5f, 0, 1, 0.5f};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, triangle);
    // This point is well inside the triangle, so the clear colour shows that the draw was dropped.
    // The draw call is counted all the same.
    EXPECT_RGB(pixel(160, 120), 0, 0, 255);
    EXPECT_EQ(gfx->getFrameDrawCallCount(), 1u);
}

TEST_F(GlShaderProgramTest, ObjectsReleasedAfterTheDeviceMakeNoDeviceCalls) {
    KyShaderProgram* program = load(colorProgram());
    ASSERT_NE(program, nullptr);
    KyVertexDeclarationParams xyz;
    xyz.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    pipeline(program, xyz);
    EXPECT_EQ(gfx->getSharedObjects().getShaderCount(), 2u);
    // Ends the device while `held` still has references. The program's GL name must drop to 0
    // here, so that the later removeRef has no GL object left to delete.
    gfx->release();
    EXPECT_EQ(static_cast<KyGlShaderProgram*>(program)->getGlProgram(), 0u);
    // TearDown releases them now, with no context.
}

}  // namespace
