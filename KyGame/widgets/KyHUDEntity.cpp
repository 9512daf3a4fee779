/*
 * Drives a whole widget tree from two calls, tick and draw. A tick polls input and then sends the
 * frame step down the tree as an event; drawing goes through the shared tree draw. Input is
 * switched on at post-load and off at release.
 */
#include "KyHUDEntity.h"

#include "KyHash.h"
#include "KyParams.h"
#include "KyPopupManager.h"
#include "KyUITreeDraw.h"

namespace {
constexpr uint32_t kKyHUDTickEvent = hashFnv32("OnUITick");
}  // namespace

const KyTypeRecord KyHUDEntity::kTypeRecord{"KyHUDEntity", &KyEntity::kTypeRecord};

KyHUDEntity::KyHUDEntity() : KyEntity(kFlagContainer), m_inputUtil(this) {
    getEventMap().registerHandler("DisableInput", [this](const KyParams&) { m_inputUtil.disable(); });
    getEventMap().registerHandler("EnableInput", [this](const KyParams&) { m_inputUtil.enable(); });
}

// Repeats the disable of pre-release, which covers a HUD destroyed without that call.
KyHUDEntity::~KyHUDEntity() { m_inputUtil.disable(); }

void KyHUDEntity::onPostLoad() { m_inputUtil.enable(); }

void KyHUDEntity::onPreRelease() { m_inputUtil.disable(); }

bool KyHUDEntity::isPopupShown() {
    const KyPopupManager* popups = KyPopupManager::instance();
    if (!popups) return false;
    for (int32_t channel = 0; channel < KyPopupManager::kChannelCount; ++channel)
        if (popups->getCurrentId(channel) != 0) return true;
    return false;
}

void KyHUDEntity::tick(float dt, int32_t channelMask) {
    if (isPopupShown()) return;
    // Input is polled ahead of the tick event, so widgets tick after this frame's input.
    m_inputUtil.tick(channelMask);
    KyParams params;
    params.addFloat(dt);
    handleEventRecursive(kKyHUDTickEvent, params);
}

void KyHUDEntity::draw() { drawUITree(*this, KyGfxSortFullScreenLayer::HUD, KyGfxSortViewportLayer::HUD); }
