// The water shader: the program chosen by the look, which fields count when
// two looks are compared (and so when surfaces share a shader), the blend
// state from the diffuse alpha, and the foam centre.
#include "KyPipelineState.h"
#include "KyWaterRenderFixture.h"
#include "KyWaterShader.h"

#include <cmath>

namespace {

// The rows pin a choice in two parts. Family: Simple without a normal map, even with shadows and a
// ramp; with one, Complex without shadows, Shadow with them, and ShadowSSS when a ramp texture is
// set as well. Variant: Basic without reflection, and refraction shows only in the shadow
// families, so normal map, refraction and reflection without shadows give Complex/Reflect. A decal
// texture appends Decal, and an explicit shader name replaces the whole result.
TEST(KyWaterShaderDesc, ProgramNameFollowsTheFamiliesAndVariants) {
    struct Case {
        bool normalMap, shadows, refraction, reflection;
        const char* ramp;
        const char* decal;
        const char* shaderName;
        const char* expected;
    } cases[] = {
        {true, true, true, true, "Ramp", "", "", "Engine/Water/ShadowSSS/RefractReflect"},
        {true, true, true, true, "", "Decal", "", "Engine/Water/Shadow/RefractReflectDecal"},
        {true, false, true, true, "", "", "", "Engine/Water/Complex/Reflect"},
        {true, false, false, false, "", "", "", "Engine/Water/Complex/Basic"},
        {true, true, false, false, "Ramp", "", "", "Engine/Water/ShadowSSS/Basic"},
        {false, true, true, false, "Ramp", "", "", "Engine/Water/Simple/Basic"},
        {false, false, false, true, "", "Decal", "", "Engine/Water/Simple/ReflectDecal"},
        {false, true, true, true, "", "", "My/Water", "My/Water"},
    };
    for (const Case& c : cases) {
        KyWaterShaderDesc d;
        d.normalMapEnabled = c.normalMap;
        d.receiveShadows = c.shadows;
        d.refractionEnabled = c.refraction;
        d.proceduralReflection = c.reflection;
        d.colorRampTexture = c.ramp;
        d.decalTexture = c.decal;
        d.shaderName = c.shaderName;
        EXPECT_EQ(d.programName(), c.expected);
    }
}

TEST(KyWaterShaderDesc, ColoursCountOnlyWithTheOverride) {
    using Field = void (*)(KyWaterShaderDesc&);
    const Field colours[] = {
        [](KyWaterShaderDesc& d) { d.ambientColor.r = 1; },   [](KyWaterShaderDesc& d) { d.diffuseColor.a = 255; },
        [](KyWaterShaderDesc& d) { d.foamAmbientColor.g = 3; }, [](KyWaterShaderDesc& d) { d.foamDiffuseColor.b = 4; },
        [](KyWaterShaderDesc& d) { d.decalAmbientColor.a = 5; }, [](KyWaterShaderDesc& d) { d.decalDiffuseColor.r = 6; },
    };
    // Each entry changes one field of b while a keeps its defaults. The flag is then set on both
    // sides, because a mismatch in the flag alone already makes two looks unequal and would hide
    // whether the colour counts.
    for (const Field& change : colours) {
        KyWaterShaderDesc a, b;
        change(b);
        EXPECT_TRUE(a == b) << "without the override the camera's colours are used";
        a.overrideGlobalSettings = b.overrideGlobalSettings = true;
        EXPECT_FALSE(a == b);
    }
    // Each entry has to move its field away from the default, or the two looks would stay equal
    // and the check would fail. The override stays off except in the entry that sets it, so these
    // fields count without it.
    const Field others[] = {
        [](KyWaterShaderDesc& d) { d.shaderName = "x"; },         [](KyWaterShaderDesc& d) { d.overrideGlobalSettings = true; },
        [](KyWaterShaderDesc& d) { d.colorRampTexture = "x"; },   [](KyWaterShaderDesc& d) { d.proceduralReflection = false; },
        [](KyWaterShaderDesc& d) { d.refractionEnabled = false; }, [](KyWaterShaderDesc& d) { d.normalMapEnabled = false; },
        [](KyWaterShaderDesc& d) { d.reflectionCubeTexture = ""; }, [](KyWaterShaderDesc& d) { d.decalTexture = "x"; },
        [](KyWaterShaderDesc& d) { d.receiveShadows = false; },   [](KyWaterShaderDesc& d) { d.fresnelTexture = "x"; },
        [](KyWaterShaderDesc& d) { d.waterMapName = "x"; },       [](KyWaterShaderDesc& d) { d.lightMapName = "x"; },
    };
    for (const Field& change : others) {
        KyWaterShaderDesc a, b;
        change(b);
        EXPECT_FALSE(a == b);
    }
}

TEST(KyWaterShaderFoam, CentreIsTheTranslationInWholeTilesFloored) {
    // Floor and truncation part ways below zero: -0.5 / 1 must give -1, and -8.1 / 4 = -2.025 must
    // give -3, while the exact -8 / 4 stays at -2. Truncating would put everything between -1 and
    // 1 in tile 0, making that tile twice as wide. The y argument is the negated x, so each
    // nonzero row covers both signs.
    const struct {
        float t, size, expected;
    } cases[] = {{-0.5f, 1, -1}, {0.5f, 1, 0}, {-8.0f, 4, -2}, {-8.1f, 4, -3}, {9.0f, 4, 2}, {0.0f, 4, 0}};
    for (const auto& c : cases) {
        float x, y;
        KyWaterShader::foamCenter(c.t, -c.t, c.size, x, y);
        EXPECT_EQ(x, c.expected) << c.t << " / " << c.size;
        EXPECT_EQ(y, std::floor(-c.t / c.size));
    }
}

class KyWaterShaderTest : public KyWaterRenderFixture {};

TEST_F(KyWaterShaderTest, DiffuseAlphaBelowOpaqueTurnsBlendingOn) {
    // 254 is the nearest value to opaque, so it catches a threshold set anywhere lower than 255.
    for (const auto& [alpha, blended] : {std::pair{255, false}, std::pair{254, true}, std::pair{0, true}}) {
        KyWaterShaderDesc d;
        d.normalMapEnabled = false;
        d.proceduralReflection = false;
        d.overrideGlobalSettings = true;  // so the alphas make distinct shaders
        d.diffuseColor.a = uint8_t(alpha);
        KyWaterShader* s = water->createShader(d);
        ASSERT_NE(s->getMaterial(), nullptr);
        const KyPipelineStateParams& p = s->getMaterial()->getPipelineState()->getParams();
        EXPECT_EQ(p.blendOn != 0, blended) << alpha;
        if (blended) {
            EXPECT_EQ(p.srcBlend, KyGfxBlendMode::SrcAlpha);
            EXPECT_EQ(p.dstBlend, KyGfxBlendMode::InvSrcAlpha);
        }
        EXPECT_EQ(p.colorWrite, 1);
        EXPECT_EQ(s->getMaterial()->getPipelineState()->getVertexStride(), 20u);
        // Drops the reference that createShader handed out; one kept here would leave the count
        // after the loop above zero.
        s->removeRef();
    }
    EXPECT_EQ(water->getShaderCount(), 0) << "each shader left the manager with its last reference";
}

TEST_F(KyWaterShaderTest, EqualLooksShareOneShaderAndAMissingProgramDrawsNothing) {
    KyWaterShaderDesc a;
    a.normalMapEnabled = false;
    a.proceduralReflection = false;
    KyWaterShaderDesc b = a;
    // The override is off in both looks, so this colour takes no part in the comparison and b
    // finds the shader made for a.
    b.ambientColor = KyColor(1, 2, 3, 4);
    KyWaterShader* first = water->createShader(a);
    KyWaterShader* second = water->createShader(b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(water->getShaderCount(), 1);
    EXPECT_NE(first->getConstant(KyWaterShader::kTransform), nullptr);
    EXPECT_EQ(first->getSampler(KyWaterShader::kRefractionTexture), -1) << "the simple program has none";

    KyWaterShaderDesc unknown;  // a program the content lacks
    unknown.shaderName = "Engine/Water/Nowhere/Basic";
    // A look whose program cannot be found still yields a registered shader with a null material.
    // It counts towards the total and has to be released like the others.
    KyWaterShader* missing = water->createShader(unknown);
    EXPECT_NE(missing, first);
    EXPECT_EQ(missing->getMaterial(), nullptr);
    EXPECT_EQ(water->getShaderCount(), 2);
    missing->removeRef();
    // first and second are one object holding two references, so the shader stays registered until
    // the second of these two calls.
    second->removeRef();
    first->removeRef();
    EXPECT_EQ(water->getShaderCount(), 0);
}

}  // namespace
