// The frame composer on the recording device: what each frame binds as render
// targets, which post-process pipelines it draws with, and the targets it
// builds for the viewports and settings.
#include "KyComposerTestContent.h"

#include "KyNullGfx.h"
#include "KyPipelineState.h"
#include "KyPostProcess.h"
#include "KyRenderTarget.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The recording device, also keeping every render-target request.
class KyTargetRecordingGfx : public KyNullGfx {
public:
    static KyTargetRecordingGfx* create() { return new KyTargetRecordingGfx(); }
    // The request is copied into the list before it is passed on, and the base class still sees
    // it, so its own recording of calls, draws and target sizes goes on as without this class.
    void setRenderTarget(const KyGfxSetRenderTargetParams& params) override {
        requests.push_back(params);
        KyNullGfx::setRenderTarget(params);
    }
    // In the order the calls were made. The base class knows nothing of this list, so
    // clearRecording() leaves it alone and the fixture's frame() has to empty it as well.
    std::vector<KyGfxSetRenderTargetParams> requests;
};

// At display scale 0.5 this gives 80 x 45, whose height no longer divides by four, so the sizes of
// the quarter targets show how they are rounded.
constexpr int kGameGfxComposerDisplayWidth = 160;
constexpr int kGameGfxComposerDisplayHeight = 90;

// Runs the composer's services on the recording device. A test sets up viewports and settings,
// calls frame(), and then asks drawsWith() and requested() what that one frame did. The drawable's
// pass counters are separate: frame() does not reset them, so they add up over a test.
class KyGameGfxComposerTest : public ::testing::Test {
protected:
    // The device comes first, with its display size set, because the services are built on top of
    // it and the viewport targets are sized from the display.
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        gfx->setDisplaySize(kGameGfxComposerDisplayWidth, kGameGfxComposerDisplayHeight);
        services = std::make_unique<KyComposerTestServices>(root.path, kComposerTestSettings);
        ASSERT_TRUE(services->ok);
        // drawsWith() compares pipeline pointers. If the post-process pipelines were missing, the
        // many checks for zero draws would pass without proving anything.
        ASSERT_TRUE(services->engine->getPostProcess().isLoaded());
    }
    // The services go while the device and the asset folder still exist. This also runs after a
    // failed ASSERT in SetUp(), where resetting an empty pointer does nothing.
    void TearDown() override { services.reset(); }

    KyGameGfxComposer& composer() { return *services->composer; }
    KyViewportManager& viewports() { return *services->viewports; }
    KyPipelineState* pipeline(KyPostProcess::Pipeline p) { return services->engine->getPostProcess().getPipeline(p); }
    // Both recordings are emptied first, so afterwards they describe this frame alone. References
    // or pointers to draws and requests taken from an earlier frame must not be used past this
    // call.
    void frame() {
        gfx->clearRecording();
        gfx->requests.clear();
        services->frame();
    }
    // Counts draws by adding the result of each pointer comparison, 0 or 1. The fused anti-alias
    // and grade pipelines are separate entries, so a fused draw counts neither as kAntiAlias nor
    // as kTintContrast.
    int drawsWith(KyPostProcess::Pipeline p) const {
        int n = 0;
        for (const KyNullGfx::Draw& d : gfx->getDraws()) n += d.pipelineState == services->engine->getPostProcess().getPipeline(p);
        return n;
    }
    // Compares by address. A null target in a request means the back buffer, so asking for a null
    // pointer answers true as soon as the back buffer is bound; a check that a target was not
    // requested therefore also needs that target to exist.
    bool requested(KyRenderTarget* target) const {
        for (const KyGfxSetRenderTargetParams& r : gfx->requests)
            if (r.target == target) return true;
        return false;
    }
    // Works on a copy of the viewport's camera, so the change takes effect only through
    // setCamera(). The gamma values stay as they were, which is why the tests that use this expect
    // the plain kTintContrast pipeline.
    void setGrade(int viewport) {
        KyCamera camera = viewports().getViewport(viewport).camera;
        camera.getGfxSettings().tint = KyColor(255, 128, 0, 255);
        viewports().setCamera(viewport, camera);
    }

    // Members are destroyed in reverse order: the services before the device, and the device
    // before the folder the assets were loaded from. Keep this order when adding members.
    KyComposerTestRoot root;
    KyScopedComponent<KyTargetRecordingGfx> gfx;
    std::unique_ptr<KyComposerTestServices> services;
};

