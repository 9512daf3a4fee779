/*
 * Registers the entity type and, in the constructor, ties the pfxName text to an asset property,
 * through which getPfxAsset reaches the asset.
 */
#include "KyPfxProjectEntity.h"

#include "KyBaseAssetProperty.h"

#include <new>

const KyTypeRecord KyPfxProjectEntity::kTypeRecord{"KyPfxProjectEntity", &KyEntity::kTypeRecord};

KyEntity* KyPfxProjectEntity::create(const char*) { return new (std::nothrow) KyPfxProjectEntity(); }

KyPfxProjectEntity::KyPfxProjectEntity() : KyEntity(0) {
    m_pfx = getProperties().add(new KyBaseAssetProperty(kPfxAssetType, "Pfx Asset", pfxName));
}

KyAsset* KyPfxProjectEntity::getPfxAsset() const { return m_pfx->getAsset(); }
