/*
 * Holds one texture reference chosen by the configured track's name and hands its texture to the
 * base class for drawing.
 */
#include "KyEventImageEntity.h"

#include "KyAssetFactory.h"
#include "KyGameConfig.h"
#include "KyTextureAsset.h"

const KyTypeRecord KyEventImageEntity::kTypeRecord{"KyEventImageEntity", &KyGameImageBaseEntity::kTypeRecord};

KyEventImageEntity::~KyEventImageEntity() { releaseAsset(); }

void KyEventImageEntity::onPostLoad() {
    // A repeated post-load gives the earlier reference back before m_asset is overwritten.
    releaseAsset();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory) return;
    const std::string name = "UI/SelectionIcons/Track_" + KyGameConfig::current().trackName;
    if (factory->doesAssetExist<KyTextureAsset>(name.c_str())) m_asset = factory->createAsset<KyTextureAsset>(name.c_str());
}

void KyEventImageEntity::onPreRelease() { releaseAsset(); }

KyTexture* KyEventImageEntity::getTexture() { return m_asset ? m_asset->getTexture() : nullptr; }

void KyEventImageEntity::releaseAsset() {
    // Post-load, pre-release and the destructor all come through here; clearing m_asset afterwards
    // keeps the reference from being released twice.
    if (!m_asset) return;
    if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_asset);
    m_asset = nullptr;
}
