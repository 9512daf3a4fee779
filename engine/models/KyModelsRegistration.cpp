/*
 * Enters the models library's asset types and entity types into the registry it is given, in one
 * function without state of its own.
 */
#include "KyModelsRegistration.h"

#include "KyAmbientLightEntity.h"
#include "KyAnimatedModelAsset.h"
#include "KyAnimationAsset.h"
#include "KyBreakableModelEntity.h"
#include "KyDirectionalLightEntity.h"
#include "KyDynamicLightEntity.h"
#include "KyPlayAdditiveAnimationEntity.h"
#include "KyPlayAnimationEntity.h"
#include "KySkyBoxEntity.h"
#include "KyStaticModelAsset.h"
#include "KyStaticModelEntity.h"
#include "KyTypeRegistry.h"
#include "KyZoneEntity.h"
#include "KyZoneMaskBoxEntity.h"

void registerModelsTypes(KyTypeRegistry& registry) {
    // Each asset type is registered with its bake function and its version together. Bake and load
    // must agree on the byte layout, as they do in KyAnimatedModelAsset.
    registry.addAssetType<KyAnimationAsset>(&KyAnimationAsset::bake, KyAnimationAsset::kVersion, true);
    registry.addAssetType<KyAnimatedModelAsset>(&KyAnimatedModelAsset::bake, KyAnimatedModelAsset::kVersion, true);
    registry.addAssetType<KyStaticModelAsset>(&KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
    registry.addEntityType<KyAmbientLightEntity>();
    registry.addEntityType<KyDirectionalLightEntity>();
    registry.addEntityType<KyDynamicLightEntity>();
    registry.addEntityType<KyStaticModelEntity>();
    registry.addEntityType<KyZoneEntity>();
    registry.addEntityType<KyZoneMaskBoxEntity>();
    registry.addEntityType<KySkyBoxEntity>();
    registry.addEntityType<KyBreakableModelEntity>();
    // The two animation entities use the overload that takes a name and a create function. Reading
    // the name from kTypeRecord keeps the registered name equal to the one in the record.
    registry.addEntityType(KyPlayAnimationEntity::kTypeRecord.className, &KyPlayAnimationEntity::create);
    registry.addEntityType(KyPlayAdditiveAnimationEntity::kTypeRecord.className,
                           &KyPlayAdditiveAnimationEntity::create);
}
