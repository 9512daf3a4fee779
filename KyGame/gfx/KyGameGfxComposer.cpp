/*
 * Composes each frame from per-viewport render targets: reflection, shadow and ambient-occlusion
 * passes where needed, then the scene, a chain of post effects and a composite to the back buffer.
 * init registers drawFrame with the draw manager; drawFrame first has prepareFrame match the
 * targets to display and settings, then submits commands to KyGfxSort, keyed by the layer fields
 * set beforehand. Materials receive a record that counts which pass outputs their programs sample,
 * and isPassOutputRead uses the counts to leave out passes. A screenshot borrows the targets of
 * viewport 0, draws tile by tile through the same reflection and scene passes, then lets
 * prepareFrame restore the frame's targets.
 */
#include "KyGameGfxComposer.h"

#include "KyGameGfxUtil.h"

#include "Ky3dDrawManager.h"
#include "KyConfigManager.h"
#include "Ky3dDrawManager.h"
#include "KyDrawManager.h"
#include "KyFlotsamManager.h"
#include "KyFoliageManager.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxUtil.h"
#include "KyHbao.h"
#include "KyHeatHazeManager.h"
#include "KyLensWaterManager.h"
#include "KyLightManager.h"
#include "KyMatrix.h"
#include "KyPostCommands.h"
#include "KyRenderTarget.h"
#include "KyScreenShotWriter.h"
#include "KyShaderProgram.h"
#include "KyShadowRenderer.h"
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
    KyShadowRenderer::Handles shadow;
    KyHbao::Handles hbao;
    const KyShaderConstant* screenSize = nullptr;
    const KyShaderConstant* linesHeight = nullptr;
    int linesTextureSampler = -1;
    // The pass outputs the program samples, counted by the composer that
    // made the record while it lives.
    bool reads[int(KyGameGfxComposer::PassOutput::Count)] = {};
    // The composer whose m_readers this record raised. The pointer may outlive its object, so
    // onExtensionGone follows it only after finding it equal to the current instance.
    KyGameGfxComposer* counter = nullptr;
};

// The settings read at init, each stored into its member by a change handler.
struct KyGameGfxFloatKey {
    const char* key;
    // A pointer to member, so that one loop can load the start value and register the handler for
    // every row.
    float KyGameGfxComposer::*member;
};
struct KyGameGfxBoolKey {
    const char* key;
    bool KyGameGfxComposer::*member;
};
// Both tables are walked by readSettings and again by removeSettingHandlers, so a row added here
// is registered and removed without further code. A key the config lacks leaves the member at its
// default.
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
// Level 0 of this setting is the only one at which shadows and ambient occlusion run.
constexpr const char* kGameGfxShaderLodKey = "Gfx/ShaderLOD";

// Looks the value up on each call instead of keeping it, so a changed setting counts from the next
// call. A missing manager or key gives the fallback.
bool configBool(const char* key, bool fallback) {
    KyConfigManager* config = KyConfigManager::instance();
    bool* value = config ? config->findBool(key) : nullptr;
    return value ? *value : fallback;
}

bool waterReflectionOn() { return configBool("Water/Reflection", false); }
bool waterRefractionOn() { return configBool("Water/Refraction", false); }

// Drops one reference and clears the caller's pointer, so releasing the same slot twice does
// nothing the second time.
void releaseTarget(KyRenderTarget*& target) {
    if (target) target->removeRef();
    target = nullptr;
}

// The current sort state's four layer fields at once.
void setSortState(KyGfxSort& sort, FsLayer fs, int viewport, int reflection, VpLayer vp) {
    // Passes change single fields later on, so a new stage sets all four instead of inheriting
    // what the stage before it left.
    sort.setFullScreenLayer(fs);
    sort.setViewport(viewport);
    sort.setReflectionLayer(reflection);
    sort.setViewportLayer(vp);
}

// True when grading would leave the picture as it is, which lets the callers drop the pass. The
// comparisons are exact: a gammaCurve of 1.001 already makes the grade run.
bool isNeutralGrade(const KyGfxSettings& s) {
    return s.contrast.r == 0 && s.contrast.g == 0 && s.contrast.b == 0 && s.tint.r == 255 && s.tint.g == 255 &&
           s.tint.b == 255 && s.gammaMin == 0.0f && s.gammaMax == 1.0f && s.gammaCurve == 1.0f;
}
}  // namespace

// Rounds to the nearest pixel, halves away from zero: 360.5 becomes 361.
int KyGameGfxComposer::scaledSize(float pixels) { return int(std::lround(pixels)); }

KyGameGfxComposer::KyGameGfxComposer() {
    if (KyGfxComposer* engine = KyGfxComposer::instance()) {
        // Set before extendMaterials, so that this object is already the game interface when the
        // records are made.
        engine->setGameInterface(this);
        // The engine's materials were made before this composer (the
        // particle quads' at start-up, which read the scene-copy depth):
        // without their records the depth copy would count no reader.
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->extendMaterials();
    }
    // Screenshots of the highest quality cull nothing by projected size.
    if (configBool("HighQualityScreenShots", false)) rejectionScale = 0.0f;
}

KyGameGfxComposer::~KyGameGfxComposer() {
    // The interface is cleared only while it is still this object; a composer that has taken over
    // in the meantime stays in place.
    if (KyGfxComposer* engine = KyGfxComposer::instance())
        if (engine->getGameInterface() == this) engine->setGameInterface(nullptr);
}

// Takes the side of a square with the display's area, scales it and cuts it down to a multiple of
// 32. At 1920x1080 the side is 1440, which is 45 times 32 and stays; with a detail of 0.7 it is
// 1008, cut to 992. A side below 32 gives 0.
int KyGameGfxComposer::shadowMapSize(int width, int height, float detail, float scale) {
    const double side = std::sqrt(double(width) * double(height)) * double(detail) * double(scale);
    return int(std::lround(side)) / 32 * 32;
}

