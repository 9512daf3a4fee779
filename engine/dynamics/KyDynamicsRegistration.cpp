/*
 * Makes the entity types and the collision-mesh asset known to the registry in a single call.
 * Nothing is created here; the registry receives what it needs to do so later. A new type needs
 * its header above and its own call below.
 */
#include "KyDynamicsRegistration.h"

#include "KyCollisionMeshAsset.h"
#include "KyCollisionWallEdgeEntity.h"
#include "KyCollisionWallEntity.h"
#include "KyCoronaEntity.h"
#include "KyCoronaOccluderEntity.h"
#include "KyDirectionalCoronaEntity.h"
#include "KyLensFlareEntity.h"
#include "KyExplosionEntity.h"
#include "KyAnimatedPropEntity.h"
#include "KyDynamicPropEntity.h"
#include "KyPropEntity.h"
#include "KySetPropColorEntity.h"
#include "KyTypeRegistry.h"

void registerDynamicsTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyExplosionEntity>();
    registry.addEntityType<KyCollisionWallEntity>();
    registry.addEntityType<KyCollisionWallEdgeEntity>();
    // These types pass the class name from their type record together with a create function,
    // whereas the three above are given by type alone.
    registry.addEntityType(KyPropEntity::kTypeRecord.className, &KyPropEntity::create);
    registry.addEntityType(KyCoronaEntity::kTypeRecord.className, &KyCoronaEntity::create);
    registry.addEntityType(KyCoronaOccluderEntity::kTypeRecord.className, &KyCoronaOccluderEntity::create);
    registry.addEntityType(KyDirectionalCoronaEntity::kTypeRecord.className, &KyDirectionalCoronaEntity::create);
    registry.addEntityType(KyLensFlareEntity::kTypeRecord.className, &KyLensFlareEntity::create);
    registry.addEntityType(KySetPropColorEntity::kTypeRecord.className, &KySetPropColorEntity::create);
    registry.addEntityType(KyAnimatedPropEntity::kTypeRecord.className, &KyAnimatedPropEntity::create);
    registry.addEntityType(KyDynamicPropEntity::kTypeRecord.className, &KyDynamicPropEntity::create);
    // The bake function goes in together with the asset's version constant, so both come from the
    // asset class itself.
    registry.addAssetType<KyCollisionMeshAsset>(&KyCollisionMeshAsset::bake, KyCollisionMeshAsset::kVersion, true);
}
