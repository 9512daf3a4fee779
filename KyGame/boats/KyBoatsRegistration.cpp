/*
 * Adds KyBoatEntity to the type registry passed in by the caller.
 */
#include "KyBoatsRegistration.h"

#include "KyBoatEntity.h"
#include "KyTypeRegistry.h"

void registerBoatsTypes(KyTypeRegistry& registry) { registry.addEntityType<KyBoatEntity>(); }
