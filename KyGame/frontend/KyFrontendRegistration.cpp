/*
 * Hands the front end's entity classes to a type registry, one call for each class. Every call is
 * a template instance for that class, which is why the full headers are included instead of
 * forward declarations. The registry belongs to the caller; this code keeps no reference to it,
 * holds no state and reads nothing back. Headers and calls go in pairs: each entity or action
 * class included above has its line below.
 */
#include "KyFrontendRegistration.h"

#include "KyBoatSelectorThumbListEntity.h"
#include "KyCareerBoatSelectorEntity.h"
#include "KyChallengeBoatSelectorEntity.h"
#include "KyChallengeOverviewEntity.h"
#include "KyDecalAndNumberBoatSelectorEntity.h"
#include "KyBoatSelectorDecalEntity.h"
#include "KyBoatSelectorNumberEntity.h"
#include "KyChampOverviewEntity.h"
#include "KyDisableInputUIAction.h"
#include "KyEnableInputUIAction.h"
#include "KyEventOverviewEntity.h"
#include "KyEndActionGameUIAction.h"
#include "KyFrontEndCameraEntity.h"
#include "KyGameButtonEntity.h"
#include "KyGameNextEventUIAction.h"
#include "KyGameRematchUIAction.h"
#include "KyMenuOverviewEntity.h"
#include "KyNetGameShowStandingsUIAction.h"
#include "KyNextCinematicUIAction.h"
#include "KyNextScreenUIAction.h"
#include "KyPaintBoatSelectorEntity.h"
#include "KyPaintUIAction.h"
#include "KyPauseActionGameUIAction.h"
#include "KyPopScreenUIAction.h"
#include "KyPushNewsScreenUIAction.h"
#include "KyPushScreenUIAction.h"
#include "KyQuickRaceBoatSelectorEntity.h"
#include "KyQuickRaceOverviewEntity.h"
#include "KyRateGameUIAction.h"
#include "KyRestartActionGameUIAction.h"
#include "KyResumeActionGameUIAction.h"
#include "KySetDefaultPauseMenuUIAction.h"
#include "KySetScreenStackUIAction.h"
#include "KySeriesOverviewEntity.h"
#include "KySetScreenUIAction.h"
#include "KyShowFacebookPageUIAction.h"
#include "KyShowGooglePlusPageUIAction.h"
#include "KyShowMarketUIAction.h"
#include "KyShowTipUIAction.h"
#include "KyShowTutorialHUDUIAction.h"
#include "KyShowTwitterPageUIAction.h"
#include "KyShowWebPageUIAction.h"
#include "KyShutdownAppUIAction.h"
#include "KySkipLoadingScreenUIAction.h"
#include "KyStartActionGameUIAction.h"
#include "KyStartSplitScreenGameUIAction.h"
#include "KyStartTutorialUIAction.h"
#include "KySplitScreenConfigEntity.h"
#include "KySplitScreenSelectEntity.h"
#include "KyStuntBoatSelectorEntity.h"
#include "KySkillListEntity.h"
#include "KyOwnedStuntListEntity.h"
#include "KyTypeRegistry.h"
// The settings screens.
#include "Ky60HzSettingsEntity.h"
#include "KyAutoThrottleGamePadSettingsEntity.h"
#include "KyAutoThrottleKeyboardSettingsEntity.h"
#include "KyCameraTiltSettingsEntity.h"
#include "KyCareerDifficultySettingsEntity.h"
#include "KyCheckBoxEntity.h"
#include "KyDisplayScaleSettingsEntity.h"
#include "KyEffectVolumeSettingsEntity.h"
#include "KyMusicVolumeSettingsEntity.h"
#include "KySafeZoneSettingsEntity.h"
#include "KySaveSettingsEntity.h"
#include "KySetDefaultSettingsEntity.h"
#include "KySteeringSensitivitySettingsEntity.h"
#include "KyTouchMethodSettingsEntity.h"
// The graphics and controls screens.
#include "KyCustomGamePadMapSettingsEntity.h"
#include "KyCustomKeyboardMapSettingsEntity.h"
#include "KyGraphicsLevelSettingsEntity.h"
#include "KyInputRemappingEntity.h"
#include "KyOptimizeSettingsEntity.h"

