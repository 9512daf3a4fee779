/*
 * Hands the registry five entity classes, one template call each; a class left out of this list is
 * not registered from here.
 */
#include "KyGamesRegistration.h"

#include "KyAiWaypointEntity.h"
#include "KyGridPositionEntity.h"
#include "KySlalomGateEntity.h"
#include "KyStartLightsEntity.h"
#include "KyTypeRegistry.h"

void registerGamesTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyAiWaypointEntity>();
    registry.addEntityType<KyGridPositionEntity>();
    registry.addEntityType<KySlalomGateEntity>();
    registry.addEntityType<KyStartLightsEntity>();
    registry.addEntityType<KyOnPreGameEnterEntity>();
}