TEST_F(KyGameGfxComposerTest, NoViewportsClearsTheBackBufferToOpaqueBlack) {
    ASSERT_EQ(viewports().getViewportCount(), 0);
    frame();
    bool cleared = false;
    // One single request has to meet all the conditions together; a colour clear in one request
    // and a depth clear in another would not do. toWord() packs the colour so that alpha is
    // compared too.
    for (const KyGfxSetRenderTargetParams& r : gfx->requests)
        cleared = cleared || (r.target == nullptr && r.colorAction == kKyGfxActionClear &&
                              r.clearColor.toWord() == KyColor(0, 0, 0, 255).toWord() &&
                              r.depthAction == kKyGfxActionClear && r.clearDepth == 1.0f);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(services->drawable.passes, 0);
    EXPECT_EQ(gfx->countCalls("beginScene"), 1u);
    EXPECT_EQ(gfx->countCalls("endScene"), 1u);
}

TEST_F(KyGameGfxComposerTest, DisplaySizedViewportWithoutEffectsDrawsStraightToTheBackBuffer) {
    viewports().setViewportCount(1);
    frame();
    const auto& t = composer().getViewportTargets(0);
    EXPECT_FALSE(t.sizeDiffers);
    EXPECT_EQ(t.width, kGameGfxComposerDisplayWidth);
    // The scene target is built even for a viewport that draws straight to the back buffer; it is
    // just never bound. That is what makes this check meaningful, since a null target would match
    // the back buffer.
    EXPECT_FALSE(requested(t.scene));
    EXPECT_EQ(drawsWith(KyPostProcess::kCopy), 0);  // nothing composited
    EXPECT_EQ(services->drawable.passes, 1);
}

TEST_F(KyGameGfxComposerTest, DisplayScaleChangeRebuildsTargetsAtTheNextFrame) {
    viewports().setViewportCount(1);
    frame();
    KyRenderTarget* before = composer().getSceneTarget(0);
    ASSERT_NE(before, nullptr);
    before->addRef();  // keeps the address from being reused by the rebuild
    services->config->setFloat("Composer/DisplayScale", 0.5f);
    // Runs the change handlers, which update the composer's setting but leave the targets alone.
    // The rebuild waits for the next frame, so a target is not replaced between frames.
    services->config->notifyChanges();
    EXPECT_EQ(composer().getViewportTargets(0).width, kGameGfxComposerDisplayWidth);  // not before the frame
    frame();
    const auto& t = composer().getViewportTargets(0);
    EXPECT_EQ(t.width, 80);
    EXPECT_EQ(t.height, 45);
    EXPECT_TRUE(t.sizeDiffers);
    EXPECT_NE(composer().getSceneTarget(0), before);
    EXPECT_EQ(t.scene->getWidth(), 80);
    // Off screen now: drawn into the scene target and composited.
    EXPECT_TRUE(requested(t.scene));
    EXPECT_EQ(drawsWith(KyPostProcess::kCopy), 1);
    // Gives back the reference taken above. It has to come after the address comparison, because
    // from here on the memory may be freed and used again.
    before->removeRef();
    KyRenderTarget* same = composer().getSceneTarget(0);
    frame();
    EXPECT_EQ(composer().getSceneTarget(0), same);  // nothing changed: kept
}

TEST_F(KyGameGfxComposerTest, ReflectionAndBlurTargetSizes) {
    // There is no notifyChanges() call here: this setting takes effect at the next frame by
    // itself.
    services->config->setBool("Water/Reflection", true);
    struct Case {
        int displayWidth, displayHeight;
        float scale;
        // Both kinds of target are a quarter of the scaled display, but they round differently:
        // the reflection to the nearest whole number, the blur downwards. The first case cannot
        // tell them apart (11.25 gives 11 both ways); the second can, as 37.5 gives 38 for the
        // reflection and 37 for the blur.
        int reflectionWidth, reflectionHeight, blurWidth, blurHeight;
    } cases[] = {
        {160, 90, 0.5f, 20, 11, 20, 11},  // 80 × 45: 11.25 rounds down
        {150, 90, 1.0f, 38, 23, 37, 22},  // 37.5 and 22.5 round away from zero
    };
    viewports().setViewportCount(1);
    for (const Case& c : cases) {
        gfx->setDisplaySize(c.displayWidth, c.displayHeight);
        // Set on the composer directly, past the config. The next frame has to notice the new
        // display size and the new scale together and rebuild the targets for both.
        composer().displayScale = c.scale;
        frame();
        const auto& t = composer().getViewportTargets(0);
        ASSERT_NE(t.reflection, nullptr);
        ASSERT_NE(t.blurA, nullptr);
        EXPECT_EQ(t.reflection->getWidth(), c.reflectionWidth);
        EXPECT_EQ(t.reflection->getHeight(), c.reflectionHeight);
        EXPECT_EQ(t.blurA->getWidth(), c.blurWidth);
        EXPECT_EQ(t.blurB->getHeight(), c.blurHeight);
        EXPECT_EQ(composer().getReflectionTexture(0), t.reflection->getColorTexture());
        EXPECT_TRUE(requested(t.reflection));
        EXPECT_EQ(services->drawable.reflectionPasses > 0, true);
    }
}

