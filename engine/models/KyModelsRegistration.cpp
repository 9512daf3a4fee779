#include "KyModelsRegistration.h"

#include "KyAmbientLightEntity.h"
#include "KyAnimatedModelAsset.h"
#include "KyAnimationAsset.h"
#include "KyDirectionalLightEntity.h"
#include "KyDynamicLightEntity.h"
#include "KyStaticModelAsset.h"
#include "KyStaticModelEntity.h"
#include "KyTypeRegistry.h"

void registerModelsTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyAnimationAsset>(&KyAnimationAsset::bake, KyAnimationAsset::kVersion, true);
    registry.addAssetType<KyAnimatedModelAsset>(&KyAnimatedModelAsset::bake, KyAnimatedModelAsset::kVersion, true);
    registry.addAssetType<KyStaticModelAsset>(&KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
    registry.addEntityType<KyAmbientLightEntity>();
    registry.addEntityType<KyDirectionalLightEntity>();
    registry.addEntityType<KyDynamicLightEntity>();
    registry.addEntityType<KyStaticModelEntity>();
}
