// The composer on the recording device leaves out the passes and copies whose
// output no live material samples (the shadow cascades, the HBAO pass and its
// depth pass, the water reflection, the scene's colour and depth copies) and
// records each again as soon as a material that reads it exists.
#include "KyComposerTestContent.h"

#include "KyHbao.h"
#include "KyNullGfx.h"
#include "KyPipelineState.h"
#include "KyShaderProgram.h"
#include "KyTestPrograms.h"
#include "KyVertexDeclaration.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using VpLayer = KyGfxSortViewportLayer;
using Output = KyGameGfxComposer::PassOutput;

// Every pass on: shader level 0, HBAO, reflection, refraction, soft particles.
const char* const kUnreadPassesSettings = R"({"Parameters": [
    {"Name": "Composer/DisplayScale", "Type": "Float", "Default": 1.0, "Min": 0.5, "Max": 1.0, "Step": 0.05},
    {"Name": "Composer/ShadowDetail", "Type": "Float", "Default": 1.0, "Min": 0.0, "Max": 1.0, "Step": 0.25},
    {"Name": "Composer/HalfScaleHBAO", "Type": "Bool", "Default": true},
    {"Name": "Effects/AntiAlias", "Type": "Bool", "Default": true},
    {"Name": "Effects/ColorCorrection", "Type": "Bool", "Default": true},
    {"Name": "Effects/HBAO", "Type": "Bool", "Default": true},
    {"Name": "Effects/RadialBlur", "Type": "Bool", "Default": true},
    {"Name": "Effects/SoftParticles", "Type": "Bool", "Default": true},
    {"Name": "Effects/UnderwaterBlur", "Type": "Bool", "Default": true},
    {"Name": "Gfx/ShaderLOD", "Type": "Int", "Default": 0, "Min": 0, "Max": 2, "Step": 1},
    {"Name": "Water/Reflection", "Type": "Bool", "Default": true},
    {"Name": "Water/Refraction", "Type": "Bool", "Default": true}]})";

class UnreadPassesForwardingHooks : public KyGfxSortMaterialHooks {
public:
    void* createMaterialExtension(KyGfxSortMaterial& m, KyGfxSortMaterial::ExtensionDeleter& d) override {
        return KyGfxComposer::game()->createMaterialExtension(m, d);
    }
    void applyMaterialExtension(void* e, KyShaderProgram* p) override { KyGfxComposer::game()->applyMaterialExtension(e, p); }
    void onFrameSubmitted() override {}
};

// What one recorded frame queued for viewport 0.
struct UnreadPassesFrame {
    int cascades = 0, hbao = 0, reflection = 0, copies = 0;
};

class KyComposerUnreadPassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        gfx->setDisplaySize(160, 90);
        services = std::make_unique<KyComposerTestServices>(root.path, kUnreadPassesSettings);
        ASSERT_TRUE(services->ok);
        services->viewports->setViewportCount(1);
        KyGfxSort::materialHooks() = &hooks;
    }
    void TearDown() override {
        KyGfxSort::materialHooks() = nullptr;
        services.reset();
    }

    UnreadPassesFrame frame() {
        services->composer->drawFrame();
        UnreadPassesFrame f;
        const KyGfxSort& sort = *services->sort;
        for (int i = 0; i < sort.getSubmitEntryCount(); ++i) {
            const uint64_t key = sort.getSubmitKey(i);
            const auto fs = uint32_t((key & KyGfxSortKey::kFullScreenLayerMask) >> KyGfxSortKey::kFullScreenLayerShift);
            const auto vp = uint32_t((key & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift);
            const auto reflection = uint32_t((key & KyGfxSortKey::kReflectionMask) >> KyGfxSortKey::kReflectionShift);
            if (fs != uint32_t(KyGfxSortFullScreenLayer::Game)) continue;
            f.cascades += vp >= uint32_t(VpLayer::Shadow1) && vp <= uint32_t(VpLayer::Shadow4);
            f.hbao += vp == uint32_t(VpLayer::HBAO);
            f.reflection += reflection == 0 && (vp == uint32_t(VpLayer::Depth) || vp == uint32_t(VpLayer::World));
            // The copies are the World layer's commands (not draws) keyed at
            // translucency Foliage (depth) and WaterColor (colour).
            const auto type = uint32_t((key & KyGfxSortKey::kTranslucencyMask) >> KyGfxSortKey::kTranslucencyShift);
            const bool copyType = type == uint32_t(KyGfxSortTranslucencyType::Foliage) ||
                                  type == uint32_t(KyGfxSortTranslucencyType::WaterColor);
            f.copies += reflection == 1 && vp == uint32_t(VpLayer::World) && copyType && !(key & KyGfxSortKey::kDrawKind);
        }
        services->sort->submitFrame();
        services->sort->flush();
        return f;
    }

    // A material whose program samples `sampler` (the shadow map also needs
    // its matrices).
    KyGfxSortMaterial* reader(const char* sampler, uint32_t hash) {
        KyTestProgram test;
        test.vertexHash = hash;
        test.pixelHash = hash + 1;
        test.sampler(sampler, 2);
        test.pixelBuffers = {256};
        test.constant("gShadowTextureMatrices", 1, 0, 0);
        KyShaderProgram* program = loadProgram(*gfx, test.bake());
        KyVertexDeclarationParams layout;
        layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
        KyPipelineState* pipeline = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
        KyGfxSortMaterial* material = services->sort->createMaterial(pipeline, KyGfxSortMaterialDesc());
        pipeline->removeRef();
        declaration->removeRef();
        program->removeRef();
        return material;
    }

    KyComposerTestRoot root;
    KyScopedComponent<KyNullGfx> gfx;
    std::unique_ptr<KyComposerTestServices> services;
    UnreadPassesForwardingHooks hooks;
};