bool KyGameGfxComposer::init() {
    KyGfx* gfx = KyGfx::instance();
    m_shadowSupport = gfx && gfx->supportsShadowMaps();
    m_hbaoSupport = gfx && gfx->supportsDepthTextures();
    int32_t lodMin = 1, lodMax = 0, lodStep = 0;
    KyConfigManager* config = KyConfigManager::instance();
    // The renderers are made only if the setting's range begins at 0, since no other level turns
    // their passes on. Elsewhere the pointers stay null, which is why their users test them as
    // well as shadowsOn and hbaoOn.
    const bool lodZeroAllowed = config && config->getIntRange(kGameGfxShaderLodKey, lodMin, lodMax, lodStep) && lodMin == 0;
    if (lodZeroAllowed && m_shadowSupport) m_shadowRenderer = std::make_unique<KyShadowRenderer>();
    if (lodZeroAllowed && m_hbaoSupport) m_hbao = std::make_unique<KyHbao>();
    if (KyDrawManager* draw = KyDrawManager::instance()) {
        draw->registerHandler(this, &KyGameGfxComposer::drawFrame);
        // Records that the registration took place, so that release undoes only what was done.
        m_drawRegistered = true;
    }
    // An ordinary listener: the keyboard here drops development listeners,
    // and the screenshot key must reach the composer.
    if (KyKeyboard* keyboard = KyKeyboard::instance()) {
        keyboard->addCallback(this, false);
        m_keyboardAdded = true;
    }
    // Has to follow the support flags above, because shadowsOn and hbaoOn are derived from them.
    readSettings();
    return true;
}

// Loads each current value and then registers a handler for later changes. The handlers only store
// the value; prepareFrame and the passes pick it up in the next frame.
void KyGameGfxComposer::readSettings() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    for (const KyGameGfxFloatKey& k : kGameGfxFloatKeys) {
        if (const float* v = config->findFloat(k.key)) this->*k.member = *v;
        // The lambda holds this, so the handler has to be removed while the composer still exists.
        config->addFloatHandler(k.key, this, [this, m = k.member](float v) { this->*m = v; });
    }
    for (const KyGameGfxBoolKey& k : kGameGfxBoolKeys) {
        if (const bool* v = config->findBool(k.key)) this->*k.member = *v;
        config->addBoolHandler(k.key, this, [this, m = k.member](bool v) { this->*m = v; });
    }
    // The starting level comes from KyGfxUtil and later ones from the config handler. Without a
    // KyGfxUtil level 0 is assumed.
    const KyGfxUtil* util = KyGfxUtil::instance();
    const int32_t level = util ? util->shaderLOD : 0;
    shadowsOn = level == 0 && m_shadowSupport;
    hbaoOn = level == 0 && m_hbaoSupport;
    config->addIntHandler(kGameGfxShaderLodKey, this, [this](int32_t value) {
        shadowsOn = value == 0 && m_shadowSupport;
        hbaoOn = value == 0 && m_hbaoSupport;
    });
    // Stays false after the early return above, so removeSettingHandlers does nothing when no
    // handler was added.
    m_handlersAdded = true;
}

// Handlers are found by key and owner, so those of other listeners on the same keys remain. The
// flag makes a repeated call harmless.
void KyGameGfxComposer::removeSettingHandlers() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config || !m_handlersAdded) return;
    for (const KyGameGfxFloatKey& k : kGameGfxFloatKeys) config->removeFloatHandler(k.key, this);
    for (const KyGameGfxBoolKey& k : kGameGfxBoolKeys) config->removeBoolHandler(k.key, this);
    config->removeIntHandler(kGameGfxShaderLodKey, this);
    m_handlersAdded = false;
}

// Callbacks go first, so that neither a setting, a key nor a frame reaches the composer while its
// targets and renderers are taken down. It must be called before destruction, as the destructor
// gives back only the game interface.
void KyGameGfxComposer::release() {
    removeSettingHandlers();
    if (m_drawRegistered)
        if (KyDrawManager* draw = KyDrawManager::instance()) draw->unregisterHandler(this);
    m_drawRegistered = false;
    if (m_keyboardAdded)
        if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->removeCallback(this);
    m_keyboardAdded = false;
    // This flushes the sort, so queued commands are done before the shadow and ambient-occlusion
    // renderers are destroyed below.
    releaseViewportTargets();
    m_shadowRenderer.reset();
    m_hbao.reset();
}

void KyGameGfxComposer::onKeyPressed(int32_t key) {
    if (key == 30) takeScreenShot();  // "T"
}

namespace {
// One picture size with the sizes of its helper maps; across and down are the numbers of tiles it
// is drawn in.
struct KyScreenShotRow {
    const char* name;
    int width, height, reflectionWidth, reflectionHeight, shadowMapSize, across, down;
};
// Row 0 holds zeros because getScreenShotSize works its sizes out from the display. The two
// largest rows are split so that a tile stays at 7680x4320: 15360 / 2 and 30720 / 4 are both 7680.
const KyScreenShotRow kScreenShotRows[KyGameGfxComposer::kScreenShotSizeCount] = {
    {"Current", 0, 0, 0, 0, 0, 1, 1},
    {"1280x720", 1280, 720, 640, 360, 1024, 1, 1},
    {"1920x1080", 1920, 1080, 960, 540, 1440, 1, 1},
    {"2560x1440", 2560, 1440, 1280, 720, 1920, 1, 1},
    {"3840x2160", 3840, 2160, 1920, 1080, 2880, 1, 1},
    {"5120x2880", 5120, 2880, 2560, 1440, 3840, 1, 1},
    {"7680x4320", 7680, 4320, 3840, 2160, 5760, 1, 1},
    {"15360x8640", 15360, 8640, 3840, 2160, 5760, 2, 2},
    {"30720x17280", 30720, 17280, 3840, 2160, 5760, 4, 4},
};
}  // namespace

