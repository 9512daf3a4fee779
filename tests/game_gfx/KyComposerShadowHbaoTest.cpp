// The composer's shadow cascades, HBAO pass and screenshots on the recording
// device: where the cascades and their casters are keyed, when the shadow
// and HBAO targets are rebuilt, what the settings switch off, the HBAO
// resolve's constants and textures, and the TGA a screenshot writes.
#include "KyReadRest.h"
#include "KyComposerTestContent.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyEntity.h"
#include "KyGfxDrawShadowParams.h"
#include "KyHbao.h"
#include "KyKeyboard.h"
#include "KyNullGfx.h"
#include "KyPipelineState.h"
#include "KyShadowRenderTarget.h"
#include "KyShadowRenderer.h"
#include "KyTestPrograms.h"
#include "KyTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using VpLayer = KyGfxSortViewportLayer;

// Runs the composer on a device that records draws, and checks sort keys, draw constants, bound
// textures and the written screenshot file. drawFrame() queues a frame's commands, and
// submitFrame() followed by flush() executes them. Tests about layers therefore count between
// those steps, while tests about draws let frame() do the whole and then read the recording.
// Changes of settings are announced with notifyChanges() and show in the next frame drawn.
constexpr int kDisplayWidth = 160;
constexpr int kDisplayHeight = 90;

// An entity whose shadow draw records the queue's viewport layer and the
// cascade matrix it was handed.
class KyCasterEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyCasterEntity() : KyEntity(0) {
        draw = addComponent(new Ky3dDrawComponent(this, false, true));
        // Runs once for each cascade the entity falls into. It submits nothing, so the counts of
        // queued commands hold the composer's own commands alone.
        draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& p) {
            // The layer is cut out of the key that the queue would give a command submitted at
            // this moment.
            const uint64_t key = KyGfxSort::instance()->getKeyState();
            layers.push_back(int((key & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift));
            matrices.push_back(p.cascadeMatrices[0]);
        };
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    Ky3dDrawComponent* draw;
    // Grows together with matrices, one entry a call; index k of both belongs to the same call.
    std::vector<int> layers;
    std::vector<KyMatrix> matrices;
};
const KyTypeRecord KyCasterEntity::kTypeRecord{"KyCasterEntity", &KyEntity::kTypeRecord};

// Fixture around the recording device. Its services are rebuilt for each test on a root of their
// own, so counters and screenshot numbers start afresh.
class KyComposerShadowHbaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        // The display size is set before the services are built; the expected sizes of the shadow
        // map, the HBAO targets and the screenshot follow from it.
        gfx->setDisplaySize(kDisplayWidth, kDisplayHeight);
        draw3d.create();
        services = std::make_unique<KyComposerTestServices>(root.path, kComposerTestSettings);
        ASSERT_TRUE(services->ok);
        // The tests dereference both renderers without asking again, so their presence is settled
        // here.
        ASSERT_NE(composer().getShadowRenderer(), nullptr);
        ASSERT_NE(composer().getHbao(), nullptr);
        viewports().setViewportCount(1);
    }
    // The services go before the draw manager; the device is left to its member's destructor,
    // which runs after this.
    void TearDown() override {
        services.reset();
        draw3d.reset();
    }

    KyGameGfxComposer& composer() { return *services->composer; }
    KyViewportManager& viewports() { return *services->viewports; }
    KyConfigManager& config() { return *services->config; }
    // The recording is emptied first, so getDraws() afterwards holds this one frame.
    void frame() {
        gfx->clearRecording();
        services->frame();
    }
    // Commands queued at full-screen layer Game under `layer`, of a recorded frame.
    int queuedAt(VpLayer layer) const {
        // Both layer fields are cut out of each entry's key and compared. Callers count after
        // drawFrame() and before submitFrame(), while the entries of the frame are still in the
        // queue.
        int n = 0;
        for (int i = 0; i < services->sort->getSubmitEntryCount(); ++i) {
            const uint64_t key = services->sort->getSubmitKey(i);
            const auto fs = uint32_t((key & KyGfxSortKey::kFullScreenLayerMask) >> KyGfxSortKey::kFullScreenLayerShift);
            const auto vp = uint32_t((key & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift);
            n += fs == uint32_t(KyGfxSortFullScreenLayer::Game) && vp == uint32_t(layer);
        }
        return n;
    }
    // With four cascades and two commands each, a frame with shadows gives 8 here and one without
    // gives 0.
    int queuedInShadowLayers() const {
        return queuedAt(VpLayer::Shadow1) + queuedAt(VpLayer::Shadow2) + queuedAt(VpLayer::Shadow3) +
               queuedAt(VpLayer::Shadow4);
    }
    // Nothing is built by this call as far as the tests rely on it; they draw a frame before they
    // look at the pass.
    void enableHbao() {
        config().setBool("Effects/HBAO", true);
        config().notifyChanges();
    }

    KyComposerTestRoot root;
    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<Ky3dDrawManager> draw3d;
    std::unique_ptr<KyComposerTestServices> services;
};

