/*
 * Holds the registered toast types, a queue of waiting toasts and at most one active toast, driven
 * by the tick and draw managers. A type has to be registered before showToast, which lends the
 * type's project and screen to the toast. tick initializes the project of the toast it takes from
 * the queue, and finishActive releases it again when that toast has gone.
 */
#include "KyToastManager.h"

#include "KyAssetFactory.h"
#include "KyDrawManager.h"
#include "KyEntity.h"
#include "KyFontMacros.h"
#include "KyGfxImageMacros.h"
#include "KyLog.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyTickManager.h"
#include "KyToast.h"
#include "KyUIScreenEntity.h"
#include "KyUILayoutProbe.h"

// May follow an earlier preRelease: that leaves no active toast, an empty queue and no types, so
// the second pass does nothing.
KyToastManager::~KyToastManager() { preRelease(); }

bool KyToastManager::init() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyToastManager::tick, "Final");
    if (KyDrawManager* draws = KyDrawManager::instance()) draws->registerHandler(this, &KyToastManager::draw);
    return true;
}

void KyToastManager::preRelease() {
    // Toasts go before types, because finishActive still calls into the project whose reference
    // the loop below gives up.
    if (m_active) finishActive();
    for (KyToast* toast : m_queue) delete toast;
    m_queue.clear();
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (auto& entry : m_types) {
        KyToastType& type = entry.second;
        if (type.project) type.project->removeRef();
        if (type.asset && factory) factory->releaseAsset(type.asset);
    }
    m_types.clear();
}

// The managers keep calling tick and draw until this point; after preRelease both find no toast
// and return.
void KyToastManager::release() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    if (KyDrawManager* draws = KyDrawManager::instance()) draws->unregisterHandler(this);
}

void KyToastManager::registerToastType(const char* typeName, const char* projectAssetName) {
    if (!typeName || m_types.count(typeName)) return;
    // The entry is made before anything can fail, so a registration that fails still takes the
    // name: a second try is ignored and showToast refuses the type.
    KyToastType& type = m_types[typeName];
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || !projectAssetName || !factory->doesAssetExist<KyProjectAsset>(projectAssetName)) return;
    type.asset = factory->createAsset<KyProjectAsset>(projectAssetName);
    if (!type.asset) return;
    KyProject* project = new KyProject();
    if (!project->load(type.asset)) {
        // Gives up the reference held since creation. The asset stays in the entry and goes back
        // to the factory in preRelease.
        project->removeRef();
        return;
    }
    type.project = project;
    KyEntity* root = project->getRootEntity();
    // The cast below is valid only after this test. A root of another kind leaves screen null,
    // while project and asset are kept.
    if (root && root->getTypeRecord()->isA(&KyUIScreenEntity::kTypeRecord)) {
        type.screen = static_cast<KyUIScreenEntity*>(root);
        type.screen->setFullScreenLayer(KyGfxSortFullScreenLayer::Toast);
    }
}

bool KyToastManager::showToast(KyToast* toast) {
    if (!toast) return false;
    auto it = m_types.find(toast->getType());
    if (it == m_types.end() || !it->second.screen) {
        delete toast;
        return false;
    }
    // Toasts of one type share its screen, which works because only one toast is active at a time.
    toast->project = it->second.project;
    toast->screen = it->second.screen;
    m_queue.push_back(toast);
    return true;
}

// Needs an active toast. onHide comes first, so that the toast can still use its initialized
// project and screen.
void KyToastManager::finishActive() {
    m_active->onHide();
    if (m_active->project) m_active->project->release();
    delete m_active;
    m_active = nullptr;
}

void KyToastManager::tick(float) {
    // Real time: toasts do not stop with the game.
    const KyTickManager* ticks = KyTickManager::instance();
    const float dt = ticks ? ticks->getRealStep() : 0.0f;
    if (m_active) {
        if (m_active->tick(dt)) {
            kyLog("toast: %s gone\n", m_active->getType());
            finishActive();
        }
        return;
    }
    if (m_queue.empty()) return;
    m_active = m_queue.front();
    m_queue.pop_front();
    // The project cannot be null here: showToast queues only toasts whose type has a screen, and a
    // screen is set only after its project has loaded.
    m_active->project->initialize();
    // The macros are set before onShow, so an override can replace them there. The toast's own
    // tick is first called on the next tick.
    if (KyFontMacros* text = KyFontMacros::instance()) text->setMacro(kTextMacro, m_active->text.c_str());
    if (KyGfxImageMacros* images = KyGfxImageMacros::instance())
        images->setMacroTextureAsset(kImageMacro, m_active->image.c_str());
    kyLog("toast: %s shows \"%s\"\n", m_active->getType(), m_active->text.c_str());
    m_active->onShow();
}

void KyToastManager::draw() {
    if (!m_active) return;
    KyUILayoutProbe::beginLayer(std::string("toast ") + m_active->getType());
    m_active->draw();
    KyUILayoutProbe::endLayer();
}