// An index out of range gives an empty string, not null, so the result can be used without a test.
const char* KyGameGfxComposer::screenShotSizeName(int index) {
    return index >= 0 && index < kScreenShotSizeCount ? kScreenShotRows[index].name : "";
}

KyGameGfxComposer::ScreenShotSize KyGameGfxComposer::getScreenShotSize(int index, int displayWidth,
                                                                        int displayHeight) const {
    ScreenShotSize size;
    // Index 0 and every index outside the table mean the display's own size; across and down then
    // keep the defaults of ScreenShotSize.
    if (index <= 0 || index >= kScreenShotSizeCount) {
        size.width = displayWidth;
        size.height = displayHeight;
        size.reflectionWidth = scaledSize(float(displayWidth) * reflectionTargetScale);
        size.reflectionHeight = scaledSize(float(displayHeight) * reflectionTargetScale);
        // Detail and scale are passed as 1, so the shadowDetail and displayScale settings do not
        // lower the quality of a screenshot.
        size.shadowMapSize = shadowMapSize(displayWidth, displayHeight, 1.0f, 1.0f);
        return size;
    }
    const KyScreenShotRow& r = kScreenShotRows[index];
    size.width = r.width;
    size.height = r.height;
    size.reflectionWidth = r.reflectionWidth;
    size.reflectionHeight = r.reflectionHeight;
    size.shadowMapSize = r.shadowMapSize;
    size.across = r.across;
    size.down = r.down;
    return size;
}

// Draws the picture at once, outside the normal frame: it swaps in targets of the chosen size,
// draws, reads back and writes each tile in turn, and then restores the frame's targets. The whole
// call is synchronous, with a flush for every tile.
void KyGameGfxComposer::takeScreenShot() {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyViewportManager* vm = KyViewportManager::instance();
    // Without any viewport the view of viewport 0's default record is taken.
    if (!sort || !gfx || !util || !vm) return;
    sort->flush();
    int displayWidth = 0, displayHeight = 0;
    gfx->getDisplaySize(nullptr, &displayWidth, &displayHeight);
    const ScreenShotSize size = getScreenShotSize(screenshotSize, displayWidth, displayHeight);
    // Leaves before any target is touched, so a display without area costs the running frame
    // nothing.
    if (size.width <= 0 || size.height <= 0) return;
    // On failure the frame's targets have already been rebuilt, so returning is enough.
    if (!prepareScreenShotTargets(*gfx, size)) return;

    KyScreenShotWriter writer;
    writer.open(size.width, size.height);
    m_lastScreenShotPath = writer.isOpen() ? writer.getPath() : std::string();
    const KyViewportManager::Viewport& vp = vm->getViewport(0);
    KyCamera full = vp.camera;
    // Keeps the vertical field of view and takes the aspect from the picture, for example 3840 /
    // 2160 = 1.78. A window of another shape therefore sees more or less at the sides instead of a
    // stretched image.
    full.setProjection(full.getFovV(), float(size.width) / float(size.height), full.getNear(), full.getFar());
    const bool grade = colorCorrection && !isNeutralGrade(full.getGfxSettings());
    const int tileWidth = size.width / size.across, tileHeight = size.height / size.down;
    KyArray<uint8_t> pixels;
    for (int i = 0; i < size.down; ++i) {
        for (int j = 0; j < size.across; ++j) {
            KyRenderTarget* source = drawScreenShotTile(*sort, full, vp.waterLevel.current, size, i, j, grade);
            source->readPixels(pixels);
            uint8_t* p = pixels.data();
            // Exchanges the first and third byte of each three-byte pixel before writing. The
            // bound k + 2 keeps the swap inside the array even if its length is not a multiple of
            // 3.
            for (int32_t k = 0; k + 2 < pixels.size(); k += 3) std::swap(p[k], p[k + 2]);
            // The position is in pixels of the whole picture: at 15360x8640 the tile with i = 1
            // and j = 0 goes to x 0, y 4320.
            writer.writeTile(p, source->getWidth(), source->getHeight(), j * tileWidth, i * tileHeight);
        }
    }
    // Releasing sets the viewport count to 0, so prepareFrame sees a mismatch and builds the
    // frame's targets afresh. It also puts back the shadow map size and the ambient-occlusion
    // setup that the screenshot changed.
    releaseViewportTargets();
    prepareFrame();
    // The values of a single tile, (0 + 0.5) / 1 and 0.5 / 1, so that normal frames cover the
    // whole screen again after the last tile.
    screenUvOffset[0] = screenUvOffset[1] = 0.5f;
    screenUvScale[0] = screenUvScale[1] = 0.5f;
    writer.close();
}

