#pragma once
// The game's frame composer: once per frame (a draw handler) it decides which
// passes run for every viewport, into which render targets, and queues them:
// the water reflection, the scene (world drawers of KyGfxComposer), the
// post chain (anti-alias, radial blur, lens water, grading; or the underwater
// blur) and one composite of every off-screen viewport onto the back buffer.
// A viewport at display size without effects is drawn straight into the back
// buffer. Targets persist across frames and are rebuilt only when a size or
// feature flag changes, always after a queue flush.
//
// It is the engine's KyGfxComposer::GameInterface from construction to
// destruction. Recording runs on the main thread; the interface's texture
// and target queries and the material hook run on the drawing thread.
#include "KyCamera.h"
#include "KyGameGfxUtil.h"
#include "KyGfxComposer.h"
#include "KyHook.h"
#include "KyKeyboard.h"
#include "KyRect.h"
#include "KySystemComponent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class KyGfx;
class KyGfxSort;
class KyHbao;
class KyRenderTarget;
class KyShadowRenderer;
class KyTexture;

class KyGameGfxComposer final : public KySystemComponentT<KyGameGfxComposer>,
                                public KyGfxComposer::GameInterface,
                                public KyKeyboard::Callback {
public:
    static constexpr const char* kComponentName = "KyGameGfxComposer";
    static constexpr int kMaxViewports = 8;

    struct ViewportTargets {
        bool sizeDiffers = false;  // the scaled size is not the display size
        int width = 0, height = 0;
        KyRenderTarget* scene = nullptr;
        KyRenderTarget* sceneCopy = nullptr;
        KyRenderTarget* reflection = nullptr;  // only with water reflection
        KyRenderTarget* blurA = nullptr;       // quarter size, only with underwater blur
        KyRenderTarget* blurB = nullptr;
    };

    // The physics collision view for a camera ("Draw Collision"); installed
    // by the program's wiring once collision drawing exists.
    inline static KyHook<void(const KyCamera& camera)> collisionView{"KyGameGfxComposer.collisionView"};

    KyGameGfxComposer();
    ~KyGameGfxComposer() override;

    // Registers the frame draw, the development keyboard listener and the
    // setting handlers; reads the settings. Always true.
    bool init();
    void release() override;

    void drawFrame();
    void prepareFrame();
    void drawReflectionPass(KyRenderTarget* target, const KyCamera& camera, float waterLevel, uint32_t zoneMask);
    void drawScenePass(KyRenderTarget* target, const KyCamera& camera, uint32_t zoneMask);
    // Flushes the queue first: the drawing side must be done with them.
    void releaseViewportTargets();

    // One row of the screenshot size table (index = screenshotSize; row 0
    // follows the display).
    struct ScreenShotSize {
        int width = 0, height = 0;
        int reflectionWidth = 0, reflectionHeight = 0;
        int shadowMapSize = 0;
        int across = 1, down = 1;
    };
    static constexpr int kScreenShotSizeCount = 9;
    static const char* screenShotSizeName(int index);
    ScreenShotSize getScreenShotSize(int index, int displayWidth, int displayHeight) const;
    // Renders viewport 0's view at the screenshot size, tile by tile, into
    // the next free TGA of the writer (KyScreenShotWriter), and restores the
    // frame's targets. Main thread, between frames. The path written last is
    // kept ("" when the file could not be opened).
    void takeScreenShot();
    const std::string& getLastScreenShotPath() const { return m_lastScreenShotPath; }

    // --- KyGfxComposer::GameInterface ----------------------------------------
    KyTexture* getReflectionTexture(int viewport) override;
    KyTexture* getSceneCopyTexture(int viewport) override;
    KyTexture* getSceneCopyDepthTexture(int viewport) override;
    const float* getScreenUvOffset() const override { return screenUvOffset; }
    const float* getScreenUvScale() const override { return screenUvScale; }
    void* createMaterialExtension(KyGfxSortMaterial& material, void (*&deleter)(void*)) override;
    void applyMaterialExtension(void* extension, KyShaderProgram* program) override;
    void onViewDraw(const KyGfxDrawParams&) override {}
    void onFrameSubmitted() override {}
    KyRenderTarget* getSceneTarget(int viewport) override;
    KyRenderTarget* getSceneCopyTarget(int viewport) override;
    KyRenderTarget* getBlurTargetA(int viewport) override;
    KyRenderTarget* getBlurTargetB(int viewport) override;

    // --- KyKeyboard::Callback --------------------------------------------------
    void onKeyPressed(int32_t key) override;
    void onKeyReleased(int32_t) override {}

    const ViewportTargets& getViewportTargets(int viewport) const { return m_targets[viewport & 7]; }
    int getTargetViewportCount() const { return m_viewportCount; }
    bool hasShadowSupport() const { return m_shadowSupport; }
    bool hasHbaoSupport() const { return m_hbaoSupport; }
    // Made by init where "Gfx/ShaderLOD" allows level 0 and the device
    // supports them; null otherwise.
    KyShadowRenderer* getShadowRenderer() const { return m_shadowRenderer.get(); }
    KyHbao* getHbao() const { return m_hbao.get(); }
    // Shadow-map size for a display: nearest(√(w · h) · detail · scale),
    // integer-divided by 32, times 32.
    static int shadowMapSize(int width, int height, float detail, float scale);
    // Scaled size of a normalised extent: nearest integer, halves away from zero.
    static int scaledSize(float pixels);

    // What a frame's passes and copies produce for later draws to sample.
    enum class PassOutput { Shadows, Hbao, Reflection, SceneColorCopy, SceneDepthCopy, Count };
    // Live sort materials whose program samples that output ("gShadowMap",
    // "HBAOTexture", "ReflectionTexture", "RefractionTexture",
    // "gDepthTexture"); counted as their material extensions come and go.
    int getReaderCount(PassOutput output) const { return m_readers[int(output)].load(); }
    // With skipUnreadPasses, whether the frame records the pass or copy that
    // makes `output`: only while a live material (or a development overlay)
    // reads it, so that skipping it cannot change the picture. Without it,
    // always (every pass runs as its settings say).
    bool isPassOutputRead(PassOutput output) const;

    // --- settings and development switches (public as the game sets them) -----
    // Leave out the passes and copies whose output nothing reads (the program
    // sets it; off by default so that a composer on its own runs every pass).
    bool skipUnreadPasses = false;
    float displayScale = 1.0f;
    float shadowDetail = 1.0f;
    bool shadowsOn = true;
    bool hbaoOn = false;
    bool hbaoEnabled = false;
    bool halfScaleHbao = true;
    bool radialBlur = true;
    bool underwaterBlur = true;
    bool colorCorrection = true;
    bool antiAlias = false;
    bool softParticles = false;
    float rejectionScale = 0.02f;
    bool drawCollision = false;
    float reflectionTargetScale = 0.25f;
    float reflectionRejectionScale = 0.05f;
    bool showReflectionMap = false;
    float screenUvOffset[2] = {0.5f, 0.5f};
    float screenUvScale[2] = {0.5f, 0.5f};
    bool showShadowMaps = false;
    float shadowSplits[3] = {3.0f, 15.0f, 75.0f};
    bool showHbaoColorMap = false, showHbaoDepthMap = false, showHbaoNoiseMap = false;
    int screenshotSize = 0;
    // The front-end and pause screens' lines effect: with it on a viewport
    // always renders off screen and grading is its last step.
    bool linesEffectOn = false;
    KyGameGfxUtil::LinesEffectParams linesEffectParams;

private:
    // The steps of takeScreenShot: viewport 0's targets at the tile size
    // (false, with the frame's targets back, when they cannot be made), and
    // one tile drawn and post-processed; the target that holds it.
    bool prepareScreenShotTargets(KyGfx& gfx, const ScreenShotSize& size);
    KyRenderTarget* drawScreenShotTile(KyGfxSort& sort, const KyCamera& full, float waterLevel,
                                       const ScreenShotSize& size, int i, int j, bool grade);
    void buildTargets(int count, const int (*sizes)[2], int displayWidth, int displayHeight);
    void drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, KyGfxComposer::WorldDrawer::Scope scope);
    // Queues the post chain of viewport `i`; true with the texture to composite.
    bool drawPostChain(int i, bool blurred, bool offscreen, bool radial, bool lens, bool grade, KyTexture*& result);
    void readSettings();
    void removeSettingHandlers();

    static void onExtensionGone(void* extension);

    ViewportTargets m_targets[kMaxViewports];
    // Materials are made on the main thread and may be released on the
    // drawing thread.
    std::atomic<int> m_readers[int(PassOutput::Count)] = {};
    int m_viewportCount = 0;
    std::unique_ptr<KyShadowRenderer> m_shadowRenderer;
    std::unique_ptr<KyHbao> m_hbao;
    std::string m_lastScreenShotPath;
    bool m_shadowSupport = false;
    bool m_hbaoSupport = false;
    bool m_handlersAdded = false;
    bool m_drawRegistered = false;
    bool m_keyboardAdded = false;
};
