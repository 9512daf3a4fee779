// The nine basic shaders as the content bakes them: every one compiles and
// links on the OpenGL device, has the constants and samplers its setters use,
// and the lit and tinted variants draw what their constants say.
#include "KyAssetBakeParams.h"
#include "KyBasicShaders.h"
#include "KyBinaryDataReader.h"
#include "KyDepthStencilState.h"
#include "KyGlShaderProgram.h"
#include "KyGlTestVideo.h"
#include "KyJsonContainer.h"
#include "KyMatrix.h"
#include "KyPipelineState.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyVertexDeclaration.h"

#include <string>
#include <vector>

namespace {

// Takes the pixel into a local first, so the frame is read back once and not three times. Each
// channel may differ by 2.
#define EXPECT_BASIC_RGB(actual, R, G, B) \
    do {                                  \
        Rgb c_ = (actual);                \
        EXPECT_NEAR(c_.r, R, 2);          \
        EXPECT_NEAR(c_.g, G, 2);          \
        EXPECT_NEAR(c_.b, B, 2);          \
    } while (0)

constexpr int kBasicWidth = 160;
constexpr int kBasicHeight = 90;

class BasicShadersGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        m_file.create();
        m_file->init(std::string(KY_SOURCE_DIR) + "/data/", "");
        openDevice("basic shaders", kBasicWidth, kBasicHeight);
        // openDevice() can mark the test as skipped but cannot return from SetUp() itself, so the
        // scene is begun only when the test goes on.
        if (IsSkipped()) return;
        beginClearedScene(KyColor{0, 0, 0, 255});
    }
    void TearDown() override { closeDevice(); }

    // Bakes the shader's JSON source into params.output and loads the program from those bytes.
    // The program goes into `held` beside what bind() creates; null comes back if the load fails.
    KyShaderProgram* bakeAndLoad(KyBasicShaders::Shader shader) {
        const std::string name = KyBasicShaders::assetName(shader);
        KyJsonContainer data;
        data["File"].putValue("Data/Shaders/" + name + ".json");
        KyAssetBakeParams params("Steam", "", "");
        EXPECT_TRUE(KyShaderAsset::bake(data, params)) << name;
        KyBinaryDataReader reader(params.output.begin(), params.output.size());
        KyShaderProgram* program = gfx->loadShaderProgram(reader);
        if (program) held.push_back(program);
        return program;
    }

    // Makes the vertex layout that belongs to the shader and sets a pipeline of both on the
    // device. The drawing test calls this before it sets constants and draws.
    void bind(KyShaderProgram* program, KyBasicShaders::Shader shader) {
        KyVertexDeclaration* declaration =
            gfx->createVertexDeclaration(KyBasicShaders::layoutParams(KyBasicShaders::layoutOf(shader)), program);
        KyPipelineState* state = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
        held.push_back(declaration);
        held.push_back(state);
        gfx->setPipelineState(state);
    }

    Rgb pixel(int x, int y) {
        std::vector<uint8_t> frame(size_t(kBasicWidth) * kBasicHeight * 4);
        EXPECT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        // Four bytes a pixel, rows from the top: (120, 45) starts at (45 * 160 + 120) * 4 = 29280.
        const uint8_t* p = &frame[(size_t(y) * kBasicWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    KyScopedComponent<KyPosixFile> m_file;
};

// Strides add up from 12 bytes of position, 8 of texture coordinates, 12 of normal and 4 of
// colour: kXyzUvCol is 12 + 8 + 4 = 24 with its colour at 12 + 8 = 20.
TEST(KyBasicShaders, LayoutsHaveTheirStrides) {
    const struct {
        KyBasicShaders::Layout layout;
        int stride;
        int colorOffset;  // -1: no colour element
    } cases[] = {{KyBasicShaders::kXyz, 12, -1},
                 {KyBasicShaders::kXyzUv, 20, -1},
                 {KyBasicShaders::kXyzCol, 16, 12},
                 {KyBasicShaders::kXyzNor, 24, -1},
                 {KyBasicShaders::kXyzUvCol, 24, 20}};
    for (const auto& c : cases) {
        const KyVertexDeclarationParams p = KyBasicShaders::layoutParams(c.layout);
        ASSERT_EQ(p.strides.size(), 1);
        EXPECT_EQ(p.strides[0], c.stride) << int(c.layout);
        int colorOffset = -1;
        for (const KyVertexElement& e : p.elements)
            if (e.usage == KyGfxVertexUsage::Color) colorOffset = e.offset;
        EXPECT_EQ(colorOffset, c.colorOffset) << int(c.layout);
    }
}

TEST_F(BasicShadersGlTest, EveryShaderLinksWithTheNamesItsSettersUse) {
    for (int s = 0; s < KyBasicShaders::kCount; ++s) {
        const auto shader = KyBasicShaders::Shader(s);
        KyShaderProgram* program = bakeAndLoad(shader);
        ASSERT_NE(program, nullptr) << KyBasicShaders::assetName(shader);
        EXPECT_NE(static_cast<KyGlShaderProgram*>(program)->getGlProgram(), 0u) << KyBasicShaders::assetName(shader);
        const std::string name = KyBasicShaders::assetName(shader);
        // Asset names carry the dimension as characters 6 and 7, counted from 0. The 3D shaders
        // take gModelViewProjMatrix, the others gTransform.
        const bool is3d = name.compare(6, 2, "3d") == 0;
        EXPECT_NE(program->getConstantByName(is3d ? "gModelViewProjMatrix" : "gTransform"), nullptr) << name;
        const bool hasUv = name.find("Uv") != std::string::npos;
        // An absent sampler gives a negative index, so this fails both for a missing tex0 and for
        // one in a shader without texture coordinates.
        EXPECT_EQ(program->getSamplerIndexByName("tex0") >= 0, hasUv) << name;
    }
}

TEST_F(BasicShadersGlTest, TintedAndLitShadersDrawTheirConstants) {
    if (IsSkipped()) return;
    KyShaderProgram* flat = bakeAndLoad(KyBasicShaders::k2dXyz);
    ASSERT_NE(flat, nullptr);
    bind(flat, KyBasicShaders::k2dXyz);
    KyMatrix transform = KyMatrix::kIdentity;
    transform.setTranslation({-0.5f, 0.0f, 0.0f});  // the left half of the screen
    flat->setConstantMatrix(flat->getConstantByName("gTransform"), transform);
    flat->setConstantColor4(flat->getConstantByName("gColor"), KyColor{255, 128, 0, 255});
    // x runs from -0.5 to 0.5 and the translation moves it to -1 to 0, which is pixels 0 to 80 of
    // 160. Pixel 40 lies in the middle of that, while pixel 120 keeps the cleared black.
    const float quad[12] = {-0.5f, 1, 0.5f, -0.5f, -1, 0.5f, 0.5f, 1, 0.5f, 0.5f, -1, 0.5f};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    EXPECT_BASIC_RGB(pixel(40, 45), 255, 128, 0);
    EXPECT_BASIC_RGB(pixel(120, 45), 0, 0, 0);

    // Lit from straight behind the viewer: a face towards it is fully lit,
    // one turned away keeps the ambient floor of 0.3.
    KyShaderProgram* lit = bakeAndLoad(KyBasicShaders::k3dXyzNor);
    ASSERT_NE(lit, nullptr);
    bind(lit, KyBasicShaders::k3dXyzNor);
    // With identity matrices the positions below are already clip space and the normals already
    // world space.
    lit->setConstantMatrix(lit->getConstantByName("gModelViewProjMatrix"), KyMatrix::kIdentity);
    lit->setConstantMatrix(lit->getConstantByName("gModelMatrix"), KyMatrix::kIdentity);
    lit->setConstantColor4(lit->getConstantByName("gColor"), KyColor{200, 200, 200, 255});
    lit->setConstantFloat3(lit->getConstantByName("gDirLightWorld"), 0, 0, 1);
    // The upper right part: x from 0.5 to 1 is pixels 120 to 160, y from 0 to 1 is rows 0 to 45.
    // The normals point along -z, against the light direction.
    const float facing[24] = {0.5f, 1, 0.5f, 0, 0, -1, 0.5f, 0, 0.5f, 0, 0, -1,
                              1,    1, 0.5f, 0, 0, -1, 1,    0, 0.5f, 0, 0, -1};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, facing);
    // Same columns in the lower half, rows 45 to 90, with the normals turned to +z.
    const float away[24] = {0.5f, 0, 0.5f, 0, 0, 1, 0.5f, -1, 0.5f, 0, 0, 1,
                            1,    0, 0.5f, 0, 0, 1, 1,    -1, 0.5f, 0, 0, 1};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, away);
    EXPECT_BASIC_RGB(pixel(140, 10), 200, 200, 200);
    // 200 * 0.3 = 60: only the ambient part is left on the face turned away.
    EXPECT_BASIC_RGB(pixel(140, 80), 60, 60, 60);
}

}  // namespace
