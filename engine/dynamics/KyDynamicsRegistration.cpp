#include "KyDynamicsRegistration.h"

#include "KyExplosionEntity.h"
#include "KyTypeRegistry.h"

void registerDynamicsTypes(KyTypeRegistry& registry) { registry.addEntityType<KyExplosionEntity>(); }
