/*
 * Turns geometry drawn during a scene pass into a shimmer over that scene. beginScenePass decides
 * whether the pass takes haze and resets the drawn mark, entities set the mark as they draw, and
 * endScenePass queues the two commands only if it was set. Calls must come in that order, since
 * endScenePass uses the viewport recorded at the start. The callbacks run later from the queue and
 * borrow the scene target for the amount map, while the scene's colours wait in the copy target.
 */
#include "KyHeatHazeManager.h"

#include "KyAssetFactory.h"
#include "KyConfigManager.h"
#include "KyGfx.h"
#include "KyGfxComposer.h"
#include "KyGfxSort.h"
#include "KyRenderTarget.h"
#include "KyTextureAsset.h"
#include "KyTickManager.h"

#include <cmath>

struct KyHeatHazeManager::BeginCommand {
    KyRenderTarget* scene;
    KyRenderTarget* sceneCopy;
};

// Targets, noise and time are captured when queued, so the callback need not ask the game
// interface or the clock, whose answers may have changed by then.
struct KyHeatHazeManager::EndCommand {
    KyRenderTarget* scene;
    KyRenderTarget* sceneCopy;
    KyRenderTarget* blurA;
    KyRenderTarget* blurB;
    KyTexture* noise;
    float blurAmount;
    float time;
};

KyHeatHazeManager::~KyHeatHazeManager() { release(); }

bool KyHeatHazeManager::init() {
    if (KyConfigManager* config = KyConfigManager::instance()) {
        m_enabled = config->getBool(kEnabledKey);
        config->addBoolHandler(kEnabledKey, this, [this](bool on) { setEnabled(on); });
        // Lets release remove the handler only if it was added; the handler captures this and must
        // not outlive the object.
        m_handlerRegistered = true;
    }
    if (KyAssetFactory* factory = KyAssetFactory::instance())
        m_noise = factory->createAsset<KyTextureAsset>(kNoiseTextureName);
    return true;
}

// Resets what it gives up, so the destructor can call it again after an explicit release. The
// flush is needed because a queued end command may still hold the noise texture.
void KyHeatHazeManager::release() {
    if (m_handlerRegistered)
        if (KyConfigManager* config = KyConfigManager::instance()) config->removeBoolHandler(kEnabledKey, this);
    m_handlerRegistered = false;
    if (m_noise) {
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_noise);
    }
    m_noise = nullptr;
}

// 600.5 seconds give 88.5. Wrapping in double before the cast keeps the float's steps at 1/65536
// of a second or finer, however long the game runs.
float KyHeatHazeManager::shimmerTime(double gameTime) { return float(std::fmod(gameTime, 256.0)); }

void KyHeatHazeManager::beginScenePass(KyRenderTarget* target) {
    m_geometryDrawn = false;
    KyGfxSort* sort = KyGfxSort::instance();
    m_viewport = sort ? sort->getViewport() : 0;
    KyGfxComposer::GameInterface* game = KyGfxComposer::game();
    m_acceptingGeometry = m_enabled && game && target && target == game->getSceneTarget(m_viewport) &&
                          game->getBlurTargetA(m_viewport) != nullptr;
}

void KyHeatHazeManager::endScenePass() {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxComposer::GameInterface* game = KyGfxComposer::game();
    if (!m_geometryDrawn || !sort || !game) return;
    const int v = m_viewport;
    auto* begin = static_cast<BeginCommand*>(sort->allocateCommandData(sizeof(BeginCommand), 8));
    *begin = {game->getSceneTarget(v), game->getSceneCopyTarget(v)};
    // Submitted after the models' parts but has to run before them, so it depends on the queue's
    // sorting, not on submission order.
    sort->submitCommand(KyGfxSortTranslucencyType::HeatHazeGeo, 0, &beginCallback);
    auto* end = static_cast<EndCommand*>(sort->allocateCommandData(sizeof(EndCommand), 8));
    const KyTickManager* ticks = KyTickManager::instance();
    *end = {game->getSceneTarget(v),
            game->getSceneCopyTarget(v),
            game->getBlurTargetA(v),
            game->getBlurTargetB(v),
            m_noise ? m_noise->getTexture() : nullptr,
            1.0f,
            shimmerTime(ticks ? ticks->getGameTime() : 0.0)};
    sort->submitCommand(KyGfxSortTranslucencyType::HeatHazeEffect, 0, &endCallback);
}

namespace {
void bindHazeTarget(KyGfx& gfx, KyRenderTarget* target, bool clearColor) {
    KyGfxSetRenderTargetParams params;
    params.target = target;
    if (clearColor) {
        params.colorAction = kKyGfxActionClear;
        params.clearColor = KyColor(0, 0, 0, 255);
    }
    gfx.setRenderTarget(params);
}
}  // namespace

void KyHeatHazeManager::beginCallback(void* data) {
    const auto& c = *static_cast<const BeginCommand*>(data);
    KyGfx* gfx = KyGfx::instance();
    KyGfxComposer* composer = KyGfxComposer::instance();
    if (!gfx || !composer || !c.scene || !c.sceneCopy) return;
    bindHazeTarget(*gfx, c.sceneCopy, false);
    composer->getPostProcess().copy(c.scene->getColorTexture());
    gfx->setTexture(0, nullptr);
    // The scene target stays bound afterwards, so the models' parts draw into it.
    bindHazeTarget(*gfx, c.scene, true);
}

void KyHeatHazeManager::endCallback(void* data) {
    const auto& c = *static_cast<const EndCommand*>(data);
    KyGfx* gfx = KyGfx::instance();
    KyGfxComposer* composer = KyGfxComposer::instance();
    if (!gfx || !composer || !c.scene || !c.sceneCopy || !c.blurA || !c.blurB) return;
    KyPostProcess& post = composer->getPostProcess();
    // The map goes from the scene target to A, from A to B blurred along x, and back to A blurred
    // along y. The last quad then replaces the map in the scene target with the distorted copy.
    bindHazeTarget(*gfx, c.blurA, false);
    post.copy(c.scene->getColorTexture());
    gfx->setTexture(0, nullptr);
    bindHazeTarget(*gfx, c.blurB, false);
    post.gaussBlur(c.blurA->getColorTexture(), c.blurAmount, 0.0f);
    gfx->setTexture(0, nullptr);
    bindHazeTarget(*gfx, c.blurA, false);
    post.gaussBlur(c.blurB->getColorTexture(), 0.0f, c.blurAmount);
    gfx->setTexture(0, nullptr);
    bindHazeTarget(*gfx, c.scene, false);
    post.shimmer(c.sceneCopy->getColorTexture(), c.blurA->getColorTexture(), c.noise, c.time);
    for (int slot = 0; slot < 3; ++slot) gfx->setTexture(slot, nullptr);
}
