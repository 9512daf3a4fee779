#include "KyGameGfxComposer.h"

#include "Ky3dDrawManager.h"
#include "KyConfigManager.h"
#include "KyDrawManager.h"
#include "KyFlotsamManager.h"
#include "KyFoliageManager.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxUtil.h"
#include "KyHeatHazeManager.h"
#include "KyLensWaterManager.h"
#include "KyMatrix.h"
#include "KyPostCommands.h"
#include "KyRenderTarget.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyViewportManager.h"

#include <cmath>

namespace {
using FsLayer = KyGfxSortFullScreenLayer;
using VpLayer = KyGfxSortViewportLayer;
using Scope = KyGfxComposer::WorldDrawer::Scope;

// The per-material record of the composer's constants. Handles are null
// (samplers −1) where the material's program lacks the name.
struct KyGameGfxMaterialExtension {
    const KyShaderConstant* shadowTextureMatrices = nullptr;
    int shadowMapSampler = -1;
    const KyShaderConstant* hbaoScreenSize = nullptr;
    const KyShaderConstant* hbaoConsts = nullptr;
    int hbaoTextureSampler = -1;
    const KyShaderConstant* screenSize = nullptr;
    const KyShaderConstant* linesHeight = nullptr;
    int linesTextureSampler = -1;
};
void deleteGameGfxMaterialExtension(void* extension) { delete static_cast<KyGameGfxMaterialExtension*>(extension); }

// The settings read at init, each stored into its member by a change handler.
struct KyGameGfxFloatKey {
    const char* key;
    float KyGameGfxComposer::*member;
};
struct KyGameGfxBoolKey {
    const char* key;
    bool KyGameGfxComposer::*member;
};
const KyGameGfxFloatKey kGameGfxFloatKeys[] = {
    {"Composer/DisplayScale", &KyGameGfxComposer::displayScale},
    {"Composer/ShadowDetail", &KyGameGfxComposer::shadowDetail},
};
const KyGameGfxBoolKey kGameGfxBoolKeys[] = {
    {"Composer/HalfScaleHBAO", &KyGameGfxComposer::halfScaleHbao},
    {"Effects/RadialBlur", &KyGameGfxComposer::radialBlur},
    {"Effects/UnderwaterBlur", &KyGameGfxComposer::underwaterBlur},
    {"Effects/ColorCorrection", &KyGameGfxComposer::colorCorrection},
    {"Effects/HBAO", &KyGameGfxComposer::hbaoEnabled},
    {"Effects/AntiAlias", &KyGameGfxComposer::antiAlias},
    {"Effects/SoftParticles", &KyGameGfxComposer::softParticles},
};
constexpr const char* kGameGfxShaderLodKey = "Gfx/ShaderLOD";

bool configBool(const char* key, bool fallback) {
    KyConfigManager* config = KyConfigManager::instance();
    bool* value = config ? config->findBool(key) : nullptr;
    return value ? *value : fallback;
}

bool waterReflectionOn() { return configBool("Water/Reflection", false); }
bool waterRefractionOn() { return configBool("Water/Refraction", false); }

void releaseTarget(KyRenderTarget*& target) {
    if (target) target->removeRef();
    target = nullptr;
}

// The current sort state's four layer fields at once.
void setSortState(KyGfxSort& sort, FsLayer fs, int viewport, int reflection, VpLayer vp) {
    sort.setFullScreenLayer(fs);
    sort.setViewport(viewport);
    sort.setReflectionLayer(reflection);
    sort.setViewportLayer(vp);
}

bool isNeutralGrade(const KyGfxSettings& s) {
    return s.contrast.r == 0 && s.contrast.g == 0 && s.contrast.b == 0 && s.tint.r == 255 && s.tint.g == 255 &&
           s.tint.b == 255 && s.gammaMin == 0.0f && s.gammaMax == 1.0f && s.gammaCurve == 1.0f;
}
}  // namespace

int KyGameGfxComposer::scaledSize(float pixels) { return int(std::lround(pixels)); }

