#include "KyHUDEntity.h"

#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyPopupManager.h"
#include "KyUI.h"

namespace {
constexpr uint32_t kKyHUDTickEvent = hashFnv32("OnUITick");
constexpr uint32_t kKyHUDDrawEvent = hashFnv32("OnUIDraw");
}  // namespace

const KyTypeRecord KyHUDEntity::kTypeRecord{"KyHUDEntity", &KyEntity::kTypeRecord};

KyHUDEntity::KyHUDEntity() : KyEntity(kFlagContainer), m_inputUtil(this) {
    getEventMap().registerHandler("DisableInput", [this](const KyParams&) { m_inputUtil.disable(); });
    getEventMap().registerHandler("EnableInput", [this](const KyParams&) { m_inputUtil.enable(); });
}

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
    m_inputUtil.tick(channelMask);
    KyParams params;
    params.addFloat(dt);
    handleEventRecursive(kKyHUDTickEvent, params);
}

void KyHUDEntity::draw() {
    if (KyGfxSort* sort = KyGfxSort::instance()) {
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::HUD);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::HUD);
    }
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyUI* ui = KyUI::instance();
    if (util) {
        util->pushMatrix(ui ? ui->getTransform() : KyMatrix::kIdentity);
        util->pushTextScale(ui ? ui->getTextScale() : 1.0f);
    }
    handleEventRecursive(kKyHUDDrawEvent, KyParams());
    if (util) {
        util->popTextScale();
        util->popMatrix();
    }
}
