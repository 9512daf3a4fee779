#include "KyUIScreenEntity.h"

#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyUI.h"

namespace {
constexpr uint32_t kKyUIScreenTickEvent = hashFnv32("OnUITick");
constexpr uint32_t kKyUIScreenDrawEvent = hashFnv32("OnUIDraw");
}  // namespace

const KyTypeRecord KyUIScreenEntity::kTypeRecord{"KyUIScreenEntity", &KyEntity::kTypeRecord};

KyUIScreenEntity::KyUIScreenEntity() : KyEntity(kFlagContainer), m_inputUtil(this) {
    getEventMap().registerHandler("DisableInput", [this](const KyParams&) { m_inputUtil.disable(); });
    getEventMap().registerHandler("EnableInput", [this](const KyParams&) { m_inputUtil.enable(); });
}

KyUIScreenEntity::~KyUIScreenEntity() { m_inputUtil.disable(); }

void KyUIScreenEntity::onPostLoad() { m_inputUtil.enable(); }

void KyUIScreenEntity::onPreRelease() { m_inputUtil.disable(); }

void KyUIScreenEntity::tick(float dt, int32_t padMask) {
    m_inputUtil.tick(padMask);
    KyParams params;
    params.addFloat(dt);
    handleEventRecursive(kKyUIScreenTickEvent, params);
}

void KyUIScreenEntity::draw() {
    if (KyGfxSort* sort = KyGfxSort::instance()) {
        sort->setFullScreenLayer(m_fullScreenLayer);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::UI);
    }
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyUI* ui = KyUI::instance();
    if (util) {
        util->pushMatrix(ui ? ui->getTransform() : KyMatrix::kIdentity);
        util->pushTextScale(ui ? ui->getTextScale() : 1.0f);
    }
    handleEventRecursive(kKyUIScreenDrawEvent, KyParams());
    if (util) {
        util->popTextScale();
        util->popMatrix();
    }
}