// Gives up all viewport targets and fills slot 0 with tile-sized ones, then sets the shadow and
// ambient-occlusion renderers up for the picture. Returns false with the frame's targets rebuilt
// if a needed target cannot be made.
bool KyGameGfxComposer::prepareScreenShotTargets(KyGfx& gfx, const ScreenShotSize& size) {
    releaseViewportTargets();
    const int tileWidth = size.width / size.across, tileHeight = size.height / size.down;
    ViewportTargets& t = m_targets[0];
    t.width = tileWidth;
    t.height = tileHeight;
    t.sizeDiffers = true;
    t.scene = gfx.createRenderTarget(tileWidth, tileHeight);
    t.sceneCopy = gfx.createRenderTarget(tileWidth, tileHeight);
    t.reflection = gfx.createRenderTarget(size.reflectionWidth, size.reflectionHeight);
    m_viewportCount = 1;
    // Only the scene and its copy are indispensable. A null reflection target merely makes
    // drawScreenShotTile leave out the reflection pass.
    if (!t.scene || !t.sceneCopy) {
        releaseViewportTargets();
        prepareFrame();
        return false;
    }
    const bool singleTile = size.across == 1 && size.down == 1;
    if (m_shadowRenderer) {
        m_shadowRenderer->cascadeCount = KyShadowRenderer::kMaxCascades;
        m_shadowRenderer->mapSize = size.shadowMapSize;
        m_shadowRenderer->setSplits(shadowSplits[0], shadowSplits[1], shadowSplits[2]);
    }
    // Ambient occlusion is kept for pictures of one tile and is turned off for tiled ones. It runs
    // at half size whatever halfScaleHbao says: 3840x2160 gives 1920x1080.
    if (m_hbao) {
        if (singleTile)
            m_hbao->configure(hbaoEnabled, size.width / 2, size.height / 2);
        else
            m_hbao->configure(false, 0, 0);
    }
    return true;
}

// Submits one tile as a complete frame and runs it before returning, so the caller can read the
// pixels directly. Of the post effects only anti-aliasing and the grade are submitted here. The
// returned target is the one holding the finished tile, which depends on how many steps ran.
KyRenderTarget* KyGameGfxComposer::drawScreenShotTile(KyGfxSort& sort, const KyCamera& full, float waterLevel,
                                                      const ScreenShotSize& size, int i, int j, bool grade) {
    ViewportTargets& t = m_targets[0];
    const bool singleTile = size.across == 1 && size.down == 1;
    setSortState(sort, FsLayer::Begin, 0, 0, VpLayer::Begin);
    KyPostCommands::submitFrameBracket(nullptr);
    setSortState(sort, FsLayer::Game, 0, 0, VpLayer::Begin);
    KyCamera tile = full;
    // Narrows the projection to column j and row i. Shadows and scene use this camera, while the
    // zones and the reflection come from the full one and are the same for every tile.
    tile.setProjectionTile(j, i, size.across, size.down);
    // Centre and half extent of the tile within the picture. Rows count from the top while the
    // vertical coordinate grows upwards, hence the 1 minus. In a 2 by 2 picture, i = 0 and j = 1
    // give the offset (0.75, 0.75) and the scale 0.25, so the tile spans 0.5 to 1 both ways.
    screenUvOffset[0] = (float(j) + 0.5f) / float(size.across);
    screenUvOffset[1] = 1.0f - (float(i) + 0.5f) / float(size.down);
    screenUvScale[0] = 0.5f / float(size.across);
    screenUvScale[1] = 0.5f / float(size.down);
    const Ky3dDrawManager* draw3d = Ky3dDrawManager::instance();
    const uint32_t zoneMask = draw3d ? draw3d->getZoneMask(full) : ~0u;
    // Drawn with the full camera, so that the map covers the whole picture and neighbouring tiles
    // reflect the same image.
    if (t.reflection && isPassOutputRead(PassOutput::Reflection))
        drawReflectionPass(t.reflection, full, waterLevel, zoneMask);
    if (shadowsOn && m_shadowRenderer && isPassOutputRead(PassOutput::Shadows)) {
        m_shadowRenderer->rejectionScale = rejectionScale;
        m_shadowRenderer->draw(tile, zoneMask);
        sort.setViewportLayer(VpLayer::Begin);
    }
    if (singleTile && hbaoOn && m_hbao && m_hbao->isEnabled() && isPassOutputRead(PassOutput::Hbao)) {
        m_hbao->draw();
        sort.setViewportLayer(VpLayer::Begin);
    }
    drawScenePass(t.scene, tile, zoneMask);
    if (softParticles && isPassOutputRead(PassOutput::SceneDepthCopy))
        KyPostCommands::submitDepthCopy(t.scene, t.sceneCopy);
    if (waterRefractionOn() && isPassOutputRead(PassOutput::SceneColorCopy))
        KyPostCommands::submitColorCopy(t.scene, t.sceneCopy);

    // The two targets swap roles after each step, so source is always the latest picture. The
    // scene copy can serve as the spare because the effects layer comes after the scene that
    // samples it.
    KyRenderTarget* source = t.scene;
    KyRenderTarget* spare = t.sceneCopy;
    setSortState(sort, FsLayer::Effects, 0, 0, VpLayer(0));
    // As in the frame: an anti-alias before a grade runs in its pass.
    const bool smooth = singleTile && antiAlias;
    if (smooth && !grade) {
        KyPostCommands::submitAntiAlias(source->getColorTexture(), spare);
        std::swap(source, spare);
    }
    if (grade) {
        sort.setViewportLayer(VpLayer(3));
        const KyGfxSettings& s = full.getGfxSettings();
        if (smooth)
            KyPostCommands::submitAntiAliasAndGrade(source->getColorTexture(), spare, s.contrast, s.tint, s.gammaMin,
                                                    s.gammaMax, s.gammaCurve);
        else
            KyPostCommands::submitGrade(source->getColorTexture(), spare, s.contrast, s.tint, s.gammaMin, s.gammaMax,
                                        s.gammaCurve);
        std::swap(source, spare);
    }
    setSortState(sort, FsLayer::End, 0, 0, VpLayer::Begin);
    // Puts the tile on the back buffer too, which is what the null destination stands for; the
    // caller reads source and not this copy.
    KyPostCommands::submitCopy(source->getColorTexture(), nullptr);
    sort.submitFrame();
    // Without this the commands could still be waiting when takeScreenShot reads the pixels.
    sort.flush();
    return source;
}