TEST_F(KyGameGfxComposerTest, ReflectionOffQueuesNoReflectionAndAnswersWhite) {
    viewports().setViewportCount(1);
    frame();
    EXPECT_EQ(composer().getViewportTargets(0).reflection, nullptr);
    EXPECT_EQ(composer().getReflectionTexture(0), services->util->getWhiteTexture());
    // Viewport 5 does not exist, as the count is 1. An index past the end gets the white texture
    // too, so a caller always has something to bind.
    EXPECT_EQ(composer().getReflectionTexture(5), services->util->getWhiteTexture());
    EXPECT_EQ(services->drawable.reflectionPasses, 0);
    EXPECT_EQ(gfx->countCalls("setClipPlane"), 0u);
    // Turning it on adds the target and the pass at the next frame.
    services->config->setBool("Water/Reflection", true);
    frame();
    EXPECT_NE(composer().getViewportTargets(0).reflection, nullptr);
    EXPECT_EQ(services->drawable.reflectionPasses, 1);
}

TEST_F(KyGameGfxComposerTest, BlurredViewportSkipsAntiAliasRadialBlurAndGrading) {
    // Every effect is switched on at once, so the zero counts below come from the blur and not
    // from an effect that was off anyway.
    composer().antiAlias = true;
    viewports().setViewportCount(1);
    viewports().setRadialBlurAmount(0, 0.3f);
    viewports().setBlurAmount(0, 2.0f);
    setGrade(0);
    frame();
    const auto& t = composer().getViewportTargets(0);
    EXPECT_TRUE(requested(t.blurA));  // the scene at quarter size
    EXPECT_FALSE(requested(t.scene));
    EXPECT_EQ(drawsWith(KyPostProcess::kGaussBlur), 2);
    EXPECT_EQ(drawsWith(KyPostProcess::kAntiAlias), 0);
    EXPECT_EQ(drawsWith(KyPostProcess::kRadialBlur), 0);
    // The sum covers both grading pipelines, so the check does not depend on which of them the
    // gamma values would have picked.
    EXPECT_EQ(drawsWith(KyPostProcess::kTintContrast) + drawsWith(KyPostProcess::kTintContrastGamma), 0);
    EXPECT_EQ(drawsWith(KyPostProcess::kCopy), 1);  // stretched into the viewport
    // Without the blur the same viewport runs the whole chain.
    viewports().setBlurAmount(0, 0.0f);
    frame();
    // The anti-alias pass stays a draw of its own here because the radial blur lies between it and
    // the grade. Without the radial blur the two would fuse into one draw.
    EXPECT_EQ(drawsWith(KyPostProcess::kAntiAlias), 1);
    EXPECT_EQ(drawsWith(KyPostProcess::kRadialBlur), 1);
    EXPECT_EQ(drawsWith(KyPostProcess::kTintContrast), 1);
    EXPECT_EQ(drawsWith(KyPostProcess::kCopy), 0);  // the grade wrote the back buffer
}

TEST_F(KyGameGfxComposerTest, AntiAliasAloneWritesTheBackBufferAndCompositesNothing) {
    composer().antiAlias = true;
    viewports().setViewportCount(1);
    frame();
    const auto& t = composer().getViewportTargets(0);
    EXPECT_TRUE(requested(t.scene));
    EXPECT_EQ(drawsWith(KyPostProcess::kAntiAlias), 1);
    EXPECT_EQ(drawsWith(KyPostProcess::kCopy), 0);
    // The anti-alias draw's target is the back buffer: the display's size.
    for (const KyNullGfx::Draw& d : gfx->getDraws())
        if (d.pipelineState == pipeline(KyPostProcess::kAntiAlias)) {
            EXPECT_EQ(d.targetWidth, kGameGfxComposerDisplayWidth);
            EXPECT_EQ(d.textures[0], t.scene->getColorTexture());
        }
    // A spare target is needed when one pass must read what another has just written. A single
    // pass reads the scene target and writes the back buffer, so there is nothing to keep in
    // between.
    EXPECT_FALSE(requested(t.sceneCopy));
}

