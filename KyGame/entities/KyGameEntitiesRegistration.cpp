/*
 * Tells the type registry about the entity classes of the game: world objects first, then the
 * economy, reward and game-services nodes, then the race, career, input and tutorial nodes. One
 * function makes one template call per class, in a straight line with no conditions, so the same
 * set is registered on each call. The function keeps no state of its own; whatever is remembered
 * lives in the registry passed in. The includes at the top supply the class definitions that the
 * template calls are compiled against.
 */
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
// Economy, reward, action and game-services script nodes.
#include "KyPurchaseSkillEntity.h"
#include "KyPurchaseUpgradeEntity.h"
#include "KyStarsEarnedEntity.h"
#include "KyDemoTimeOutEntity.h"
#include "KyCheatAddExperienceEntity.h"
#include "KyCheatPurchaseCurrencyEntity.h"
#include "KyCheatPurchaseSkillPointsEntity.h"
#include "KyChoosePlayerSexEntity.h"
#include "KyFinishGameEntity.h"
#include "KyFinishStoryEntity.h"
#include "KyGetPrivateMatchEntity.h"
#include "KyGiveCurrencyEntity.h"
#include "KyHideBoatsEntity.h"
#include "KyLogAnalyticEventEntity.h"
#include "KyResetUserDataEntity.h"
#include "KySetDifficultyEntity.h"
#include "KySetFrontEndCameraTransitionTimeEntity.h"
#include "KySetPrivateMatchEntity.h"
#include "KySetTrackBranchProbabilities.h"
#include "KyStartSoaringSfxEntity.h"
#include "KyTeleportGameBoatEntity.h"
#include "KyCheckAchievementsEntity.h"
#include "KyUnlockAchievementEntity.h"
#include "KyLumberjackAchievementEntity.h"
#include "KyRogueWaveAchievementEntity.h"
#include "KyGameServicesEntity.h"

// Script nodes of the race, the career, the input and the tutorial.
#include "KyBoostStartEntity.h"
#include "KyChampStateEntity.h"
#include "KyCheckCurrencyEntity.h"
#include "KyDisallowPauseMenuEntity.h"
#include "KyEasterEggLogicEntity.h"
#include "KyForceCrashEntity.h"
#include "KyForceRampJumpEntity.h"
#include "KyGetLevelEntity.h"
#include "KyGetPlaceEntity.h"
#include "KyGetTouchMethodEntity.h"
#include "KyGhostRecorderEntity.h"
#include "KyHumanFilterEntity.h"
#include "KyIsBossBattle.h"
#include "KyIsControllerActiveEntity.h"
#include "KyIsEventTypeEntity.h"
#include "KyIsGamePadConnectedEntity.h"
#include "KyIsGamePadDeviceTypeEntity.h"
#include "KyIsLapFilterEntity.h"
#include "KyIsLastEventInSeriesEntity.h"
#include "KyIsScreenStackTopEntity.h"
#include "KyMultiEventEntity.h"
#include "KyNetGameLogicEntity.h"
#include "KyNoCopsEntity.h"
#include "KyOnAnyButtonOrKeyEntity.h"
#include "KyOnTouchSpecialEntity.h"
#include "KyOnTutorialStartEntity.h"
#include "KyOncePerLapFilterEntity.h"
#include "KyPlayerResultEntity.h"
#include "KyShouldPromptUpgrade.h"
#include "KySplitScreenGameTypeEntity.h"
#include "KyTutorialLogicEntity.h"
#include "KyWasLastScreenEntity.h"