// Empties every slot, used or not. The sizes and the count go to 0, so the next prepareFrame with
// a viewport has to rebuild.
void KyGameGfxComposer::releaseViewportTargets() {
    // Commands already queued may still name these targets, so they are run before the references
    // are dropped.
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

// Replaces the targets of all viewports, even if only one of them has changed. Sizes are in
// pixels, one pair for each viewport.
void KyGameGfxComposer::buildTargets(int count, const int (*sizes)[2], int displayWidth, int displayHeight) {
    releaseViewportTargets();
    KyGfx* gfx = KyGfx::instance();
    const bool reflection = waterReflectionOn();
    for (int i = 0; i < count; ++i) {
        ViewportTargets& t = m_targets[i];
        const int w = sizes[i][0], h = sizes[i][1];
        t.width = w;
        t.height = h;
        // Set for a split screen or a displayScale other than 1. Such a viewport cannot end in the
        // back buffer directly and has to go through the composite.
        t.sizeDiffers = w != displayWidth || h != displayHeight;
        if (!gfx || w <= 0 || h <= 0) continue;
        t.scene = gfx->createRenderTarget(w, h);
        t.sceneCopy = gfx->createRenderTarget(w, h);
        if (reflection) {
            const int rw = scaledSize(float(w) * reflectionTargetScale);
            const int rh = scaledSize(float(h) * reflectionTargetScale);
            if (rw > 0 && rh > 0) t.reflection = gfx->createRenderTarget(rw, rh);
        }
        // A quarter of the size each way: 1920x1080 gives 480x270, a sixteenth of the pixels.
        if (underwaterBlur && w / 4 > 0 && h / 4 > 0) {
            t.blurA = gfx->createRenderTarget(w / 4, h / 4);
            t.blurB = gfx->createRenderTarget(w / 4, h / 4);
        }
    }
    // Comes last because releaseViewportTargets at the top has set the count to 0.
    m_viewportCount = count;
}

// Works out the wanted size of each viewport and rebuilds the targets only where something
// differs, then passes the sizes on to the lens water, shadow and ambient-occlusion objects. In an
// unchanged frame it allocates no targets.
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
        // Viewport rectangles are fractions of the display. At 1920x1080 with a displayScale of
        // 0.5, a left half viewport gets 1920 * 0.5 * 0.5 = 480 by 540.
        sizes[i][0] = scaledSize(float(width) * displayScale * r.width);
        sizes[i][1] = scaledSize(float(height) * displayScale * r.height);
        const ViewportTargets& t = m_targets[i];
        // A target that is present against its setting, or missing despite it, also counts as a
        // difference. Switching underwater blur or water reflection at run time therefore takes
        // effect here, without a rebuild in a handler.
        if (sizes[i][0] != t.width || sizes[i][1] != t.height || underwaterBlur != (t.blurA != nullptr) ||
            reflection != (t.reflection != nullptr))
            rebuild = true;
    }
    if (rebuild) buildTargets(n, sizes, width, height);
    if (KyLensWaterManager* lens = KyLensWaterManager::instance()) {
        lens->setViewportCount(n);
        // Placed after the rebuild so that the sizes read are the new ones; the lens water works
        // at half the viewport's size.
        for (int i = 0; i < n; ++i) lens->setViewportSize(i, m_targets[i].width / 2, m_targets[i].height / 2);
    }
    if (m_shadowRenderer) {
        m_shadowRenderer->cascadeCount = KyShadowRenderer::kMaxCascades;
        // Derived from the whole display and not from a viewport. 1920x1080 with detail 1 and
        // displayScale 0.5 gives 720, cut to 704.
        m_shadowRenderer->mapSize = shadowMapSize(width, height, shadowDetail, displayScale);
        m_shadowRenderer->setSplits(shadowSplits[0], shadowSplits[1], shadowSplits[2]);
    }
    if (m_hbao) {
        // Ambient occlusion runs for a single viewport only; a split screen configures it as off,
        // with size 0.
        const bool single = n == 1;
        int w = single ? m_targets[0].width : 0, h = single ? m_targets[0].height : 0;
        if (halfScaleHbao) {
            w /= 2;
            h /= 2;
        }
        m_hbao->configure(hbaoOn && hbaoEnabled && single, w, h);
    }
}

// Hands the pass to every registered world drawer; the scope tells them which part of the world is
// wanted.
void KyGameGfxComposer::drawWorld(const KyGfxDrawParams& params, uint32_t zoneMask, Scope scope) {
    if (KyGfxComposer* engine = KyGfxComposer::instance())
        for (KyGfxComposer::WorldDrawer* drawer : engine->getWorldDrawers()) drawer->drawWorld(params, zoneMask, scope);
}