TEST_F(KyGameGfxComposerTest, AntiAliasStraightBeforeTheGradeRunsInTheGradesPass) {
    composer().antiAlias = true;
    viewports().setViewportCount(1);
    // The tint is the same in both cases. A gamma curve of 1 changes nothing and gets the plain
    // fused pipeline; 2 needs the one with gamma.
    const struct {
        float gammaCurve;
        KyPostProcess::Pipeline fused;
    } cases[] = {{1.0f, KyPostProcess::kAntiAliasTintContrast}, {2.0f, KyPostProcess::kAntiAliasTintContrastGamma}};
    for (const auto& c : cases) {
        KyCamera camera = viewports().getViewport(0).camera;
        camera.getGfxSettings().tint = KyColor(255, 128, 0, 255);
        camera.getGfxSettings().gammaCurve = c.gammaCurve;
        viewports().setCamera(0, camera);
        frame();
        const auto& t = composer().getViewportTargets(0);
        EXPECT_EQ(drawsWith(c.fused), 1) << c.gammaCurve;
        EXPECT_EQ(drawsWith(KyPostProcess::kAntiAlias), 0);
        EXPECT_EQ(drawsWith(KyPostProcess::kTintContrast) + drawsWith(KyPostProcess::kTintContrastGamma), 0);
        // Straight from the scene into the back buffer: no spare target.
        EXPECT_FALSE(requested(t.sceneCopy));
        for (const KyNullGfx::Draw& d : gfx->getDraws())
            if (d.pipelineState == pipeline(c.fused)) {
                EXPECT_EQ(d.textures[0], t.scene->getColorTexture());
                EXPECT_EQ(d.targetWidth, kGameGfxComposerDisplayWidth);
            }
    }
    // A radial blur between them keeps the three passes apart.
    viewports().setRadialBlurAmount(0, 0.3f);
    frame();
    EXPECT_EQ(drawsWith(KyPostProcess::kAntiAlias), 1);
    EXPECT_EQ(drawsWith(KyPostProcess::kRadialBlur), 1);
    // The camera still has the gamma curve of 2 from the loop's last case, so the separate grade
    // is the gamma one.
    EXPECT_EQ(drawsWith(KyPostProcess::kTintContrastGamma), 1);
    EXPECT_EQ(drawsWith(KyPostProcess::kAntiAliasTintContrastGamma), 0);
}

TEST_F(KyGameGfxComposerTest, LinesEffectGradesEvenWithColourCorrectionOff) {
    services->config->setBool("Effects/ColorCorrection", false);
    services->config->notifyChanges();
    viewports().setViewportCount(1);
    // The tint is set but has no effect while colour correction is off, which the first frame
    // shows by going straight to the back buffer.
    setGrade(0);
    frame();
    const auto& t = composer().getViewportTargets(0);
    EXPECT_FALSE(requested(t.scene));  // a tint alone grades nothing now
    // The lines effect is drawn by the grading pass, so it brings that pass back, and with it the
    // scene target the pass reads from.
    composer().linesEffectOn = true;
    frame();
    EXPECT_TRUE(requested(t.scene));
    EXPECT_EQ(drawsWith(KyPostProcess::kTintContrast), 1);  // the last step, into the back buffer
    EXPECT_EQ(drawsWith(KyPostProcess::kCopy), 0);
}

TEST_F(KyGameGfxComposerTest, ReflectionPassMirrorsTheCameraAndClipsAtTheWater) {
    services->config->setBool("Water/Reflection", true);
    viewports().setViewportCount(1);
    KyCamera camera;
    camera.setProjection(1.0f, 16.0f / 9.0f, 0.5f, 500.0f);
    camera.setViewMatrix(KyVector3(0, -10, 5), KyVector3(0, 0, 1), KyVector3(0, 0, 1));
    viewports().setCamera(0, camera);
    frame();
    EXPECT_EQ(services->drawable.reflectionPasses, 1);
    // Set and cleared once in each of the Depth and World layers.
    EXPECT_EQ(gfx->countCalls("setClipPlane"), 4u);
    EXPECT_EQ(gfx->getClipPlane()->x, 0.0f);  // cleared at the end
    EXPECT_EQ(gfx->getClipPlane()->w, 0.0f);
}

