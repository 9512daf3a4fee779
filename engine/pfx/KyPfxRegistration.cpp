/*
 * Registers the particle asset type with its bake function and version, then the static and
 * one-shot effect entities.
 */
#include "KyPfxRegistration.h"

#include "KyOneShotPfxEntity.h"
#include "KyPfxAsset.h"
#include "KyStaticPfxEntity.h"
#include "KyTypeRegistry.h"

void registerPfxTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyPfxAsset>(&KyPfxAsset::bake, KyPfxAsset::kVersion, true);
    registry.addEntityType<KyStaticPfxEntity>();
    registry.addEntityType<KyOneShotPfxEntity>();
}
