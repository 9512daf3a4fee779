#include "KyModelsRegistration.h"

#include "KyAnimationAsset.h"
#include "KyStaticModelAsset.h"
#include "KyTypeRegistry.h"

void registerModelsTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyAnimationAsset>(&KyAnimationAsset::bake, KyAnimationAsset::kVersion, true);
    registry.addAssetType<KyStaticModelAsset>(&KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
}