// The expected sizes fit 4/3 of the height times detail times scale, rounded down to a multiple of
// 32: 1080 gives 1440, half of that is 720 and becomes 704, and 90 gives 120 and becomes 96. A
// detail of zero gives size 0.
TEST(KyComposerShadowMapSize, FollowsTheDisplayDetailAndScale) {
    const struct {
        int w, h;
        float detail, scale;
        int size;
    } cases[] = {
        {1920, 1080, 1.0f, 1.0f, 1440}, {1920, 1080, 0.5f, 1.0f, 704}, {1920, 1080, 1.0f, 0.5f, 704},
        {160, 90, 1.0f, 1.0f, 96},      {160, 90, 0.0f, 1.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyGameGfxComposer::shadowMapSize(c.w, c.h, c.detail, c.scale), c.size) << c.w << " " << c.detail;
}

// Watches the renderer's count of target creations: one at the first frame, none for an unchanged
// frame, none when the setting is announced, and one more at the frame after that.
TEST_F(KyComposerShadowHbaoTest, ShadowDetailChangeRecreatesTheFourLayerTargetOnceAtTheNextFrame) {
    KyShadowRenderer& shadows = *composer().getShadowRenderer();
    frame();
    ASSERT_NE(shadows.getTarget(), nullptr);
    EXPECT_EQ(shadows.getTarget()->getLayerCount(), 4);
    EXPECT_EQ(shadows.getTarget()->getWidth(), 96);
    EXPECT_EQ(shadows.getTargetCreations(), 1);
    frame();
    EXPECT_EQ(shadows.getTargetCreations(), 1);
    config().setFloat("Composer/ShadowDetail", 0.5f);
    config().notifyChanges();
    EXPECT_EQ(shadows.getTargetCreations(), 1) << "nothing before the next frame";
    frame();
    EXPECT_EQ(shadows.getTargetCreations(), 2);
    // Half detail makes 90 * 4 / 3 * 0.5 = 60, rounded down to 32.
    EXPECT_EQ(shadows.getTarget()->getWidth(), 32);
    EXPECT_EQ(shadows.getTarget()->getLayerCount(), 4);
    frame();
    EXPECT_EQ(shadows.getTargetCreations(), 2);
}

// Steps through drawFrame, submitFrame and flush by hand, because the layer counts are needed
// before the queue is emptied. It then compares what the caster recorded with the renderer's own
// matrices.
TEST_F(KyComposerShadowHbaoTest, CascadeKAndItsCastersQueueAtViewportLayerShadowKPlusOne) {
    KyCasterEntity caster;
    // The box runs from y = 4 to y = 6, straight ahead of the camera set below.
    caster.draw->updateVisibility(KyAabb(KyVector3(-1, 4, -1), KyVector3(1, 6, 1)));
    caster.draw->show();
    KyCamera camera;
    camera.setProjection(1.0f, 16.0f / 9.0f, 0.5f, 200.0f);
    camera.setViewMatrix(KyVector3(0, 0, 2), KyVector3(0, 10, 0), KyVector3(0, 0, 1));
    viewports().setCamera(0, camera);
    composer().drawFrame();
    // Each cascade: its begin and end commands in its own layer.
    EXPECT_EQ(queuedAt(VpLayer::Shadow1), 2);
    EXPECT_EQ(queuedAt(VpLayer::Shadow2), 2);
    EXPECT_EQ(queuedAt(VpLayer::Shadow3), 2);
    EXPECT_EQ(queuedAt(VpLayer::Shadow4), 2);
    // Submitting and flushing comes after the counts above and before the check of the render-side
    // constants at the end.
    services->sort->submitFrame();
    services->sort->flush();
    const KyShadowRenderer& shadows = *composer().getShadowRenderer();
    // Five metres ahead it lies in the volumes of the first three cascades,
    // not in the last one's, which starts 75 m out.
    ASSERT_EQ(caster.layers.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Relies on the shadow layers having consecutive values, so cascade k is Shadow1 + k.
        EXPECT_EQ(caster.layers[k], int(VpLayer::Shadow1) + k);
        // A bitwise comparison: the caster must be handed the cascade's crop matrix itself, not
        // one computed again with other rounding.
        EXPECT_EQ(std::memcmp(&caster.matrices[k], &shadows.getCropMatrix(k), sizeof(KyMatrix)), 0) << k;
    }
    // The splits: near, the three distances, far; normalised over the range.
    EXPECT_FLOAT_EQ(shadows.getSplit(0), 0.5f);
    EXPECT_FLOAT_EQ(shadows.getSplit(2), 15.0f);
    EXPECT_FLOAT_EQ(shadows.getSplit(4), 200.0f);
    // Normalising takes (split - near) / (far - near), here 2.5 / 199.5 = 0.0125, so the far plane
    // comes out as 1.
    EXPECT_FLOAT_EQ(shadows.getNormalisedSplit(1), (3.0f - 0.5f) / 199.5f);
    EXPECT_FLOAT_EQ(shadows.getNormalisedSplit(4), 1.0f);
    // The published matrices reach the render side for the World layer.
    EXPECT_EQ(KyShadowRenderer::getRenderConstants().cascadeCount, 4);
    EXPECT_EQ(KyShadowRenderer::getRenderConstants().target, shadows.getTarget());
}

// Counts the same layers at shader LOD 0, 1 and 0 again. The return to 0 shows that both passes
// come back without new services.
TEST_F(KyComposerShadowHbaoTest, ShaderLodAboveZeroDropsCascadeAndHbaoCommandsAtTheNextFrame) {
    enableHbao();
    composer().drawFrame();
    EXPECT_EQ(queuedInShadowLayers(), 8);
    EXPECT_EQ(queuedAt(VpLayer::HBAO), 2);
    // Each counted frame is submitted and flushed, so the next count does not include its
    // commands.
    services->sort->submitFrame();
    services->sort->flush();
    config().setInt("Gfx/ShaderLOD", 1);
    config().notifyChanges();
    composer().drawFrame();
    EXPECT_EQ(queuedInShadowLayers(), 0);
    EXPECT_EQ(queuedAt(VpLayer::HBAO), 0);
    services->sort->submitFrame();
    services->sort->flush();
    config().setInt("Gfx/ShaderLOD", 0);
    config().notifyChanges();
    composer().drawFrame();
    EXPECT_EQ(queuedInShadowLayers(), 8);
    EXPECT_EQ(queuedAt(VpLayer::HBAO), 2);
    services->sort->submitFrame();
    services->sort->flush();
}

// With two viewports the pass is off, its width is 0 and its getters answer the shared white
// texture, which reads as no occlusion, so shaders can go on sampling it.
TEST_F(KyComposerShadowHbaoTest, TwoViewportsDisableHbaoAndItsGettersAnswerWhite) {
    enableHbao();
    frame();
    KyHbao& hbao = *composer().getHbao();
    KyTexture* white = services->util->getWhiteTexture();
    ASSERT_TRUE(hbao.isEnabled());
    // Half of 160 is 80.
    EXPECT_EQ(hbao.getWidth(), kDisplayWidth / 2);  // half scale
    EXPECT_NE(hbao.getColorTexture(), white);
    EXPECT_NE(hbao.getDepthTexture(), white);
    viewports().setViewportCount(2);
    frame();
    EXPECT_FALSE(hbao.isEnabled());
    EXPECT_EQ(hbao.getWidth(), 0);
    EXPECT_EQ(hbao.getColorTexture(), white);
    EXPECT_EQ(hbao.getDepthTexture(), white);
    EXPECT_EQ(hbao.getNoiseTexture(), white);
    // Back to one viewport, then full scale: each change rebuilds the targets once.
    viewports().setViewportCount(1);
    frame();
    // Counted from here, since the switches between one and two viewports have already had their
    // effect on the number.
    const int creations = hbao.getTargetCreations();
    config().setBool("Composer/HalfScaleHBAO", false);
    config().notifyChanges();
    frame();
    // The second frame shows that the rebuild happens once and not at each frame.
    frame();
    EXPECT_EQ(hbao.getTargetCreations(), creations + 1);
    EXPECT_EQ(hbao.getWidth(), kDisplayWidth);
}

// Picks the pass's draws out of the recording by their pipeline: one resolve, then the constants
// of each blur draw in the order they were made.
TEST_F(KyComposerShadowHbaoTest, ResolveBlursTwiceInBothDirections) {
    enableHbao();
    frame();
    const KyHbao& hbao = *composer().getHbao();
    ASSERT_TRUE(hbao.hasPipelines());
    std::vector<std::vector<float>> factors;
    int resolves = 0;
    for (const KyNullGfx::Draw& d : gfx->getDraws()) {
        resolves += d.pipelineState == hbao.getHbaoPipeline();
        if (d.pipelineState != hbao.getBlurPipeline()) continue;
        // Checked before the copy, which reads 16 bytes, the four floats of one constant vector.
        ASSERT_FALSE(d.constants[1].empty());
        std::vector<float> f(4);
        std::memcpy(f.data(), d.constants[1][0].data(), 16);
        factors.push_back(f);
    }
    EXPECT_EQ(resolves, 1);
    // The blur steps one texel in texture coordinates, and the targets are 80 x 45 at half scale:
    // 1/80 = 0.0125 across and 1/45 = 0.0222 down.
    const float w = float(kDisplayWidth / 2), h = float(kDisplayHeight / 2);
    // Across, down, across, down. The third value is the weight of each outer sample; with four of
    // them the centre is left 1 - 4 * 0.0801497 = 0.6794.
    const std::vector<std::vector<float>> expected = {{1 / w, 0, 0.0801497f, 1}, {0, 1 / h, 0.0801497f, 1},
                                                      {1 / w, 0, 0.0801497f, 1}, {0, 1 / h, 0.0801497f, 1}};
    ASSERT_EQ(factors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(factors[i][c], expected[i][c]) << i << "," << c;
}

// Forwards the queue's material hooks to the composer, as the program's wiring does.
class ComposerShadowHbaoForwardingHooks : public KyGfxSortMaterialHooks {
public:
    // Goes through the static game() on each call, so a composer must exist whenever a material is
    // created or bound while these hooks are installed.
    void* createMaterialExtension(KyGfxSortMaterial& m, KyGfxSortMaterial::ExtensionDeleter& d) override {
        return KyGfxComposer::game()->createMaterialExtension(m, d);
    }
    void applyMaterialExtension(void* e, KyShaderProgram* p) override {
        KyGfxComposer::game()->applyMaterialExtension(e, p);
    }
    // The tests need nothing at this point, but the interface asks for the method.
    void onFrameSubmitted() override {}
};

// Submits one draw for each translucency type into the composer's own frame and reads from the
// recording which texture the hook bound for it.
TEST_F(KyComposerShadowHbaoTest, TranslucentDrawsReadWhiteInsteadOfTheOcclusion) {
    enableHbao();
    frame();
    ComposerShadowHbaoForwardingHooks hooks;
    KyGfxSort::materialHooks() = &hooks;
    KyTestProgram test;
    test.vertexHash = 0x5a01;
    test.pixelHash = 0x5a02;
    // The slots chosen here, 2 and 3, are the indices looked up in the recorded draws below.
    test.sampler("HBAOTexture", 2).sampler("gShadowMap", 3);
    test.pixelBuffers = {256};
    test.constant("gShadowTextureMatrices", 1, 0, 0);
    KyShaderProgram* program = loadProgram(*gfx, test.bake());
    ASSERT_NE(program, nullptr);
    KyVertexDeclarationParams layout;
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
    KyPipelineState* pipeline = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
    using T = KyGfxSortTranslucencyType;
    // The first four types must see the real occlusion and the last three white. The check tells
    // them apart by value, counting on the first four being below 4.
    const T types[] = {T::Opaque, T::OneBitAlpha, T::Foliage, T::Skybox, T::AdditiveAboveWater, T::ModulateBelowWater,
                       T::UiModulate};
    // One material per type, as blend variants are: the hook runs at each bind.
    std::vector<KyGfxSortMaterial*> materials;
    for (size_t i = 0; i < std::size(types); ++i) {
        KyGfxSortMaterialDesc desc;
        // A different constant in each description keeps the materials distinct.
        desc.setConstantFloat("gVariant", float(i));
        materials.push_back(services->sort->createMaterial(pipeline, desc));
    }
    gfx->clearRecording();
    // The composer queues its frame first and the extra draws join it before submitFrame(), so
    // they run in the same frame as the HBAO pass.
    composer().drawFrame();
    KyGfxSort& sort = *services->sort;
    // Both layers are set here because submissions take the queue's current ones, and the draws
    // have to land in the game's World layer.
    sort.setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
    sort.setViewportLayer(VpLayer::World);
    for (size_t i = 0; i < std::size(types); ++i) {
        const T type = types[i];
        *static_cast<uint32_t*>(sort.allocateCommandData(4, 4)) = uint32_t(type);
        // The type travels as the start vertex of a single point, so each recorded draw tells
        // which type it came from.
        sort.submitTranslucentDrawCommand(type, materials[i], nullptr, [](void* data) {
            KyGfx::instance()->drawPrimitive(KyGfxPrimitiveType::PointList, *static_cast<uint32_t*>(data), 1);
        }, 1.0f);
    }
    sort.submitFrame();
    sort.flush();
    // The hooks object is local, so the static pointer is cleared once the draws have run and
    // before the ASSERT-free checks below.
    KyGfxSort::materialHooks() = nullptr;
    KyTexture* white = services->util->getWhiteTexture();
    KyTexture* occlusion = composer().getHbao()->getColorTexture();
    int seen = 0;
    for (const KyNullGfx::Draw& d : gfx->getDraws()) {
        if (d.pipelineState != pipeline) continue;
        ++seen;
        // The cast gives both branches of the condition a common pointer type.
        EXPECT_EQ(d.textures[2], d.start < 4 ? static_cast<KyBaseTexture*>(occlusion) : white) << "type " << d.start;
        // The shadow map is bound for all the types; white replaces the occlusion alone.
        EXPECT_EQ(d.shadowTextures[3], composer().getShadowRenderer()->getTarget()) << "type " << d.start;
    }
    // Without this count the loop would pass even if none of the draws had been recorded.
    EXPECT_EQ(seen, int(std::size(types)));
    // Released in reverse order of creation: materials, pipeline, declaration, program.
    for (KyGfxSortMaterial* m : materials) sort.releaseMaterial(m);
    pipeline->removeRef();
    declaration->removeRef();
    program->removeRef();
}

// Opened in binary mode, so no byte is translated on the way and the size can be compared exactly.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return kyReadRestBytes(in);
}

// Leaves nothing but the clear colour in view, so each pixel's value is known, then reads the
// file's header and its first and last pixel.
TEST_F(KyComposerShadowHbaoTest, ScreenShotWritesTheClearColourAsBlueGreenRedRowsTopFirst) {
    KyCamera camera = viewports().getViewport(0).camera;
    camera.getGfxSettings().clearColor = KyColor(10, 20, 30, 255);
    viewports().setCamera(0, camera);
    services->drawable.half = 0.0f;  // nothing over the clear colour
    frame();
    composer().takeScreenShot();
    // Kept as a copy, since the second screenshot below changes the path the composer reports.
    const std::string first = composer().getLastScreenShotPath();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("ScreenShots/Steam_0001.tga"), std::string::npos) << first;
    const std::vector<uint8_t> tga = readFile(first);
    ASSERT_EQ(tga.size(), size_t(18 + kDisplayWidth * kDisplayHeight * 3));
    // In a TGA header, byte 2 holds the image type, and 2 means uncompressed true colour.
    EXPECT_EQ(tga[2], 2);
    // Width and height are stored low byte first: 160 is the bytes 160 and 0.
    EXPECT_EQ(tga[12] | tga[13] << 8, kDisplayWidth);
    EXPECT_EQ(tga[14] | tga[15] << 8, kDisplayHeight);
    EXPECT_EQ(tga[16], 24);
    // Bit 5 of the descriptor says that the rows run from the top; without it a reader would show
    // the picture upside down.
    EXPECT_EQ(tga[17], 0x20);
    // The last pixel is number 14399 and its three bytes start at 18 + 43197 = 43215, the end of
    // the 43218-byte file.
    for (size_t p : {size_t(0), size_t(kDisplayWidth * kDisplayHeight - 1)}) {
        // The clear colour (10, 20, 30) appears as 30, 20, 10.
        EXPECT_EQ(tga[18 + p * 3], 30);
        EXPECT_EQ(tga[18 + p * 3 + 1], 20);
        EXPECT_EQ(tga[18 + p * 3 + 2], 10);
    }
    // The frame's own targets come back, and the next shot takes the next number.
    EXPECT_EQ(composer().getViewportTargets(0).width, kDisplayWidth);
    EXPECT_EQ(composer().getScreenUvOffset()[0], 0.5f);
    composer().takeScreenShot();
    EXPECT_NE(composer().getLastScreenShotPath().find("Steam_0002.tga"), std::string::npos);
}