TEST_F(KyGameGfxComposerTest, TwoViewportsCompositeOnceInViewportOrder) {
    viewports().setViewportCount(2);
    frame();
    const auto& a = composer().getViewportTargets(0);
    const auto& b = composer().getViewportTargets(1);
    // The display scale is still 1, but each viewport is half the display high: 160 x 45 against
    // 160 x 90. That difference alone sends both through their scene targets.
    EXPECT_TRUE(a.sizeDiffers);
    EXPECT_EQ(a.height, 45);
    EXPECT_EQ(drawsWith(KyPostProcess::kCopy), 2);  // one composite of two pairs
    std::vector<KyBaseTexture*> order;
    for (const KyNullGfx::Draw& d : gfx->getDraws())
        if (d.pipelineState == pipeline(KyPostProcess::kCopy)) order.push_back(d.textures[0]);
    // Stops the test before the two elements are read if a composite draw is absent.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], a.scene->getColorTexture());
    EXPECT_EQ(order[1], b.scene->getColorTexture());
    EXPECT_EQ(services->drawable.passes, 2);
}

// Settings read at init and followed by their change handlers; the shader
// level switches shadows and HBAO together, within what the device supports.
TEST_F(KyGameGfxComposerTest, SettingsFollowTheirHandlers) {
    KyConfigManager& config = *services->config;
    EXPECT_FALSE(composer().antiAlias);
    config.setBool("Effects/AntiAlias", true);
    config.setBool("Effects/RadialBlur", false);
    config.setFloat("Composer/ShadowDetail", 0.25f);
    // One call delivers all three changes made above; until then the composer keeps its old
    // values.
    config.notifyChanges();
    EXPECT_TRUE(composer().antiAlias);
    EXPECT_FALSE(composer().radialBlur);
    EXPECT_EQ(composer().shadowDetail, 0.25f);
    // Shadows come on only where the device supports them, so without this support the checks of
    // the switches below would fail for another reason.
    ASSERT_TRUE(composer().hasShadowSupport());
    EXPECT_TRUE(composer().shadowsOn);
    EXPECT_TRUE(composer().hbaoOn);
    config.setInt("Gfx/ShaderLOD", 1);
    config.notifyChanges();
    EXPECT_FALSE(composer().shadowsOn);
    EXPECT_FALSE(composer().hbaoOn);
    config.setInt("Gfx/ShaderLOD", 0);
    config.notifyChanges();
    EXPECT_TRUE(composer().shadowsOn);
    EXPECT_TRUE(composer().hbaoOn);
    // After release no handler reaches the composer any more.
    composer().release();
    config.setBool("Effects/AntiAlias", false);
    config.notifyChanges();
    // Still true although the config now says false: the handler was removed by release(), so the
    // last value it wrote stays.
    EXPECT_TRUE(composer().antiAlias);
    EXPECT_EQ(composer().getSceneTarget(0), nullptr);
    EXPECT_EQ(composer().rejectionScale, 0.02f);
}

TEST(KyGameGfxComposerSettings, HighQualityScreenShotsCullNothingBySize) {
    for (bool high : {false, true}) {
        KyJsonContainer settings;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(settings, high ? R"({"Parameters": [
            {"Name": "HighQualityScreenShots", "Type": "Bool", "Default": true}]})"
                                                         : R"({"Parameters": []})"));
        // The order matters: the config has to exist before the composer, which reads the setting
        // from it, and the engine before the composer, which enters itself there as the game
        // interface. No device and no frame are needed.
        KyScopedComponent<KyConfigManager> config(std::in_place);
        ASSERT_TRUE(config->initFromData(settings, ""));
        KyScopedComponent<KyGfxComposer> engine(std::in_place);
        KyScopedComponent<KyGameGfxComposer> composer(std::in_place);
        // With the parameter absent the composer keeps its normal scale of 0.02; with it set, 0
        // means that no object is too small to be drawn.
        EXPECT_EQ(composer->rejectionScale, high ? 0.0f : 0.02f);
        EXPECT_EQ(engine->getGameInterface(), composer.get());
        composer.reset();
        EXPECT_EQ(engine->getGameInterface(), nullptr);  // cleared on destruction
    }
}

