// A debug drawer's basic shader on the recording device: its three constants
// as the next draw sees them, and a program without the flag.
#include "KyBasicShader.h"
#include "KyGfxSort.h"
#include "KyMatrix.h"
#include "KyNullGfx.h"
#include "KyScopedComponent.h"
#include "KyTestPrograms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each pass loads its own program, draws one point and reads the constant buffers the device
// recorded with that draw. The second program has no "gSolid", which setConstants() must put up
// with.
TEST(KyBasicShader, SetsMatrixColourAndTheFlagWhereTheProgramHasIt) {
    KyScopedComponent<KyNullGfx> gfx(std::in_place);
    ASSERT_TRUE(gfx->init(nullptr));
    KyScopedComponent<KyGfxSort> sort(std::in_place);
    ASSERT_TRUE(sort->init(false));
    for (bool withFlag : {true, false}) {
        SCOPED_TRACE(withFlag);
        KyTestProgram test;
        test.vertexHash = withFlag ? 0x6101 : 0x6201;
        test.pixelHash = test.vertexHash + 1;
        test.vertexBuffers = {64};
        test.pixelBuffers = {32};
        test.constant("gModelViewProjMatrix", 0, 0, 0).constant("gColor", 1, 0, 0);
        // The flag sits right behind the four floats of gColor, 16 bytes into the pixel buffer,
        // which is where the check below reads it.
        if (withFlag) test.constant("gSolid", 1, 0, 16);
        KyShaderProgram* program = loadProgram(*gfx, test.bake());
        ASSERT_NE(program, nullptr);
        KyVertexDeclarationParams layout;
        layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
        KyPipelineState* pipeline = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
        KyGfxSortMaterial* material = sort->createMaterial(pipeline, KyGfxSortMaterialDesc());
        const KyBasicShader shader(material, "gModelViewProjMatrix", "gColor", "gSolid");
        EXPECT_EQ(shader.getMaterial(), material);

        // Drops what was recorded earlier, so the single draw expected below is this pass's own.
        gfx->clearRecording();
        gfx->setPipelineState(pipeline);
        const KyMatrix mvp = KyMatrix::rotationZ(0.5f);
        // Bytes become fractions of 255: 51 / 255 = 0.2 and 102 / 255 = 0.4.
        shader.setConstants(mvp, KyColor(255, 51, 0, 102), true);
        gfx->drawPrimitive(KyGfxPrimitiveType::PointList, 0, 1);
        ASSERT_EQ(gfx->getDraws().size(), 1u);
        const KyNullGfx::Draw& d = gfx->getDraws()[0];
        ASSERT_EQ(d.constants[0].size(), 1u);
        EXPECT_EQ(std::memcmp(d.constants[0][0].data(), &mvp, 64), 0);
        float color[4];
        std::memcpy(color, d.constants[1][0].data(), 16);
        EXPECT_FLOAT_EQ(color[0], 1.0f);
        EXPECT_FLOAT_EQ(color[1], 0.2f);
        EXPECT_FLOAT_EQ(color[2], 0.0f);
        EXPECT_FLOAT_EQ(color[3], 0.4f);
        // Without "gSolid" these bytes must still be zero, although `true` was passed: nothing may
        // be written for a constant the program lacks.
        uint32_t flag;
        std::memcpy(&flag, d.constants[1][0].data() + 16, 4);
        EXPECT_EQ(flag, withFlag ? 1u : 0u);

        // Given back in reverse order of creation, users before what they were made from.
        sort->releaseMaterial(material);
        pipeline->removeRef();
        declaration->removeRef();
        program->removeRef();
    }
}

}  // namespace