KyGameGfxComposer::KyGameGfxComposer() {
    if (KyGfxComposer* engine = KyGfxComposer::instance()) engine->setGameInterface(this);
    // Screenshots of the highest quality cull nothing by projected size.
    if (configBool("HighQualityScreenShots", false)) rejectionScale = 0.0f;
}

KyGameGfxComposer::~KyGameGfxComposer() {
    if (KyGfxComposer* engine = KyGfxComposer::instance())
        if (engine->getGameInterface() == this) engine->setGameInterface(nullptr);
}

bool KyGameGfxComposer::init() {
    KyGfx* gfx = KyGfx::instance();
    m_shadowSupport = gfx && gfx->supportsShadowMaps();
    m_hbaoSupport = gfx && gfx->supportsDepthTextures();
    // The shadow and HBAO renderers join here (when "Gfx/ShaderLOD" has
    // minimum 0 and the device supports them) once they are built.
    if (KyDrawManager* draw = KyDrawManager::instance()) {
        draw->registerHandler(this, &KyGameGfxComposer::drawFrame);
        m_drawRegistered = true;
    }
    if (KyKeyboard* keyboard = KyKeyboard::instance()) {
        keyboard->addCallback(this, true);
        m_keyboardAdded = true;
    }
    readSettings();
    return true;
}

void KyGameGfxComposer::readSettings() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    for (const KyGameGfxFloatKey& k : kGameGfxFloatKeys) {
        if (const float* v = config->findFloat(k.key)) this->*k.member = *v;
        config->addFloatHandler(k.key, this, [this, m = k.member](float v) { this->*m = v; });
    }
    for (const KyGameGfxBoolKey& k : kGameGfxBoolKeys) {
        if (const bool* v = config->findBool(k.key)) this->*k.member = *v;
        config->addBoolHandler(k.key, this, [this, m = k.member](bool v) { this->*m = v; });
    }
    const KyGfxUtil* util = KyGfxUtil::instance();
    const int32_t level = util ? util->shaderLOD : 0;
    shadowsOn = level == 0 && m_shadowSupport;
    hbaoOn = level == 0 && m_hbaoSupport;
    config->addIntHandler(kGameGfxShaderLodKey, this, [this](int32_t value) {
        shadowsOn = value == 0 && m_shadowSupport;
        hbaoOn = value == 0 && m_hbaoSupport;
    });
    m_handlersAdded = true;
}

void KyGameGfxComposer::removeSettingHandlers() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config || !m_handlersAdded) return;
    for (const KyGameGfxFloatKey& k : kGameGfxFloatKeys) config->removeFloatHandler(k.key, this);
    for (const KyGameGfxBoolKey& k : kGameGfxBoolKeys) config->removeBoolHandler(k.key, this);
    config->removeIntHandler(kGameGfxShaderLodKey, this);
    m_handlersAdded = false;
}

void KyGameGfxComposer::release() {
    removeSettingHandlers();
    if (m_drawRegistered)
        if (KyDrawManager* draw = KyDrawManager::instance()) draw->unregisterHandler(this);
    m_drawRegistered = false;
    if (m_keyboardAdded)
        if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->removeCallback(this);
    m_keyboardAdded = false;
    releaseViewportTargets();
}

void KyGameGfxComposer::onKeyPressed(int32_t key) {
    // Key 30 ("T") takes a screenshot once screenshots are built.
    (void)key;
}

void KyGameGfxComposer::releaseViewportTargets() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    for (ViewportTargets& t : m_targets) {
        t.sizeDiffers = false;
        t.width = t.height = 0;
        releaseTarget(t.scene);
        releaseTarget(t.sceneCopy);
        releaseTarget(t.reflection);
        releaseTarget(t.blurA);
        releaseTarget(t.blurB);
    }
    m_viewportCount = 0;
}

