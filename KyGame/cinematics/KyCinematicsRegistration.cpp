#include "KyCinematicsRegistration.h"

#include "KyCinematicEntity.h"
#include "KyCinematicGameActorsRegistration.h"
#include "KyTypeRegistry.h"

void registerCinematicsTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyCinematicEntity>();
    registerCinematicGameActorTypes(registry);
}
