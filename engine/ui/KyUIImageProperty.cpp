/*
 * Resolves an asset name to a texture through a property held in the entity's list.
 */
#include "KyUIImageProperty.h"

#include "KyAssetProperty.h"
#include "KyProperties.h"
#include "KyTextureAsset.h"

// Until this has run, m_property is null and both getters return null.
void KyUIImageProperty::addProperty(KyProperties& properties, const char* name) {
    m_property = properties.add(new KyAssetProperty<KyTextureAsset>(name, m_assetName));
}

KyTextureAsset* KyUIImageProperty::getTextureAsset() const { return m_property ? m_property->getAsset() : nullptr; }

KyTexture* KyUIImageProperty::getTexture() const {
    const KyTextureAsset* asset = getTextureAsset();
    return asset ? asset->getTexture() : nullptr;
}