void KyGameGfxComposer::buildTargets(int count, const int (*sizes)[2], int displayWidth, int displayHeight) {
    releaseViewportTargets();
    KyGfx* gfx = KyGfx::instance();
    const bool reflection = waterReflectionOn();
    for (int i = 0; i < count; ++i) {
        ViewportTargets& t = m_targets[i];
        const int w = sizes[i][0], h = sizes[i][1];
        t.width = w;
        t.height = h;
        t.sizeDiffers = w != displayWidth || h != displayHeight;
        if (!gfx || w <= 0 || h <= 0) continue;
        t.scene = gfx->createRenderTarget(w, h);
        t.sceneCopy = gfx->createRenderTarget(w, h);
        if (reflection) {
            const int rw = scaledSize(float(w) * reflectionTargetScale);
            const int rh = scaledSize(float(h) * reflectionTargetScale);
            if (rw > 0 && rh > 0) t.reflection = gfx->createRenderTarget(rw, rh);
        }
        if (underwaterBlur && w / 4 > 0 && h / 4 > 0) {
            t.blurA = gfx->createRenderTarget(w / 4, h / 4);
            t.blurB = gfx->createRenderTarget(w / 4, h / 4);
        }
    }
    m_viewportCount = count;
}

void KyGameGfxComposer::prepareFrame() {
    int width = 0, height = 0;
    if (KyGfx* gfx = KyGfx::instance()) gfx->getDisplaySize(nullptr, &width, &height);
    const KyViewportManager* vm = KyViewportManager::instance();
    const int n = vm ? vm->getViewportCount() : 0;
    int sizes[kMaxViewports][2] = {};
    const bool reflection = waterReflectionOn();
    bool rebuild = n != m_viewportCount;
    for (int i = 0; i < n; ++i) {
        const KyRect& r = vm->getViewport(i).rect;
        sizes[i][0] = scaledSize(float(width) * displayScale * r.width);
        sizes[i][1] = scaledSize(float(height) * displayScale * r.height);
        const ViewportTargets& t = m_targets[i];
        if (sizes[i][0] != t.width || sizes[i][1] != t.height || underwaterBlur != (t.blurA != nullptr) ||
            reflection != (t.reflection != nullptr))
            rebuild = true;
    }
    if (rebuild) buildTargets(n, sizes, width, height);
    if (KyLensWaterManager* lens = KyLensWaterManager::instance()) {
        lens->setViewportCount(n);
        for (int i = 0; i < n; ++i) lens->setViewportSize(i, m_targets[i].width / 2, m_targets[i].height / 2);
    }
    // The shadow renderer (cascades, map size from the display and shadow
    // detail) and the HBAO renderer (enabled for exactly one viewport) are
    // configured here once they exist.
}

void KyGameGfxComposer::drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) {
    if (KyGfxComposer* engine = KyGfxComposer::instance())
        for (KyGfxComposer::WorldDrawer* drawer : engine->getWorldDrawers()) drawer->drawWorld(params, zoneMask, scope);
}

void KyGameGfxComposer::drawReflectionPass(KyRenderTarget* target, const KyCamera& camera, float waterLevel,
                                           uint32_t zoneMask) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    sort->setReflectionLayer(0);
    const float h = waterLevel;
    const KyVector3 eye = camera.getEye(), at = camera.getTarget();
    const KyVector3 up = camera.getCameraTransform().getRow(2);
    KyCamera mirrored = camera;
    mirrored.setViewMatrix(KyVector3(eye.x, eye.y, 2.0f * h - eye.z), KyVector3(at.x, at.y, 2.0f * h - at.z),
                           KyVector3(-up.x, -up.y, up.z));
    // The plane (0, 0, 1, −h) carried into the mirrored camera's clip space.
    KyMatrix inverse = mirrored.getViewProjection();
    inverse.invert();
    const KyVector4 clip(inverse.m[0][2] - h * inverse.m[0][3], inverse.m[1][2] - h * inverse.m[1][3],
                         inverse.m[2][2] - h * inverse.m[2][3], inverse.m[3][2] - h * inverse.m[3][3]);
    KyPostCommands::submitClipPlane(clip);
    KyPostCommands::submitSceneTarget(target);
    sort->setViewportLayer(VpLayer::World);
    KyGfxDrawParams params(mirrored);
    params.flag = true;  // the reflection pass
    params.clipPlane = KyVector4(0.0f, 0.0f, 1.0f, -h);
    params.sizeCullFactor = reflectionRejectionScale;
    if (drawCollision) {
        drawWorld(params, zoneMask, Scope::SkyOnly);
    } else {
        drawWorld(params, zoneMask, Scope::All);
        if (KyFoliageManager* foliage = KyFoliageManager::instance()) foliage->submitBuckets();
        if (KyFlotsamManager* flotsam = KyFlotsamManager::instance()) flotsam->submitBuckets();
    }
    sort->submitCamera(mirrored, 0);
    sort->setReflectionLayer(1);
}