// The queue's hooks as the program installs them: forwarded to the game
// composer while one is the engine's interface.
class KyTestMaterialHooks : public KyGfxSortMaterialHooks {
public:
    void* createMaterialExtension(KyGfxSortMaterial& m, KyGfxSortMaterial::ExtensionDeleter& d) override {
        // The interface is looked up at each call and not kept, so taking the composer away or
        // putting it back counts from the next material on. A null result leaves the material
        // without an extension.
        KyGfxComposer::GameInterface* game = KyGfxComposer::game();
        return game ? game->createMaterialExtension(m, d) : nullptr;
    }
    void applyMaterialExtension(void* e, KyShaderProgram* p) override {
        // Counted before the lookup, so the number tells how often the queue called the hook,
        // whether or not a composer was there.
        ++applied;
        if (KyGfxComposer::GameInterface* game = KyGfxComposer::game()) game->applyMaterialExtension(e, p);
    }
    void onFrameSubmitted() override { ++submitted; }
    int applied = 0, submitted = 0;
};

TEST_F(KyGameGfxComposerTest, QueueMakesMaterialExtensionsOnlyWithAComposer) {
    KyGfxSort& sort = *services->sort;
    KyGfxSortMaterialDesc desc;
    // The three materials in this test use three different pipelines, so none of them could be
    // mistaken for an earlier one with the same description.
    KyGfxSortMaterial* plain = sort.createMaterial(pipeline(KyPostProcess::kCopy), desc);
    EXPECT_EQ(plain->getExtension(), nullptr);  // no hooks installed
    KyTestMaterialHooks hooks;
    KyGfxSort::materialHooks() = &hooks;
    KyGfxSortMaterial* extended = sort.createMaterial(pipeline(KyPostProcess::kShimmer), desc);
    EXPECT_NE(extended, nullptr);
    EXPECT_NE(extended->getExtension(), nullptr);
    // A draw with it binds the record; every hand-off is reported.
    viewports().setViewportCount(1);
    // The frame is taken apart by hand: the composer queues its passes, the test adds one draw of
    // its own, and submitFrame() and flush() then carry it all out. The counters are read only
    // after the flush.
    composer().drawFrame();
    // The callback draws nothing. Binding the material is enough to call the hook, and this is the
    // one draw whose material has an extension, hence the count of 1.
    sort.submitDrawCommand(KyGfxSortTranslucencyType::Opaque, extended, nullptr, [](void*) {}, 0.5f);
    sort.submitFrame();
    sort.flush();
    EXPECT_EQ(hooks.applied, 1);
    EXPECT_EQ(hooks.submitted, 1);
    // Without a game composer the hooks attach nothing.
    services->engine->setGameInterface(nullptr);
    KyGfxSortMaterial* later = sort.createMaterial(pipeline(KyPostProcess::kGaussBlur), desc);
    EXPECT_EQ(later->getExtension(), nullptr);
    // Puts the composer back as the engine's interface, so that the fixture ends in the state it
    // was set up in.
    services->engine->setGameInterface(&composer());
    // The hooks object lives on this function's stack while the pointer to it is global, so it
    // must be cleared before the test returns. The extended material is released after this, so
    // freeing its record must not depend on the hooks.
    KyGfxSort::materialHooks() = nullptr;
    sort.releaseMaterial(plain);
    sort.releaseMaterial(extended);  // frees its record (the leak check sees it)
    sort.releaseMaterial(later);
    // Scale and offset of 0.5 turn -1..1 into 0..1: -1 * 0.5 + 0.5 = 0 and 1 * 0.5 + 0.5 = 1, the
    // whole screen for a single viewport.
    EXPECT_EQ(composer().getScreenUvOffset()[0], 0.5f);
    EXPECT_EQ(composer().getScreenUvScale()[1], 0.5f);
}

