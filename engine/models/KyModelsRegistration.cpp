#include "KyModelsRegistration.h"

#include "KyAnimationAsset.h"
#include "KyTypeRegistry.h"

void registerModelsTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyAnimationAsset>(&KyAnimationAsset::bake, KyAnimationAsset::kVersion, true);
}
