/*
 * Checks a JSON entry completely before storing anything, then creates its texture asset through
 * the factory; the destructor gives that reference back the same way.
 */
#include "KyGlitchFade.h"

#include "KyAssetFactory.h"
#include "KyJsonContainer.h"
#include "KyTextureAsset.h"

KyGlitchFade::KyGlitchFade(const KyJsonContainer& entry) {
    if (entry.getType() != KyJsonContainer::kArray || entry.size() < 2) return;
    const KyJsonContainer& name = entry[0];
    const KyJsonContainer& duration = entry[1];
    if (name.getType() != KyJsonContainer::kString) return;
    if (duration.getType() != KyJsonContainer::kFloat && duration.getType() != KyJsonContainer::kInt) return;
    m_duration = duration.asFloat();
    // Without a factory the duration is kept and the texture stays null, which getTexture and the
    // destructor both allow for.
    if (KyAssetFactory* factory = KyAssetFactory::instance())
        m_texture = factory->createAsset<KyTextureAsset>(name.asCString());
}

KyGlitchFade::~KyGlitchFade() {
    if (m_texture)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_texture);
}

KyTexture* KyGlitchFade::getTexture() const { return m_texture ? m_texture->getTexture() : nullptr; }
