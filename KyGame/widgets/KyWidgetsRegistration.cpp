/*
 * Hands the game's widget entity types to a type registry, one template call per type.
 */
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
#include "KyGameStatsEntity.h"
#include "KyHorizontalListEntity.h"
#include "KyHorizontalListItemEntity.h"
#include "KyProgressBarEntity.h"
#include "KyExpStatEntity.h"
#include "KyDecalGridListEntity.h"
#include "KyNumberGridListEntity.h"
#include "KyStatBarEntity.h"
#include "KyRaceResultsTableEntity.h"
#include "KySplitScreenResultsTableEntity.h"
#include "KySplitScreenTeamResultsTableEntity.h"
#include "KySlalomResultsTableEntity.h"
#include "KyStuntResultsTableEntity.h"
#include "KyChallengeResultsTableEntity.h"
#include "KyColorWheelEntity.h"
#include "KyMultiEventStandingsTableEntity.h"
#include "KySplitScreenStandingsTableEntity.h"
#include "KySplitScreenTeamStandingsTableEntity.h"
#include "KyNetGameStandingsTableEntity.h"
#include "KyNetGameLobbyTableEntity.h"
#include "KyChallengeLeaderboardEntity.h"
#include "KyChallengeParticipantsEntity.h"
#include "KyChallengeRankImageEntity.h"
#include "KyChallengeRankTextEntity.h"
#include "KyCheatCodeEntity.h"
#include "KyEventImageEntity.h"
#include "KyNewsInfoEntity.h"
#include "KyUINavigationNodeEntity.h"
#include "KyTypeRegistry.h"

// Each type stands in the list once. The call is a template on the class, which is why the header
// of every registered type is included above; a new widget type needs both its include and its
// line here. KyWheelEntity has pure virtual methods and is not listed, as no object can be made of
// it directly. Nothing here remembers an earlier call, so a second one passes the same types to
// the registry again.
void registerWidgetTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyGameTextEntity>();
    registry.addEntityType<KyRewardTextEntity>();
    registry.addEntityType<KyGameImageEntity>();
    registry.addEntityType<KyProgressBarEntity>();
    registry.addEntityType<KyStatBarEntity>();
    registry.addEntityType<KyExpStatEntity>();
    registry.addEntityType<KyDecalGridListEntity>();
    registry.addEntityType<KyNumberGridListEntity>();
    // The race HUD.
    registry.addEntityType<KyHUDEntity>();
    // The parts of the HUD are types in their own right, and registering KyHUDEntity does not
    // bring them in: each needs its own line.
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
    // The list and its item are likewise two separate types, so both are registered.
    registry.addEntityType<KyHorizontalListEntity>();
    registry.addEntityType<KyHorizontalListItemEntity>();
    // The result, standings and lobby tables.
    registry.addEntityType<KyRaceResultsTableEntity>();
    registry.addEntityType<KySplitScreenResultsTableEntity>();
    registry.addEntityType<KySplitScreenTeamResultsTableEntity>();
    registry.addEntityType<KySlalomResultsTableEntity>();
    registry.addEntityType<KyStuntResultsTableEntity>();
    registry.addEntityType<KyChallengeResultsTableEntity>();
    registry.addEntityType<KyMultiEventStandingsTableEntity>();
    registry.addEntityType<KySplitScreenStandingsTableEntity>();
    registry.addEntityType<KySplitScreenTeamStandingsTableEntity>();
    registry.addEntityType<KyNetGameStandingsTableEntity>();
    registry.addEntityType<KyNetGameLobbyTableEntity>();
    // The paint screen's colour wheels.
    registry.addEntityType<KyColorWheelEntity>();
    registry.addEntityType<KyGameStatsEntity>();
    // The challenge screens and the front end's small helpers.
    registry.addEntityType<KyChallengeLeaderboardEntity>();
    registry.addEntityType<KyChallengeParticipantsEntity>();
    registry.addEntityType<KyChallengeRankImageEntity>();
    registry.addEntityType<KyChallengeRankTextEntity>();
    registry.addEntityType<KyEventImageEntity>();
    registry.addEntityType<KyNewsInfoEntity>();
    registry.addEntityType<KyUINavigationNodeEntity>();
    registry.addEntityType<KyCheatCodeEntity>();
}
