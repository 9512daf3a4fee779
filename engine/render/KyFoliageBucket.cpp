/*
 * Ties a texture asset's factory reference to a bucket's lifetime: the constructor asks the
 * factory for the asset again by name, and the destructor hands it back.
 */
#include "KyFoliageBucket.h"

#include "KyAssetFactory.h"
#include "KyTextureAsset.h"

namespace {
KyTextureAsset* holdFoliageBucketTexture(KyTextureAsset* texture) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    // A null texture passes straight through.
    if (!texture || !factory) return texture;
    return factory->createAsset<KyTextureAsset>(texture->getName().c_str());
}
}  // namespace

KyFoliageBucketBase::KyFoliageBucketBase(KyTextureAsset* texture, uint8_t group)
    : m_texture(holdFoliageBucketTexture(texture)), m_group(group) {}

KyFoliageBucketBase::~KyFoliageBucketBase() {
    if (m_texture)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_texture);
}
