#include "KyCinematicsRegistration.h"

#include "KyCinematicEntity.h"
#include "KyTypeRegistry.h"

void registerCinematicsTypes(KyTypeRegistry& registry) { registry.addEntityType<KyCinematicEntity>(); }
