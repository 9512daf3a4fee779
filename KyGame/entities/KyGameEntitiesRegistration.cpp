#include "KyGameEntitiesRegistration.h"

#include "KyDevJumpPointEntity.h"
#include "KyGamePropEntity.h"
#include "KyGameTreeEntity.h"
#include "KyGameWhirlpoolEntity.h"
#include "KyGrindRailEntity.h"
#include "KyLightSpinMotionEntity.h"
#include "KyOutOfBoundsBoxEntity.h"
#include "KyRampEntity.h"
#include "KyRectangularDirectionalForceAffectorEntity.h"
#include "KyRigidBodyDeactivationEntity.h"
#include "KySwapSkyBoxEntity.h"
#include "KyTestCameraEntity.h"
#include "KyTypeRegistry.h"

void registerGameEntitiesTypes(KyTypeRegistry& registry) {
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
}