void KyGameGfxComposer::drawScenePass(KyRenderTarget* target, const KyCamera& camera, uint32_t zoneMask) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    sort->setReflectionLayer(1);
    KyPostCommands::submitSceneTarget(target);
    sort->setViewportLayer(VpLayer::World);
    KyGfxDrawParams params(camera);
    params.sizeCullFactor = rejectionScale;
    params.flag = false;
    if (drawCollision) {
        drawWorld(params, zoneMask, Scope::WaterAndSky);
        collisionView(camera);
    } else {
        KyHeatHazeManager* haze = KyHeatHazeManager::instance();
        if (haze) haze->beginScenePass(target);
        drawWorld(params, zoneMask, Scope::All);
        if (haze) haze->endScenePass();
        if (KyFoliageManager* foliage = KyFoliageManager::instance()) foliage->submitBuckets();
        if (KyFlotsamManager* flotsam = KyFlotsamManager::instance()) flotsam->submitBuckets();
    }
    sort->submitCamera(camera, 0);
}

bool KyGameGfxComposer::drawPostChain(int i, bool blurred, bool offscreen, bool radial, bool lens, bool grade,
                                      KyTexture*& result) {
    KyGfxSort* sort = KyGfxSort::instance();
    const ViewportTargets& t = m_targets[i];
    const KyViewportManager::Viewport& vp = KyViewportManager::instance()->getViewport(i);
    setSortState(*sort, FsLayer::Effects, i, 0, VpLayer(0));
    KyLensWaterManager* lensWater = KyLensWaterManager::instance();
    if (blurred) {
        KyRenderTarget* source = t.blurA;
        KyRenderTarget* spare = t.blurB;
        if (!source || !spare) return false;
        if (lens && lensWater) {
            lensWater->submit(i, source->getColorTexture(), spare);
            std::swap(source, spare);
        }
        sort->setViewportLayer(VpLayer(1));
        KyPostCommands::submitBlur(source, spare, vp.blurAmount);
        result = source->getColorTexture();
        return true;
    }
    if (!offscreen) return false;
    KyRenderTarget* source = t.scene;
    KyRenderTarget* spare = t.sceneCopy;
    if (!source || !spare) return false;
    enum Step { kAntiAlias, kRadial, kLens, kGrade, kStepCount };
    const bool runs[kStepCount] = {antiAlias, radial, lens && lensWater != nullptr, grade};
    for (int step = 0; step < kStepCount; ++step) {
        if (!runs[step]) continue;
        bool later = false;
        for (int s = step + 1; s < kStepCount; ++s) later = later || runs[s];
        // The last step of a display-sized viewport writes the back buffer.
        KyRenderTarget* destination = (!later && !t.sizeDiffers) ? nullptr : spare;
        sort->setViewportLayer(VpLayer(step));
        KyTexture* texture = source->getColorTexture();
        const KyGfxSettings& s = vp.camera.getGfxSettings();
        switch (Step(step)) {
        case kAntiAlias: KyPostCommands::submitAntiAlias(texture, destination); break;
        case kRadial: KyPostCommands::submitRadialBlur(texture, destination, vp.radialBlurAmount); break;
        case kLens: lensWater->submit(i, texture, destination); break;
        case kGrade:
            // The lines effect of the game's graphics utility takes this
            // step once it exists; until then the grade runs.
            KyPostCommands::submitGrade(texture, destination, s.contrast, s.tint, s.gammaMin, s.gammaMax,
                                        s.gammaCurve);
            break;
        case kStepCount: break;
        }
        if (!destination) return false;  // ended in the back buffer
        std::swap(source, spare);
    }
    result = source->getColorTexture();
    return true;
}

