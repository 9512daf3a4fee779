#include "KyGameEntitiesRegistration.h"

#include "KyAnimatedBreakableRagdollEntity.h"
#include "KyAnimatedGamePropEntity.h"
#include "KyBreakableGamePropEntity.h"
#include "KyDevJumpPointEntity.h"
#include "KyDynamicBreakableGamePropEntity.h"
#include "KyDynamicGamePropEntity.h"
#include "KyFloatingLanternEntity.h"
#include "KyFlockEntity.h"
#include "KyGamePropEntity.h"
#include "KyGameTreeEntity.h"
#include "KyGameWhirlpoolEntity.h"
#include "KyGrindRailEntity.h"
#include "KyLightSpinMotionEntity.h"
#include "KyLightningEntity.h"
#include "KyLodContainerEntity.h"
#include "KyOutOfBoundsBoxEntity.h"
#include "KyRampEntity.h"
#include "KyRectangularDirectionalForceAffectorEntity.h"
#include "KyRigidBodyDeactivationEntity.h"
#include "KySwapSkyBoxEntity.h"
#include "KyTestCameraEntity.h"
#include "KyTrafficEntity.h"
#include "KyTrafficNodeEntity.h"
#include "KyTrafficVehicleEntity.h"
#include "KyTypeRegistry.h"
#include "KyViewportContainerEntity.h"
#include "KyZapperEffectEntity.h"
#include "KyZapperTriggerEntity.h"

void registerGameEntitiesTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyBreakableGamePropEntity>();
    registry.addEntityType<KyDynamicGamePropEntity>();
    registry.addEntityType<KyDynamicBreakableGamePropEntity>();
    registry.addEntityType<KyAnimatedGamePropEntity>();
    registry.addEntityType<KyAnimatedBreakableRagdollEntity>();
    registry.addEntityType<KyRectangularDirectionalForceAffectorEntity>();
    registry.addEntityType<KyGameWhirlpoolEntity>();
    registry.addEntityType<KyGrindRailEntity>();
    registry.addEntityType<KyRampEntity>();
    registry.addEntityType<KyRigidBodyDeactivationEntity>();
    registry.addEntityType<KyOutOfBoundsBoxEntity>();
    registry.addEntityType<KyDevJumpPointEntity>();
    registry.addEntityType<KyTestCameraEntity>();
    registry.addEntityType<KyGamePropEntity>();
    registry.addEntityType<KyGameTreeEntity>();
    registry.addEntityType<KyLightSpinMotionEntity>();
    registry.addEntityType<KySwapSkyBoxEntity>();
    registry.addEntityType<KyFloatingLanternEntity>();
    registry.addEntityType<KyFlockEntity>();
    registry.addEntityType<KyLightningEntity>();
    registry.addEntityType<KyTrafficEntity>();
    registry.addEntityType<KyTrafficNodeEntity>();
    registry.addEntityType<KyTrafficVehicleEntity>();
    registry.addEntityType<KyZapperEffectEntity>();
    registry.addEntityType<KyZapperTriggerEntity>();
    registry.addEntityType<KyLodContainerEntity>();
    registry.addEntityType<KyViewportContainerEntity>();
}
