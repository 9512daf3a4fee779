#include "KyDynamicsRegistration.h"

#include "KyCollisionMeshAsset.h"
#include "KyCollisionWallEdgeEntity.h"
#include "KyCollisionWallEntity.h"
#include "KyExplosionEntity.h"
#include "KyPropEntity.h"
#include "KyTypeRegistry.h"

void registerDynamicsTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyExplosionEntity>();
    registry.addEntityType<KyCollisionWallEntity>();
    registry.addEntityType<KyCollisionWallEdgeEntity>();
    registry.addEntityType<KyPropEntity>();
    registry.addAssetType<KyCollisionMeshAsset>(&KyCollisionMeshAsset::bake, KyCollisionMeshAsset::kVersion, true);
}
