#include "KyWidgetsRegistration.h"

#include "KyGameImageEntity.h"
#include "KyGameTextEntity.h"
#include "KyRewardTextEntity.h"
#include "KyHUDBoostChainEntity.h"
#include "KyHUDBoostIndicatorEntity.h"
#include "KyHUDBoostMeterEntity.h"
#include "KyHUDCountdownTimerEntity.h"
#include "KyHUDEliminatedNameEntity.h"
#include "KyHUDEntity.h"
#include "KyHUDMiniMapEntity.h"
#include "KyHUDOnScreenAxisEntity.h"
#include "KyHUDOnScreenButtonEntity.h"
#include "KyHUDStuntChainEntity.h"
#include "KyHUDStuntGestureEntity.h"
#include "KyHUDStuntScoreFlourishEntity.h"
#include "KyHUDTextElementEntity.h"
#include "KyHorizontalListEntity.h"
#include "KyHorizontalListItemEntity.h"
#include "KyProgressBarEntity.h"
#include "KyTypeRegistry.h"

void registerWidgetTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyGameTextEntity>();
    registry.addEntityType<KyRewardTextEntity>();
    registry.addEntityType<KyGameImageEntity>();
    registry.addEntityType<KyProgressBarEntity>();
    // The race HUD.
    registry.addEntityType<KyHUDEntity>();
    registry.addEntityType<KyHUDTextElementEntity>();
    registry.addEntityType<KyHUDCountdownTimerEntity>();
    registry.addEntityType<KyHUDEliminatedNameEntity>();
    registry.addEntityType<KyHUDBoostMeterEntity>();
    registry.addEntityType<KyHUDBoostIndicatorEntity>();
    registry.addEntityType<KyHUDBoostChainEntity>();
    registry.addEntityType<KyHUDMiniMapEntity>();
    registry.addEntityType<KyHUDStuntChainEntity>();
    registry.addEntityType<KyHUDStuntGestureEntity>();
    registry.addEntityType<KyHUDStuntScoreFlourishEntity>();
    registry.addEntityType<KyHUDOnScreenAxisEntity>();
    registry.addEntityType<KyHUDOnScreenButtonEntity>();
    registry.addEntityType<KyHorizontalListEntity>();
    registry.addEntityType<KyHorizontalListItemEntity>();
}
