/*
 * Adds the nuisance spawner and nuisance boat to the type registry it is given.
 */
#include "KyAiRegistration.h"

#include "KyNuisanceBoatEntity.h"
#include "KyNuisanceSpawnerEntity.h"
#include "KyTypeRegistry.h"

void registerAiTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyNuisanceSpawnerEntity>();
    registry.addEntityType<KyNuisanceBoatEntity>();
}