TEST_F(KyComposerUnreadPassesTest, EveryPassRunsWhileSkippingIsOff) {
    services->composer->skipUnreadPasses = false;
    const UnreadPassesFrame f = frame();
    EXPECT_EQ(f.cascades, 8);
    EXPECT_EQ(f.hbao, 2);
    EXPECT_GT(f.reflection, 0);
    EXPECT_EQ(f.copies, 2);
}

TEST_F(KyComposerUnreadPassesTest, PassesNothingReadsAreLeftOutAndComeBackWithAReader) {
    KyGameGfxComposer& composer = *services->composer;
    composer.skipUnreadPasses = true;
    UnreadPassesFrame f = frame();
    EXPECT_EQ(f.cascades, 0);
    EXPECT_EQ(f.hbao, 0);
    EXPECT_EQ(f.reflection, 0);
    EXPECT_EQ(f.copies, 0);
    EXPECT_EQ(services->drawable.reflectionPasses, 0);

    struct Case {
        const char* sampler;
        Output output;
        int UnreadPassesFrame::*count;
        int expected;
    };
    const Case cases[] = {
        {"gShadowMap", Output::Shadows, &UnreadPassesFrame::cascades, 8},
        {"HBAOTexture", Output::Hbao, &UnreadPassesFrame::hbao, 2},
        {"ReflectionTexture", Output::Reflection, &UnreadPassesFrame::reflection, -1},
        {"RefractionTexture", Output::SceneColorCopy, &UnreadPassesFrame::copies, 1},
        {"gDepthTexture", Output::SceneDepthCopy, &UnreadPassesFrame::copies, 1},
    };
    uint32_t hash = 0x6100;
    for (const Case& c : cases) {
        KyGfxSortMaterial* material = reader(c.sampler, hash += 0x10);
        ASSERT_NE(material, nullptr) << c.sampler;
        EXPECT_EQ(composer.getReaderCount(c.output), 1) << c.sampler;
        f = frame();
        if (c.expected < 0)
            EXPECT_GT(f.*c.count, 0) << c.sampler;
        else
            EXPECT_EQ(f.*c.count, c.expected) << c.sampler;
        services->sort->releaseMaterial(material);
        EXPECT_EQ(composer.getReaderCount(c.output), 0) << c.sampler;
        f = frame();
        EXPECT_EQ(f.*c.count, 0) << c.sampler << " once its reader is gone";
    }
}

TEST_F(KyComposerUnreadPassesTest, TheHbaoDepthPassFollowsItsPass) {
    KyGameGfxComposer& composer = *services->composer;
    composer.skipUnreadPasses = true;
    struct DepthPassProbe : KyGfxComposer::WorldDrawer {
        void drawWorld(const KyGfxDrawParams& params, uint32_t, Scope) override {
            if (!params.flag) depthPass = params.depthPass;
        }
        bool depthPass = true;
    } probe;
    services->engine->addWorldDrawer(&probe);
    frame();
    EXPECT_FALSE(probe.depthPass) << "no HBAO pass, so no drawable may queue into its layer";
    KyGfxSortMaterial* material = reader("HBAOTexture", 0x6200);
    frame();
    EXPECT_TRUE(probe.depthPass);
    services->sort->releaseMaterial(material);
    services->engine->removeWorldDrawer(&probe);
}

TEST_F(KyComposerUnreadPassesTest, DevelopmentOverlaysCountAsReaders) {
    KyGameGfxComposer& composer = *services->composer;
    composer.skipUnreadPasses = true;
    composer.showShadowMaps = true;
    composer.showHbaoDepthMap = true;
    composer.showReflectionMap = true;
    const UnreadPassesFrame f = frame();
    EXPECT_EQ(f.cascades, 8);
    EXPECT_EQ(f.hbao, 2);
    EXPECT_GT(f.reflection, 0);
    EXPECT_EQ(f.copies, 0);
}

}  // namespace

// The engine makes its particle materials at start-up, before the game's
// composer exists: the composer that comes later still counts them, so the
// depth copy they sample is made.
TEST_F(KyComposerUnreadPassesTest, MaterialsMadeBeforeTheComposerCountAsItsReaders) {
    KyComposerTestMaterialHooks nullSafe;
    KyGfxSort::materialHooks() = &nullSafe;
    services->composer.reset();
    KyGfxSortMaterial* early = reader("gDepthTexture", 0x7100);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getExtension(), nullptr) << "no composer yet: no record";
    services->composer.create();
    ASSERT_TRUE(services->composer->init());
    KyGameGfxComposer& composer = *services->composer;
    composer.skipUnreadPasses = true;
    EXPECT_NE(early->getExtension(), nullptr);
    EXPECT_EQ(composer.getReaderCount(Output::SceneDepthCopy), 1);
    EXPECT_EQ(frame().copies, 1) << "the depth copy is made for it";
    services->sort->releaseMaterial(early);
    EXPECT_EQ(composer.getReaderCount(Output::SceneDepthCopy), 0);
    EXPECT_EQ(frame().copies, 0);
}