// Straight-line code without conditions: one call registers the whole set, and no result is looked
// at. The class is a template argument, not a string, so a misspelt or deleted class stops the
// build instead of showing up when data is loaded. To add a class, include its header above and
// add one line here; the include alone registers nothing in this function. To remove one, take out
// both.
void registerFrontendTypes(KyTypeRegistry& registry) {
    // The UI actions come first, in nearly alphabetical order. KyGameButtonEntity is the one class
    // in this run whose name does not end in UIAction.
    registry.addEntityType<KyDisableInputUIAction>();
    registry.addEntityType<KyEnableInputUIAction>();
    registry.addEntityType<KyEndActionGameUIAction>();
    registry.addEntityType<KyGameButtonEntity>();
    registry.addEntityType<KyGameNextEventUIAction>();
    registry.addEntityType<KyGameRematchUIAction>();
    registry.addEntityType<KyNetGameShowStandingsUIAction>();
    registry.addEntityType<KyNextCinematicUIAction>();
    registry.addEntityType<KyNextScreenUIAction>();
    registry.addEntityType<KyPaintUIAction>();
    registry.addEntityType<KyPauseActionGameUIAction>();
    registry.addEntityType<KyPopScreenUIAction>();
    registry.addEntityType<KyPushNewsScreenUIAction>();
    registry.addEntityType<KyPushScreenUIAction>();
    registry.addEntityType<KyRateGameUIAction>();
    registry.addEntityType<KyRestartActionGameUIAction>();
    registry.addEntityType<KyResumeActionGameUIAction>();
    registry.addEntityType<KySetDefaultPauseMenuUIAction>();
    // Several classes differ by a single word, such as this one and the next. Each needs its own
    // line, as one entry does not cover the other.
    registry.addEntityType<KySetScreenStackUIAction>();
    registry.addEntityType<KySetScreenUIAction>();
    registry.addEntityType<KyShowFacebookPageUIAction>();
    registry.addEntityType<KyShowGooglePlusPageUIAction>();
    registry.addEntityType<KyShowMarketUIAction>();
    registry.addEntityType<KyShowTipUIAction>();
    registry.addEntityType<KyShowTutorialHUDUIAction>();
    registry.addEntityType<KyShowTwitterPageUIAction>();
    registry.addEntityType<KyShowWebPageUIAction>();
    registry.addEntityType<KyShutdownAppUIAction>();
    registry.addEntityType<KySkipLoadingScreenUIAction>();
    registry.addEntityType<KyStartActionGameUIAction>();
    registry.addEntityType<KyStartSplitScreenGameUIAction>();
    registry.addEntityType<KyStartTutorialUIAction>();
    // The settings screens.
    registry.addEntityType<Ky60HzSettingsEntity>();
    // The game pad and keyboard variants are separate classes with separate entries, here and for
    // the custom maps further down, so a change to one pair member usually has to be checked
    // against the other.
    registry.addEntityType<KyAutoThrottleGamePadSettingsEntity>();
    registry.addEntityType<KyAutoThrottleKeyboardSettingsEntity>();
    registry.addEntityType<KyCameraTiltSettingsEntity>();
    registry.addEntityType<KyCareerDifficultySettingsEntity>();
    registry.addEntityType<KyCheckBoxEntity>();
    registry.addEntityType<KyDisplayScaleSettingsEntity>();
    registry.addEntityType<KyEffectVolumeSettingsEntity>();
    registry.addEntityType<KyMusicVolumeSettingsEntity>();
    registry.addEntityType<KySafeZoneSettingsEntity>();
    registry.addEntityType<KySaveSettingsEntity>();
    registry.addEntityType<KySetDefaultSettingsEntity>();
    registry.addEntityType<KySteeringSensitivitySettingsEntity>();
    registry.addEntityType<KyTouchMethodSettingsEntity>();
    // The graphics and controls screens.
    registry.addEntityType<KyCustomGamePadMapSettingsEntity>();
    registry.addEntityType<KyCustomKeyboardMapSettingsEntity>();
    registry.addEntityType<KyGraphicsLevelSettingsEntity>();
    registry.addEntityType<KyInputRemappingEntity>();
    registry.addEntityType<KyOptimizeSettingsEntity>();
    // The overview classes start here. KyEventOverviewEntity derives from KyOverviewEntity, and
    // that base has no line in this function; the same is true of KyGameButtonBaseEntity.
    registry.addEntityType<KyChampOverviewEntity>();
    registry.addEntityType<KyChallengeOverviewEntity>();
    registry.addEntityType<KyQuickRaceOverviewEntity>();
    registry.addEntityType<KyMenuOverviewEntity>();
    registry.addEntityType<KySeriesOverviewEntity>();
    // This class has its own static kTypeRecord and overrides getTypeRecord() to return it. A
    // class derived from it without that override would report this class's record instead of its
    // own.
    registry.addEntityType<KyEventOverviewEntity>();
    // The boat and driver choice.
    registry.addEntityType<KyBoatSelectorThumbListEntity>();
    registry.addEntityType<KyCareerBoatSelectorEntity>();
    registry.addEntityType<KyChallengeBoatSelectorEntity>();
    registry.addEntityType<KyDecalAndNumberBoatSelectorEntity>();
    registry.addEntityType<KyBoatSelectorDecalEntity>();
    registry.addEntityType<KyBoatSelectorNumberEntity>();
    registry.addEntityType<KyPaintBoatSelectorEntity>();
    registry.addEntityType<KyQuickRaceBoatSelectorEntity>();
    registry.addEntityType<KyStuntBoatSelectorEntity>();
    registry.addEntityType<KySkillListEntity>();
    registry.addEntityType<KyOwnedStuntListEntity>();
    // The boat and driver classes end above this line. The camera's kTypeRecord spells the class
    // name as a string, so renaming the class changes this line at compile time but leaves the
    // string as it was.
    registry.addEntityType<KyFrontEndCameraEntity>();
    registry.addEntityType<KySplitScreenSelectEntity>();
    registry.addEntityType<KySplitScreenConfigEntity>();
}
