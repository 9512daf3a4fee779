/*
 * Shows the current skin's decal: onSkinChanged replaces the texture, which the entity owns until
 * the next change or its destruction, and drawImage draws it.
 */
#include "KyBoatSelectorDecalEntity.h"

#include "KyGameGfxUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"

const KyTypeRecord KyBoatSelectorDecalEntity::kTypeRecord{"KyBoatSelectorDecalEntity",
                                                          &KyBoatSelectorImageEntity::kTypeRecord};

KyBoatSelectorDecalEntity::~KyBoatSelectorDecalEntity() { releaseTexture(m_texture); }

void KyBoatSelectorDecalEntity::onSkinChanged() {
    // Released before the name is tested, so a change to a skin without a decal also gives up the
    // old texture.
    releaseTexture(m_texture);
    // A boat without a decal has no picture to look for.
    if (m_decalName.empty()) return;
    if (KyGameGfxUtil* gfx = KyGameGfxUtil::instance()) m_texture = gfx->createDecalTexture(m_decalName);
}

void KyBoatSelectorDecalEntity::drawImage(float depth, const KyColor& color, const KyRect& dest) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!m_texture || !util) return;
    util->drawTexture2d(depth, m_texture, color, dest, m_srcRect, uint32_t(KyGfxSortTranslucencyType::UiModulate));
}