void KyGameGfxComposer::drawFrame() {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !util) return;
    prepareFrame();
    setSortState(*sort, FsLayer::Begin, 0, 0, VpLayer::Begin);
    KyPostCommands::submitFrameBracket(nullptr);

    const KyViewportManager* vm = KyViewportManager::instance();
    const int n = vm ? m_viewportCount : 0;
    if (n == 0) {
        KyGfxSetRenderTargetParams clear;
        clear.colorAction = kKyGfxActionClear;
        clear.clearColor = KyColor(0, 0, 0, 255);
        clear.depthAction = kKyGfxActionClear;
        clear.clearDepth = 1.0f;
        util->submitSetRenderTargetCommand(clear, 1);
    }
    KyPostCommands::CompositePair collected[kMaxViewports];
    int collectedCount = 0;
    const KyLensWaterManager* lensWater = KyLensWaterManager::instance();
    const KyHeatHazeManager* haze = KyHeatHazeManager::instance();
    for (int i = 0; i < n; ++i) {
        const KyViewportManager::Viewport& vp = vm->getViewport(i);
        const KyCamera& camera = vp.camera;
        const ViewportTargets& t = m_targets[i];
        setSortState(*sort, FsLayer::Game, i, 0, VpLayer::Begin);
        // The zones visible from the camera's eye; its reflection pass uses the same.
        const Ky3dDrawManager* models = Ky3dDrawManager::instance();
        const uint32_t zoneMask = models ? models->getZoneMask(camera) : ~0u;

        const bool radial = radialBlur && vp.radialBlurAmount > 0.0f;
        const bool lens = lensWater && lensWater->isEnabled() && lensWater->isActive(i);
        const bool grade = linesEffectOn || (colorCorrection && !isNeutralGrade(camera.getGfxSettings()));
        const bool offscreen = antiAlias || radial || lens || grade || t.sizeDiffers || waterRefractionOn() ||
                               (haze && haze->isEnabled()) || softParticles;

        if (t.reflection) drawReflectionPass(t.reflection, camera, vp.waterLevel.current, zoneMask);

        const bool blurred = underwaterBlur && vp.blurAmount > 0.0f && t.blurA;
        KyRenderTarget* destination = blurred ? t.blurA : (offscreen ? t.scene : nullptr);
        drawScenePass(destination, camera, zoneMask);
        if (!blurred) {
            if (softParticles) KyPostCommands::submitDepthCopy(t.scene, t.sceneCopy);
            if (waterRefractionOn()) KyPostCommands::submitColorCopy(t.scene, t.sceneCopy);
        }
        if (showReflectionMap && t.reflection) {
            sort->setViewportLayer(VpLayer::UI);
            const KyRect& r0 = vm->getViewport(0).rect;
            const float a = r0.height > 0.0f ? 0.2f * (r0.width / r0.height) : 0.2f;
            util->drawTexture2d(19.0f, t.reflection->getColorTexture(), KyColor(255, 255, 255, 255),
                                KyRect(0.8f, 1.0f - a, 0.2f, a), KyRect(0, 0, 1, 1),
                                uint32_t(KyGfxSortTranslucencyType::UiModulate));
        }
        KyTexture* result = nullptr;
        if (drawPostChain(i, blurred, offscreen, radial, lens, grade, result) && collectedCount < kMaxViewports)
            collected[collectedCount++] = {result, vp.rect};
    }
    if (collectedCount > 0) {
        // Keyed after the last viewport's chain: every texture is complete.
        sort->setFullScreenLayer(FsLayer::Effects);
        sort->setViewportLayer(VpLayer::End);
        KyPostCommands::submitComposite(nullptr, collected, collectedCount);
    }
    for (int i = 0; i < n; ++i) {
        setSortState(*sort, FsLayer::AR, i, 0, VpLayer::Begin);
        util->submitSetViewportCommand(vm->getViewport(i).rect, 0);
        sort->submitCamera(vm->getViewport(i).camera, 0);
    }
    setSortState(*sort, FsLayer::HUD, 0, 0, VpLayer::Begin);
    util->submitClearCommand(kKyGfxClearDepth, KyColor(0, 0, 0, 255), 1.0f, 0);
    util->submitSetViewportCommand(KyRect(0, 0, 1, 1), 1);
    if (vm) sort->submitCamera(vm->getScreenCamera(), 2);
}