// Draws the world as seen from below the water, by mirroring the camera at the height waterLevel.
// The pass is keyed to reflection layer 0 and the scene to layer 1, so the map is ready when the
// scene samples it.
void KyGameGfxComposer::drawReflectionPass(KyRenderTarget* target, const KyCamera& camera, float waterLevel,
                                           uint32_t zoneMask) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    sort->setReflectionLayer(0);
    const float h = waterLevel;
    const KyVector3 eye = camera.getEye(), at = camera.getTarget();
    // Mirroring up (x, y, z) at a level plane gives (x, y, -z). Below, its negative (-x, -y, z) is
    // used, so an upright camera with up (0, 0, 1) stays upright.
    const KyVector3 up = camera.getCameraTransform().getRow(2);
    KyCamera mirrored = camera;
    // Eye and target move to the same distance on the other side of the water: at level 1 an eye
    // at height 3 goes to 2 * 1 - 3 = -1.
    mirrored.setViewMatrix(KyVector3(eye.x, eye.y, 2.0f * h - eye.z), KyVector3(at.x, at.y, 2.0f * h - at.z),
                           KyVector3(-up.x, -up.y, up.z));
    // The plane (0, 0, 1, −h) carried into the mirrored camera's clip space.
    KyMatrix inverse = mirrored.getViewProjection();
    inverse.invert();
    // A plane is carried over by the inverse matrix. Each component is one row of the inverse
    // times (0, 0, 1, -h), so only columns 2 and 3 appear.
    const KyVector4 clip(inverse.m[0][2] - h * inverse.m[0][3], inverse.m[1][2] - h * inverse.m[1][3],
                         inverse.m[2][2] - h * inverse.m[2][3], inverse.m[3][2] - h * inverse.m[3][3]);
    KyPostCommands::submitClipPlane(clip);
    KyPostCommands::submitSceneTarget(target);
    sort->setViewportLayer(VpLayer::World);
    KyGfxDrawParams params(mirrored);
    params.flag = true;  // the reflection pass
    // The same plane in world space: a point at height z gives z - h, which is positive above the
    // water.
    params.clipPlane = KyVector4(0.0f, 0.0f, 1.0f, -h);
    // Reflections have a size limit of their own, so small objects can be dropped here and still
    // be drawn in the scene.
    params.sizeCullFactor = reflectionRejectionScale;
    if (drawCollision) {
        drawWorld(params, zoneMask, Scope::SkyOnly);
    } else {
        drawWorld(params, zoneMask, Scope::All);
        if (KyFoliageManager* foliage = KyFoliageManager::instance()) foliage->submitBuckets();
        if (KyFlotsamManager* flotsam = KyFlotsamManager::instance()) flotsam->submitBuckets();
    }
    sort->submitCamera(mirrored, 0);
    // Back to the layer of the scene pass, so that later submissions are not keyed into the
    // reflection.
    sort->setReflectionLayer(1);
}

// Draws the world for one camera into target, where null means the back buffer. The collision view
// replaces the solid world and leaves only water and sky from the normal drawers.
void KyGameGfxComposer::drawScenePass(KyRenderTarget* target, const KyCamera& camera, uint32_t zoneMask) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    sort->setReflectionLayer(1);
    KyPostCommands::submitSceneTarget(target);
    sort->setViewportLayer(VpLayer::World);
    KyGfxDrawParams params(camera);
    params.sizeCullFactor = rejectionScale;
    params.flag = false;
    // Repeats the conditions under which drawFrame runs the ambient-occlusion pass, so the drawers
    // are asked for depth only when it will be used. The two have to be changed together.
    params.depthPass = hbaoOn && m_hbao && m_hbao->isEnabled() && isPassOutputRead(PassOutput::Hbao);
    if (drawCollision) {
        drawWorld(params, zoneMask, Scope::WaterAndSky);
        collisionView(camera);
    } else {
        KyHeatHazeManager* haze = KyHeatHazeManager::instance();
        // The haze manager is told the target and brackets drawWorld alone; foliage and flotsam
        // are submitted after the bracket has closed.
        if (haze) haze->beginScenePass(target);
        drawWorld(params, zoneMask, Scope::All);
        if (haze) haze->endScenePass();
        if (KyFoliageManager* foliage = KyFoliageManager::instance()) foliage->submitBuckets();
        if (KyFlotsamManager* flotsam = KyFlotsamManager::instance()) flotsam->submitBuckets();
    }
    sort->submitCamera(camera, 0);
}

// Runs the effects of viewport i and says whether a composite is still needed. True comes with the
// finished texture in result; false means that the picture is already in the back buffer or that a
// target is missing, and result is left alone.
bool KyGameGfxComposer::drawPostChain(int i, bool blurred, bool offscreen, bool radial, bool lens, bool grade,
                                      KyTexture*& result) {
    KyGfxSort* sort = KyGfxSort::instance();
    const ViewportTargets& t = m_targets[i];
    const KyViewportManager::Viewport& vp = KyViewportManager::instance()->getViewport(i);
    setSortState(*sort, FsLayer::Effects, i, 0, VpLayer(0));
    KyLensWaterManager* lensWater = KyLensWaterManager::instance();
    // The scene was drawn straight into blurA at quarter size. Only lens water and the blur run on
    // it; anti-aliasing, radial blur and the grade are left out.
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
        // The texture is taken from source, so submitBlur has to leave its outcome there and use
        // spare only in between.
        result = source->getColorTexture();
        return true;
    }
    // The scene pass has written the back buffer itself, so there is nothing to process.
    if (!offscreen) return false;
    KyRenderTarget* source = t.scene;
    KyRenderTarget* spare = t.sceneCopy;
    if (!source || !spare) return false;
    // The values give the running order and also serve as viewport layers below, so reordering
    // them changes the sort order too.
    enum Step { kAntiAlias, kRadial, kLens, kGrade, kStepCount };
    bool runs[kStepCount] = {antiAlias, radial, lens && lensWater != nullptr, grade};
    // The anti-alias straight before the colour grade runs in the grade's
    // pass: a full-screen pass and a target switch fewer.
    const bool fused = runs[kAntiAlias] && !runs[kRadial] && !runs[kLens] && runs[kGrade] && !linesEffectOn;
    // The grade is then the only step left and does both jobs. The lines effect rules this out
    // because it takes the grade's place.
    if (fused) runs[kAntiAlias] = false;
    for (int step = 0; step < kStepCount; ++step) {
        if (!runs[step]) continue;
        bool later = false;
        // With radial blur and grade on, the radial step finds a later one and writes the spare;
        // the grade finds none and may write the back buffer.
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
            // The lines effect replaces the grade, so no colour correction is applied while it is
            // on.
            if (linesEffectOn && KyGameGfxUtil::instance())
                KyGameGfxUtil::instance()->submitLinesEffect(linesEffectParams, texture, destination, 0);
            else if (fused)
                KyPostCommands::submitAntiAliasAndGrade(texture, destination, s.contrast, s.tint, s.gammaMin,
                                                        s.gammaMax, s.gammaCurve);
            else
                KyPostCommands::submitGrade(texture, destination, s.contrast, s.tint, s.gammaMin, s.gammaMax,
                                            s.gammaCurve);
            break;
        case kStepCount: break;
        }
        if (!destination) return false;  // ended in the back buffer
        std::swap(source, spare);
    }
    // Also reached when no step ran, for instance if only soft particles asked for an offscreen
    // scene. The scene itself is then the result.
    result = source->getColorTexture();
    return true;
}

