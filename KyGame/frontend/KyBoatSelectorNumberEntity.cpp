/*
 * Paints a racing number in two layers, a coloured plate and a number texture made for the current
 * skin. A skin change resolves the three colour names first, because the second and third colours
 * go into the new texture, while the first is kept for tinting the plate at draw time. The mask
 * asset is requested once in the constructor and given back in the destructor.
 */
#include "KyBoatSelectorNumberEntity.h"

#include "KyAssetFactory.h"
#include "KyGameGfxUtil.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyTextureAsset.h"

const KyTypeRecord KyBoatSelectorNumberEntity::kTypeRecord{"KyBoatSelectorNumberEntity",
                                                           &KyBoatSelectorImageEntity::kTypeRecord};

KyBoatSelectorNumberEntity::KyBoatSelectorNumberEntity() {
    if (KyAssetFactory* factory = KyAssetFactory::instance()) m_mask = factory->createAsset<KyTextureAsset>(kMaskAsset);
}

KyBoatSelectorNumberEntity::~KyBoatSelectorNumberEntity() {
    releaseTexture(m_texture);
    if (m_mask)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_mask);
    m_mask = nullptr;
}

KyTexture* KyBoatSelectorNumberEntity::getPlateTexture() const {
    if (m_mask && m_mask->getTexture()) return m_mask->getTexture();
    const KyGfxUtil* util = KyGfxUtil::instance();
    return util ? util->getWhiteTexture() : nullptr;
}

void KyBoatSelectorNumberEntity::onSkinChanged() {
    const KyGameUtil* util = KyGameUtil::instance();
    for (int32_t i = 0; i < 3; ++i) {
        // Black goes in first so that a slot does not keep the previous skin's colour when there
        // is no KyGameUtil.
        m_resolved[i] = KyColor{0, 0, 0, 255};
        if (util) util->lookupColor(m_colors[i].c_str(), m_resolved[i]);
    }
    // The old texture goes first; without a KyGameGfxUtil the pointer then stays null and
    // drawImage() draws nothing.
    releaseTexture(m_texture);
    if (KyGameGfxUtil* gfx = KyGameGfxUtil::instance())
        m_texture = gfx->createNumberTexture(m_decalNumber, m_resolved[1], m_resolved[2]);
}

void KyBoatSelectorNumberEntity::drawImage(float depth, const KyColor& color, const KyRect& dest) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!m_texture || !util) return;
    const uint32_t modulate = uint32_t(KyGfxSortTranslucencyType::UiModulate);
    KyColor plate = m_resolved[0];
    // The fade in `color` is not applied to the plate, yet both layers vanish together at alpha 0,
    // where draw() returns early.
    plate.a = 255;
    util->drawTexture2d(depth, getPlateTexture(), plate, dest, KyRect(0.0f, 0.0f, 1.0f, 1.0f), modulate);
    // The smaller depth puts the number in front of the plate.
    util->drawTexture2d(depth - kNumberDepth, m_texture, color, dest, m_srcRect, modulate);
}
