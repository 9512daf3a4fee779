#include "KyGameEntitiesRegistration.h"

#include "KyFlockEntity.h"
#include "KyLightningEntity.h"
#include "KyTrafficEntity.h"
#include "KyTrafficNodeEntity.h"
#include "KyTrafficVehicleEntity.h"
#include "KyTypeRegistry.h"
#include "KyZapperEffectEntity.h"
#include "KyZapperTriggerEntity.h"

void registerGameEntitiesTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyFlockEntity>();
    registry.addEntityType<KyLightningEntity>();
    registry.addEntityType<KyTrafficEntity>();
    registry.addEntityType<KyTrafficNodeEntity>();
    registry.addEntityType<KyTrafficVehicleEntity>();
    registry.addEntityType<KyZapperEffectEntity>();
    registry.addEntityType<KyZapperTriggerEntity>();
}