// Submits the whole frame in order: the passes and effects of each viewport, one composite for all
// pictures not yet on screen, then the state for the AR and HUD layers. It only queues commands
// and does not flush them itself.
void KyGameGfxComposer::drawFrame() {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !util) return;
    prepareFrame();
    setSortState(*sort, FsLayer::Begin, 0, 0, VpLayer::Begin);
    KyPostCommands::submitFrameBracket(nullptr);

    const KyViewportManager* vm = KyViewportManager::instance();
    const int n = vm ? m_viewportCount : 0;
    // With no viewport nothing else would cover the back buffer, so it is cleared to black before
    // the HUD.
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
        // Without a model draw manager all bits are set, so no zone is left out.
        const uint32_t zoneMask = models ? models->getZoneMask(camera) : ~0u;

        const bool radial = radialBlur && vp.radialBlurAmount > 0.0f;
        const bool lens = lensWater && lensWater->isEnabled() && lensWater->isActive(i);
        // The lines effect runs in the grade step, so it switches the step on even if the colours
        // are neutral.
        const bool grade = linesEffectOn || (colorCorrection && !isNeutralGrade(camera.getGfxSettings()));
        // True as soon as something has to sample the scene or the size does not fit the display.
        // If nothing does, the scene goes straight to the back buffer and needs no composite.
        const bool offscreen = antiAlias || radial || lens || grade || t.sizeDiffers || waterRefractionOn() ||
                               (haze && haze->isEnabled()) || softParticles;

        if (t.reflection && isPassOutputRead(PassOutput::Reflection))
            drawReflectionPass(t.reflection, camera, vp.waterLevel.current, zoneMask);
        if (shadowsOn && m_shadowRenderer && isPassOutputRead(PassOutput::Shadows)) {
            m_shadowRenderer->rejectionScale = rejectionScale;
            m_shadowRenderer->draw(camera, zoneMask);
            // The scene pass is to start from the Begin layer, whatever layer the shadow draw has
            // left set.
            sort->setViewportLayer(VpLayer::Begin);
        }
        if (hbaoOn && m_hbao && m_hbao->isEnabled() && isPassOutputRead(PassOutput::Hbao)) {
            m_hbao->draw();
            sort->setViewportLayer(VpLayer::Begin);
        }

        // Wins over offscreen: the scene is drawn directly at quarter size, with no full-size
        // picture to scale down.
        const bool blurred = underwaterBlur && vp.blurAmount > 0.0f && t.blurA;
        KyRenderTarget* destination = blurred ? t.blurA : (offscreen ? t.scene : nullptr);
        drawScenePass(destination, camera, zoneMask);
        // Under water t.scene holds nothing of this frame, so there would be nothing to copy.
        if (!blurred) {
            if (softParticles && isPassOutputRead(PassOutput::SceneDepthCopy))
                KyPostCommands::submitDepthCopy(t.scene, t.sceneCopy);
            if (waterRefractionOn() && isPassOutputRead(PassOutput::SceneColorCopy))
                KyPostCommands::submitColorCopy(t.scene, t.sceneCopy);
        }
        if (showReflectionMap && t.reflection) {
            sort->setViewportLayer(VpLayer::UI);
            const KyRect& r0 = vm->getViewport(0).rect;
            // Makes the overlay take the same share of the display in both directions. A viewport
            // 1 wide and 0.5 high gives a = 0.4, and 0.2 * 1 equals 0.4 * 0.5.
            const float a = r0.height > 0.0f ? 0.2f * (r0.width / r0.height) : 0.2f;
            util->drawTexture2d(19.0f, t.reflection->getColorTexture(), KyColor(255, 255, 255, 255),
                                KyRect(0.8f, 1.0f - a, 0.2f, a), KyRect(0, 0, 1, 1),
                                uint32_t(KyGfxSortTranslucencyType::UiModulate));
        }
        KyTexture* result = nullptr;
        // A viewport whose last step wrote the back buffer returns false and is not collected, so
        // the composite does not draw it again.
        if (drawPostChain(i, blurred, offscreen, radial, lens, grade, result) && collectedCount < kMaxViewports)
            collected[collectedCount++] = {result, vp.rect};
    }
    if (collectedCount > 0) {
        // Keyed after the last viewport's chain: every texture is complete.
        sort->setFullScreenLayer(FsLayer::Effects);
        sort->setViewportLayer(VpLayer::End);
        KyPostCommands::submitComposite(nullptr, collected, collectedCount);
    }
    // The effects and the composite have used other targets and areas, so the AR layer is given
    // each viewport's rectangle and camera again.
    for (int i = 0; i < n; ++i) {
        setSortState(*sort, FsLayer::AR, i, 0, VpLayer::Begin);
        util->submitSetViewportCommand(vm->getViewport(i).rect, 0);
        sort->submitCamera(vm->getViewport(i).camera, 0);
    }
    setSortState(*sort, FsLayer::HUD, 0, 0, VpLayer::Begin);
    // Only depth is cleared: the picture stays, but the scene's depth can no longer hide the HUD,
    // which covers the full screen.
    util->submitClearCommand(kKyGfxClearDepth, KyColor(0, 0, 0, 255), 1.0f, 0);
    util->submitSetViewportCommand(KyRect(0, 0, 1, 1), 1);
    if (vm) sort->submitCamera(vm->getScreenCamera(), 2);
}