void* KyGameGfxComposer::createMaterialExtension(KyGfxSortMaterial& material, void (*&deleter)(void*)) {
    KyShaderProgram* program = material.getProgram();
    if (!program) return nullptr;
    auto* e = new KyGameGfxMaterialExtension();
    e->shadowTextureMatrices = program->getConstantByName("gShadowTextureMatrices");
    e->shadowMapSampler = program->getSamplerIndexByName("gShadowMap");
    e->hbaoScreenSize = program->getConstantByName("gScreenSize");
    e->hbaoConsts = program->getConstantByName("gHBAOConsts");
    e->hbaoTextureSampler = program->getSamplerIndexByName("HBAOTexture");
    e->screenSize = program->getConstantByName("gScreenSize");
    e->linesHeight = program->getConstantByName("gLinesHeight");
    e->linesTextureSampler = program->getSamplerIndexByName("LinesTexture");
    deleter = &deleteGameGfxMaterialExtension;
    return e;
}

void KyGameGfxComposer::applyMaterialExtension(void* extension, KyShaderProgram* program) {
    auto* e = static_cast<KyGameGfxMaterialExtension*>(extension);
    KyGfx* gfx = KyGfx::instance();
    if (!e || !program || !gfx) return;
    // Shadow and HBAO constants follow once their renderers exist.
    int width = 0, height = 0;
    gfx->getCurrentRenderTargetSize(&width, &height);
    program->setConstantFloat2(e->screenSize, float(width), float(height));
}

KyTexture* KyGameGfxComposer::getReflectionTexture(int viewport) {
    KyRenderTarget* t = m_targets[viewport & 7].reflection;
    const KyGfxUtil* util = KyGfxUtil::instance();
    return t ? t->getColorTexture() : (util ? util->getWhiteTexture() : nullptr);
}

KyTexture* KyGameGfxComposer::getSceneCopyTexture(int viewport) {
    KyRenderTarget* t = m_targets[viewport & 7].sceneCopy;
    const KyGfxUtil* util = KyGfxUtil::instance();
    return t ? t->getColorTexture() : (util ? util->getWhiteTexture() : nullptr);
}

KyTexture* KyGameGfxComposer::getSceneCopyDepthTexture(int viewport) {
    KyRenderTarget* t = m_targets[viewport & 7].sceneCopy;
    KyTexture* depth = t ? t->getDepthTexture() : nullptr;
    const KyGfxUtil* util = KyGfxUtil::instance();
    return depth ? depth : (util ? util->getWhiteTexture() : nullptr);
}

KyRenderTarget* KyGameGfxComposer::getSceneTarget(int viewport) { return m_targets[viewport & 7].scene; }
KyRenderTarget* KyGameGfxComposer::getSceneCopyTarget(int viewport) { return m_targets[viewport & 7].sceneCopy; }
KyRenderTarget* KyGameGfxComposer::getBlurTargetA(int viewport) { return m_targets[viewport & 7].blurA; }
KyRenderTarget* KyGameGfxComposer::getBlurTargetB(int viewport) { return m_targets[viewport & 7].blurB; }
