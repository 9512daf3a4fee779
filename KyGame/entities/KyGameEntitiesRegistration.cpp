#include "KyGameEntitiesRegistration.h"

#include "KyAnimatedBreakableRagdollEntity.h"
#include "KyAnimatedGamePropEntity.h"
#include "KyBreakableGamePropEntity.h"
#include "KyDynamicBreakableGamePropEntity.h"
#include "KyDynamicGamePropEntity.h"
#include "KyFloatingLanternEntity.h"
#include "KyTypeRegistry.h"

void registerGameEntitiesTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyBreakableGamePropEntity>();
    registry.addEntityType<KyDynamicGamePropEntity>();
    registry.addEntityType<KyDynamicBreakableGamePropEntity>();
    registry.addEntityType<KyAnimatedGamePropEntity>();
    registry.addEntityType<KyAnimatedBreakableRagdollEntity>();
    registry.addEntityType<KyFloatingLanternEntity>();
}