// The grade picks its pipeline by the gamma values; the gamma pipeline gets
// 1 / (max − min) as its inverse scale.
TEST_F(KyGameGfxComposerTest, TintContrastSelectsThePipelineByGamma) {
    struct Case {
        float m, M, c;
        bool gamma;
        // Expected only for the gamma cases: 1 / (1 - 0.2) = 1.25 and 1 / (0.5 - 0) = 2. The first
        // case has no such constant and leaves the loop before it is compared.
        float invScale;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, false, 0.0f},
        {0.2f, 1.0f, 1.0f, true, 1.25f},
        {0.0f, 0.5f, 1.0f, true, 2.0f},
        {0.0f, 1.0f, 2.0f, true, 1.0f},
    };
    KyPostProcess& pp = services->engine->getPostProcess();
    KyTexture* source = services->util->getWhiteTexture();
    for (const Case& c : cases) {
        gfx->clearRecording();
        // Called directly and not through a frame, so exactly one draw is recorded: a strip of two
        // triangles that covers the target.
        pp.tintContrast(source, KyColor(0, 0, 0, 255), KyColor(255, 255, 255, 255), c.m, c.M, c.c);
        ASSERT_EQ(gfx->getDraws().size(), 1u);
        const KyNullGfx::Draw& d = gfx->getDraws()[0];
        EXPECT_EQ(d.pipelineState, pipeline(c.gamma ? KyPostProcess::kTintContrastGamma : KyPostProcess::kTintContrast));
        EXPECT_EQ(d.type, KyGfxPrimitiveType::TriangleStrip);
        EXPECT_EQ(d.primitiveCount, 2u);
        if (!c.gamma) continue;
        ASSERT_FALSE(d.constants[1].empty());
        const std::vector<uint8_t>& buffer = d.constants[1][0];
        // Each value takes three floats at the start of a 16-byte row: the minimum at byte 32, the
        // inverse scale at 48, the curve at 64. The last read ends at byte 76, inside the 80
        // checked here.
        ASSERT_GE(buffer.size(), 80u);
        float inv[3], minimum[3], curve[3];
        std::memcpy(minimum, buffer.data() + 32, sizeof(minimum));
        std::memcpy(inv, buffer.data() + 48, sizeof(inv));
        std::memcpy(curve, buffer.data() + 64, sizeof(curve));
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(inv[k], c.invScale);
            EXPECT_FLOAT_EQ(minimum[k], c.m);
            EXPECT_FLOAT_EQ(curve[k], c.c);
        }
    }
}

// The game's own settings: the Low level draws the scene straight into the
// back buffer with no anti-alias pass, and its water without the normal map;
// every other level anti-aliases and maps the waves, also when it follows
// Low (each level sets the switches, none inherits them).
TEST_F(KyGameGfxComposerTest, TheShippedLowLevelDrawsStraightToTheBackBufferAndTheOthersAntiAlias) {
    std::ifstream in(KY_SOURCE_DIR "/data/Data/DBs/ConfigDB.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string shipped = text.str();
    // A file that could not be opened leaves the text empty and stops the test here, before the
    // services are built from nothing.
    ASSERT_FALSE(shipped.empty());
    // The old services must be gone first. Assigning straight away would build the new set while
    // the old one was still alive, and the engine's components are reached through global
    // instances.
    services.reset();
    services = std::make_unique<KyComposerTestServices>(root.path, shipped.c_str());
    ASSERT_TRUE(services->ok);
    viewports().setViewportCount(1);
    const struct {
        const char* preset;
        bool antiAliased;
    } levels[] = {{"Desktop Ultra", true}, {"Desktop Low", false}, {"Desktop Medium", true},
                  {"Desktop Low", false}, {"Desktop High", true},  {"Desktop Low", false}};
    for (const auto& level : levels) {
        services->config->setDevice(level.preset);
        services->config->notifyChanges();
        // The drawable's count includes its reflection passes, and the levels may differ in
        // whether they reflect, so these are taken off. The counters run on through the test,
        // hence the difference from a starting value.
        const int scenePassesBefore = services->drawable.passes - services->drawable.reflectionPasses;
        frame();
        // frame() empties the recordings, so the draw and target checks below see this second
        // frame only, after any rebuild the new level caused. The pass counters see both frames,
        // hence the + 2.
        frame();
        const auto& t = composer().getViewportTargets(0);
        EXPECT_EQ(drawsWith(KyPostProcess::kAntiAlias), level.antiAliased ? 1 : 0) << level.preset;
        EXPECT_EQ(services->config->getBool("Water/NormalMap"), level.antiAliased) << level.preset;
        EXPECT_EQ(requested(t.scene), level.antiAliased) << level.preset;
        // The scene, once a frame.
        EXPECT_EQ(services->drawable.passes - services->drawable.reflectionPasses, scenePassesBefore + 2) << level.preset;
    }
}

}  // namespace