// The keyboard here drops development listeners: the composer listens as an
// ordinary one, so key 30 ("T") reaches it and takes a screenshot.
TEST(KyComposerScreenShotKey, KeyTTakesAScreenShot) {
    KyComposerTestRoot root;
    KyScopedComponent<KyNullGfx> gfx(std::in_place);
    ASSERT_TRUE(gfx->init(nullptr));
    gfx->setDisplaySize(32, 18);
    auto keyboard = std::make_unique<KyKeyboard>();
    // The instance is set before the services are built, so that the composer finds a keyboard to
    // register with.
    KyKeyboard::setInstance(keyboard.get());
    {
        KyComposerTestServices services(root.path, kComposerTestSettings);
        ASSERT_TRUE(services.ok);
        // Shows that the composer did register, which the key deliveries below depend on.
        EXPECT_TRUE(keyboard->hasCallback(services.composer.get()));
        services.viewports->setViewportCount(1);
        services.frame();
        keyboard->deliverKeyPressed(KyKeyboard::findKey("S"));
        EXPECT_TRUE(services.composer->getLastScreenShotPath().empty());
        EXPECT_EQ(KyKeyboard::findKey("T"), 30);
        keyboard->deliverKeyPressed(30);
        EXPECT_NE(services.composer->getLastScreenShotPath().find("Steam_0001.tga"), std::string::npos);
    }
    // By now the inner scope has destroyed the services, so the composer is gone before the
    // instance is cleared and the keyboard itself is destroyed.
    KyKeyboard::setInstance(nullptr);
}

}  // namespace
