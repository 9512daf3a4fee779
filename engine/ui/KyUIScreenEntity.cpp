/*
 * Drives one UI screen's entity tree each frame: tick hands the pad mask to the input util and
 * then sends the tick event down the tree, and draw sends the draw event through the shared
 * tree-drawing helper. Each event has its own walk object, kept between frames.
 */
#include "KyUIScreenEntity.h"

#include "KyHash.h"
#include "KyParams.h"
#include "KyUITreeDraw.h"

namespace {
constexpr uint32_t kKyUIScreenTickEvent = hashFnv32("OnUITick");
constexpr uint32_t kKyUIScreenDrawEvent = hashFnv32("OnUIDraw");
}  // namespace

const KyTypeRecord KyUIScreenEntity::kTypeRecord{"KyUIScreenEntity", &KyEntity::kTypeRecord};

KyUIScreenEntity::KyUIScreenEntity()
    : KyEntity(kFlagContainer), m_inputUtil(this), m_tickWalk(kKyUIScreenTickEvent), m_drawWalk(kKyUIScreenDrawEvent) {
    getEventMap().registerHandler("DisableInput", [this](const KyParams&) { m_inputUtil.disable(); });
    getEventMap().registerHandler("EnableInput", [this](const KyParams&) { m_inputUtil.enable(); });
}

KyUIScreenEntity::~KyUIScreenEntity() { m_inputUtil.disable(); }

void KyUIScreenEntity::onPostLoad() { m_inputUtil.enable(); }

void KyUIScreenEntity::onPreRelease() { m_inputUtil.disable(); }

void KyUIScreenEntity::tick(float dt, int32_t padMask) {
    // Input goes first, so whatever it changes in the tree is in place when the tick handlers run.
    m_inputUtil.tick(padMask);
    KyParams params;
    params.addFloat(dt);
    m_tickWalk.send(*this, params);
}

void KyUIScreenEntity::draw() { drawUITree(*this, m_fullScreenLayer, KyGfxSortViewportLayer::UI, &m_drawWalk); }