// Looks up the names the material's program uses and raises a reader count for each pass output it
// samples. The record passes to the caller, who has to free it through deleter so that the counts
// go down again. A material without a program gets null and leaves deleter untouched.
void* KyGameGfxComposer::createMaterialExtension(KyGfxSortMaterial& material, void (*&deleter)(void*)) {
    KyShaderProgram* program = material.getProgram();
    if (!program) return nullptr;
    auto* e = new KyGameGfxMaterialExtension();
    e->shadow = KyShadowRenderer::initShadowConstants(program);
    e->hbao = KyHbao::initHbaoConstants(program);
    e->screenSize = program->getConstantByName("gScreenSize");
    e->linesHeight = program->getConstantByName("gLinesHeight");
    e->linesTextureSampler = program->getSamplerIndexByName("LinesTexture");
    // A sampler index of -1 means the program lacks the name, so 0 already counts as a reader.
    e->reads[int(PassOutput::Shadows)] = e->shadow.shadowMapSampler >= 0;
    e->reads[int(PassOutput::Hbao)] = e->hbao.textureSampler >= 0;
    e->reads[int(PassOutput::Reflection)] = program->getSamplerIndexByName("ReflectionTexture") >= 0;
    e->reads[int(PassOutput::SceneColorCopy)] = program->getSamplerIndexByName("RefractionTexture") >= 0;
    e->reads[int(PassOutput::SceneDepthCopy)] = program->getSamplerIndexByName("gDepthTexture") >= 0;
    e->counter = this;
    for (int i = 0; i < int(PassOutput::Count); ++i)
        if (e->reads[i]) ++m_readers[i];
    deleter = &KyGameGfxComposer::onExtensionGone;
    return e;
}

// Lowers exactly the counts that createMaterialExtension raised, then frees the record. As a plain
// function pointer it has no composer of its own and finds it through the record.
void KyGameGfxComposer::onExtensionGone(void* extension) {
    auto* e = static_cast<KyGameGfxMaterialExtension*>(extension);
    // A material can outlive the composer that counted it.
    if (e && e->counter && e->counter == instance())
        for (int i = 0; i < int(PassOutput::Count); ++i)
            if (e->reads[i]) --e->counter->m_readers[i];
    delete e;
}

// Tells whether a pass is worth drawing. One material that samples the output is enough, and so is
// a debug view that shows it; the scene copies have no such view and depend on the count alone.
// Turning skipUnreadPasses off makes every answer true.
bool KyGameGfxComposer::isPassOutputRead(PassOutput output) const {
    if (!skipUnreadPasses || m_readers[int(output)].load() > 0) return true;
    switch (output) {
    case PassOutput::Shadows: return showShadowMaps;
    case PassOutput::Hbao: return showHbaoColorMap || showHbaoDepthMap || showHbaoNoiseMap;
    case PassOutput::Reflection: return showReflectionMap;
    default: return false;
    }
}

// Shadow and ambient-occlusion constants are sent only while their feature is on; the screen size
// is sent in either case.
void KyGameGfxComposer::applyMaterialExtension(void* extension, KyShaderProgram* program) {
    auto* e = static_cast<KyGameGfxMaterialExtension*>(extension);
    KyGfx* gfx = KyGfx::instance();
    if (!e || !program || !gfx) return;
    if (shadowsOn && m_shadowRenderer) KyShadowRenderer::applyShadowConstants(e->shadow, program);
    if (hbaoOn && m_hbao) m_hbao->applyHbaoConstants(e->hbao, program);
    int width = 0, height = 0;
    // The size of the target being drawn to, not of the display, so it differs between a
    // reflection pass and the scene.
    gfx->getCurrentRenderTargetSize(&width, &height);
    program->setConstantFloat2(e->screenSize, float(width), float(height));
}

// The mask keeps the index within 0 to 7, so 9 reads slot 1. Without a target the white texture
// stands in, and null comes back only if KyGfxUtil is missing too.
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

// Falls back to white if either the target or its depth texture is missing. White reads as 1, the
// same value to which drawFrame clears depth.
KyTexture* KyGameGfxComposer::getSceneCopyDepthTexture(int viewport) {
    KyRenderTarget* t = m_targets[viewport & 7].sceneCopy;
    KyTexture* depth = t ? t->getDepthTexture() : nullptr;
    const KyGfxUtil* util = KyGfxUtil::instance();
    return depth ? depth : (util ? util->getWhiteTexture() : nullptr);
}

// These four return null where no target was built. No reference is added for the caller, and the
// next rebuild or screenshot releases the targets, so the pointers should not be kept across
// frames.
KyRenderTarget* KyGameGfxComposer::getSceneTarget(int viewport) { return m_targets[viewport & 7].scene; }
KyRenderTarget* KyGameGfxComposer::getSceneCopyTarget(int viewport) { return m_targets[viewport & 7].sceneCopy; }
KyRenderTarget* KyGameGfxComposer::getBlurTargetA(int viewport) { return m_targets[viewport & 7].blurA; }
KyRenderTarget* KyGameGfxComposer::getBlurTargetB(int viewport) { return m_targets[viewport & 7].blurB; }
