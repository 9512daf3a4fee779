/*
 * Draws the icon layer of a menu button from the texture property that the constructor registers,
 * taking the grey or the plain drawing path by the base class's disabled flag.
 */
#include "KyGameButtonEntity.h"

#include "KyColor.h"
#include "KyGameGfxUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"

const KyTypeRecord KyGameButtonEntity::kTypeRecord{"KyGameButtonEntity", &KyGameButtonBaseEntity::kTypeRecord};

KyGameButtonEntity::KyGameButtonEntity() { m_icon.addProperty(getProperties(), "Icon Texture"); }

void KyGameButtonEntity::drawIcon(float depth, const KyColor& color, const KyRect& rect, const KyRect& textureRect) {
    KyTexture* texture = m_icon.getTexture();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!texture || !util) return;
    KyGameGfxUtil* game = KyGameGfxUtil::instance();
    // Without the game utility a disabled button's icon is still drawn, in colour.
    if (m_disabled && game)
        game->drawGrayScaleTexture(depth, texture, nullptr, color, rect, textureRect);
    else
        util->drawTexture2d(depth, texture, color, rect, textureRect, uint32_t(KyGfxSortTranslucencyType::UiModulate));
}