// A new entity class needs two edits here: its include above and its call below. Forgetting the
// call still compiles and links, because nothing else in this function refers to the class, but
// the registry does not hear of the type from here. Each class is listed once; keep it so when
// moving a line between groups.
void registerGameEntitiesTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyBreakableGamePropEntity>();
    registry.addEntityType<KyDynamicGamePropEntity>();
    registry.addEntityType<KyDynamicBreakableGamePropEntity>();
    registry.addEntityType<KyAnimatedGamePropEntity>();
    registry.addEntityType<KyAnimatedBreakableRagdollEntity>();
    // The abstract base KyForceAffectorEntity has no entry of its own: drawLayout and
    // getShapeMatrix are pure virtual there, so no object of it can be created. Only concrete
    // regions belong in this list.
    registry.addEntityType<KyRectangularDirectionalForceAffectorEntity>();
    // The type record of this class names KyWhirlpoolWaveEntity's record as its parent. That
    // parent is not registered by this function, and the same holds for KyPropEntity and
    // KyTreeEntity, the parents of KyGamePropEntity and KyGameTreeEntity.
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
    // KyFlockEntity declares no static create function, while KyGamePropEntity, KyGameTreeEntity
    // and KyGameWhirlpoolEntity each declare one. A class therefore does not have to declare its
    // own to be listed here.
    registry.addEntityType<KyFlockEntity>();
    registry.addEntityType<KyLightningEntity>();
    registry.addEntityType<KyTrafficEntity>();
    registry.addEntityType<KyTrafficNodeEntity>();
    registry.addEntityType<KyTrafficVehicleEntity>();
    registry.addEntityType<KyZapperEffectEntity>();
    registry.addEntityType<KyZapperTriggerEntity>();
    registry.addEntityType<KyLodContainerEntity>();
    registry.addEntityType<KyViewportContainerEntity>();
    // Economy, reward, action and game-services script nodes.
    registry.addEntityType<KyPurchaseSkillEntity>();
    registry.addEntityType<KyPurchaseUpgradeEntity>();
    registry.addEntityType<KyStarsEarnedEntity>();
    registry.addEntityType<KyDemoTimeOutEntity>();
    registry.addEntityType<KyCheatAddExperienceEntity>();
    registry.addEntityType<KyCheatPurchaseCurrencyEntity>();
    registry.addEntityType<KyCheatPurchaseSkillPointsEntity>();
    registry.addEntityType<KyChoosePlayerSexEntity>();
    registry.addEntityType<KyFinishGameEntity>();
    registry.addEntityType<KyFinishStoryEntity>();
    registry.addEntityType<KyGetPrivateMatchEntity>();
    registry.addEntityType<KyGiveCurrencyEntity>();
    registry.addEntityType<KyHideBoatsEntity>();
    registry.addEntityType<KyLogAnalyticEventEntity>();
    registry.addEntityType<KyResetUserDataEntity>();
    registry.addEntityType<KySetDifficultyEntity>();
    registry.addEntityType<KySetFrontEndCameraTransitionTimeEntity>();
    registry.addEntityType<KySetPrivateMatchEntity>();
    // The class name has no "Entity" suffix, and neither have KyShouldPromptUpgrade and
    // KyIsBossBattle further down. A search for names ending in "Entity" misses these three when
    // the list is compared with the headers.
    registry.addEntityType<KySetTrackBranchProbabilities>();
    registry.addEntityType<KyStartSoaringSfxEntity>();
    registry.addEntityType<KyTeleportGameBoatEntity>();
    registry.addEntityType<KyCheckAchievementsEntity>();
    registry.addEntityType<KyUnlockAchievementEntity>();
    registry.addEntityType<KyLumberjackAchievementEntity>();
    registry.addEntityType<KyRogueWaveAchievementEntity>();
    // Registering this node does not need the game services manager to exist: its constructor only
    // builds plugs, and the manager is looked up later, when an input fires or the node is loaded.
    // KyGameActionEntity, the base for "Trigger" nodes, is left out because its onTrigger is pure
    // virtual.
    registry.addEntityType<KyGameServicesEntity>();

    // Script nodes of the race, the career, the input and the tutorial.
    registry.addEntityType<KyGetLevelEntity>();
    // From here the calls follow a different order from their includes, which are roughly
    // alphabetical. Match the two lists by name, not by position, when adding or removing a node.
    registry.addEntityType<KyCheckCurrencyEntity>();
    registry.addEntityType<KyChampStateEntity>();
    registry.addEntityType<KyMultiEventEntity>();
    registry.addEntityType<KyIsLastEventInSeriesEntity>();
    registry.addEntityType<KyIsEventTypeEntity>();
    registry.addEntityType<KyShouldPromptUpgrade>();
    registry.addEntityType<KyEasterEggLogicEntity>();
    registry.addEntityType<KyBoostStartEntity>();
    registry.addEntityType<KyGetPlaceEntity>();
    registry.addEntityType<KyPlayerResultEntity>();
    registry.addEntityType<KyHumanFilterEntity>();
    registry.addEntityType<KyIsLapFilterEntity>();
    registry.addEntityType<KyOncePerLapFilterEntity>();
    registry.addEntityType<KyIsBossBattle>();
    registry.addEntityType<KyNoCopsEntity>();
    registry.addEntityType<KyForceCrashEntity>();
    registry.addEntityType<KyForceRampJumpEntity>();
    registry.addEntityType<KyGhostRecorderEntity>();
    registry.addEntityType<KyIsControllerActiveEntity>();
    registry.addEntityType<KyIsGamePadConnectedEntity>();
    registry.addEntityType<KyIsGamePadDeviceTypeEntity>();
    registry.addEntityType<KyGetTouchMethodEntity>();
    registry.addEntityType<KyIsScreenStackTopEntity>();
    registry.addEntityType<KyWasLastScreenEntity>();
    registry.addEntityType<KyDisallowPauseMenuEntity>();
    registry.addEntityType<KySplitScreenGameTypeEntity>();
    registry.addEntityType<KyNetGameLogicEntity>();
    registry.addEntityType<KyOnTutorialStartEntity>();
    registry.addEntityType<KyTutorialLogicEntity>();
    registry.addEntityType<KyOnAnyButtonOrKeyEntity>();
    // No call's result is examined and the function returns nothing, so a caller learns nothing
    // from it about a registration that did not succeed.
    registry.addEntityType<KyOnTouchSpecialEntity>();
}
