# How ctest schedules the longest tests, read after the discovered tests of
# every test executable (tests/CMakeLists.txt adds it last).
#
# COST: the seconds a test took in a whole run on two cores (ctest -j2), so
# that a fresh tree, which has no timings of its own yet, starts the longest
# first instead of finding them at the end of test_app's list, where the last
# one would run on alone. A tree's own timings (Testing/Temporary) do not
# override these. Tests not named here are short enough to fill in anywhere.
#
# RESOURCE_LOCK: the online runs race two programs on the real clock against
# the loopback servers; each program's race falls behind the clock when it
# gets less than its share of the processor, and the slower one is cut off
# 30 s after the other finishes. So no two of them run together. The ones
# on the virtual display also run beside no other program drawing there
# (llvmpipe keeps every core busy while it draws); those take one of two
# locks, so that two of them may still run side by side. The headless ones
# make at most 60 passes a second and draw one in a hundred: beside a
# display run on two cores they keep the clock (the lossy agreement took
# 179 s beside the gallery, the split screen and the performance test, as
# long as alone), so they take the online lock alone and leave the display
# runs to go on meanwhile. They also keep the normal priority while every
# other test runs a little below it (KY_TEST_NICE, tests/support/
# KyTestPriority.cpp): beside a display run whose rasteriser threads took
# both cores, a program of the lossy agreement saw the start 371 ms after
# the other.
set(ky_headless_online_runs
  "NetGameRun.APlayerKilledMidRaceIsOutAndTheOtherEndsInTheFrontEnd"
  "NetGameRun.ASlowProgramThroughTenPercentLossFinishesTheRace"
  "NetGameRun.NetraceFailsWhenItsWatchdogStopsTheMatch"
  "NetGameRun.NoServerARefusedSignInOrAFullMatchIsOneBoxAndTheFrontEnd"
  "NetGameRun.TheServerKilledMidRaceSendsBothProgramsBackToTheFrontEnd"
  "NetGameRun.TwoProgramsAgreeThroughTenPercentLossAndFiftyMillisecondsDelay"
  "NetGameRun.TwoProgramsRaceTwiceAndAgreeOnEveryPlaceAndTime")
foreach(test IN LISTS ky_headless_online_runs)
  set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK online ENVIRONMENT_MODIFICATION "KY_TEST_NICE=set:0")
endforeach()
set(ky_online_runs
  "XvfbNetGameShot.ANetraceRunShowsBothPlayersWaitingAndTheOtherBoatWithHisName"
  "XvfbNetGameShot.BobWalksToAlicesMatchByKeysAndBothVoteInTheLaterWaitingRoom"
  "XvfbNetGameShot.TheJoinersWaitingRoomListsBothPlayersItsOwnRowSelected")
foreach(test IN LISTS ky_online_runs)
  set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK "online;display-a;display-b")
endforeach()

set(ky_display_runs_a
  "XvfbScreenGallery.EveryScreenOfTheMapShowsItsCaption"
  "XvfbSplitScreenShot.TwoPadsInTheirBoxesThenTwoPreviewsInTheirViewports"
  "XvfbPaintWheel.UpAndADragTurnThePrimaryWheelAndRepaintTheBoatAndAcceptKeepsIt"
  "XvfbCareerShot.TheSkillAndStatisticsScreensComeUpFromTheSeriesScreen"
  "XvfbCareerShot.TheSeriesStripAndTheEventScreenComeUpFromTheMainMenu"
  "XvfbChallengeRun.TheToastOverTheRaceAndTheSignOutBoxOverItsDimmedPicture"
  "XvfbRaceHudShot.TheIntroPreGameAndGameHudsDrawTheirTextsWhereTheyStand"
  "XvfbGarageShot.TheGarageShowsItsDecalsAndTheNumbersInTheBoatsColours"
  "XvfbGarageShot.TheCareerBoatScreenShowsTheStatBarsInTheirColours"
  "XvfbPodiumShot.AfterTheFinishThePodiumShowsTheFirstThreeTheBannerAndTheSiren"
  "XvfbARLabel.TheLabelStandsOverTheFirstBendFromTheChaseCamera"
  "XvfbDuskSky.TheTriggerBeforeTheLineTurnsTheFollowedBoatsSkyToDusk"
  "XvfbSearchlight.TheLampOnTheGantrySweepsBetweenTwoSeconds"
  "XvfbGlowShot.LitLampsGlowRedThenGreenAndTheSunGlaresAheadOfTheGrid"
  "XvfbBoatScreenShot.ThePaintScreenShowsTheCareerBoatOverItsButtons")

set(ky_display_runs_b
  "XvfbControlsShot.OptimizeStopsAtALevelAndScaleTheStatusLineShows"
  "XvfbControlsShot.TheRowsBoundToBShowTheNewCaption"
  "XvfbChallengeShot.ThePlayersTimeIsListedInTheHighlight"
  "XvfbSnapView.ANarrowWindowShowsTheSnapViewScreen"
  "XvfbCaption.TheCaptionShowsTheBuildVersionInTheGamesLanguage"
  "CareerRewardRun.OnAVirtualDisplayTheCountIsPartWayUpUnderTheStars"
  "XvfbBoatScreenShot.TheBoatScreenShowsItsStripsWithTheirCursors"
  "XvfbCareerRaceShot.TheIntroTheDressedRaceAndThePodiumOfACareerEvent"
  "XvfbAttractShot.TheMainMenuShowsOverTheMovingAttractCinematic"
  "XvfbARLabel.TheSlalomsGatesAheadShowTheirSideLabels"
  "XvfbSettingsShot.LeftTwiceLightsSixOfTheMusicVolumesBars"
  "XvfbRaceEffectsShot.TheWaterMirrorsTheSunAtTheStartAndSprayTrailsTheBoatMidLap"
  "PauseRun.OnAVirtualDisplayAltEnterDrawsTheRaceAtTheScreensSizeAndBackInTheWindow"
  "XvfbRaceShot.TheStartLampsAreRedOnTheGridAndGreenAfterTheStart")

foreach(test IN LISTS ky_display_runs_a)
  set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK display-a)
endforeach()
foreach(test IN LISTS ky_display_runs_b)
  set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK display-b)
endforeach()

# Seconds on two cores.
set_tests_properties("XvfbNetGameShot.BobWalksToAlicesMatchByKeysAndBothVoteInTheLaterWaitingRoom" PROPERTIES COST 165)
# The online walk gives its programs 720 s (two sanitized programs drawing
# their scenes at 1280 x 720 on two slow cores took over 500 s; at half the
# size 163 s alone), beyond ctest's default 600.
set_tests_properties("XvfbNetGameShot.BobWalksToAlicesMatchByKeysAndBothVoteInTheLaterWaitingRoom" PROPERTIES TIMEOUT 900)
set_tests_properties("NetGameRun.TwoProgramsAgreeThroughTenPercentLossAndFiftyMillisecondsDelay" PROPERTIES COST 178)
set_tests_properties("NetGameRun.TwoProgramsRaceTwiceAndAgreeOnEveryPlaceAndTime" PROPERTIES COST 168)
set_tests_properties("NetGameRun.ASlowProgramThroughTenPercentLossFinishesTheRace" PROPERTIES COST 333)
set_tests_properties("XvfbScreenGallery.EveryScreenOfTheMapShowsItsCaption" PROPERTIES COST 85)
set_tests_properties("XvfbControlsShot.OptimizeStopsAtALevelAndScaleTheStatusLineShows" PROPERTIES COST 70)
set_tests_properties("NetGameRun.APlayerKilledMidRaceIsOutAndTheOtherEndsInTheFrontEnd" PROPERTIES COST 88)
set_tests_properties("FrontEndWalkRun.TheKeysWalkEveryRoadAndTheSecondRunFindsWhatWasKept" PROPERTIES COST 60)
set_tests_properties("XvfbSplitScreenShot.TwoPadsInTheirBoxesThenTwoPreviewsInTheirViewports" PROPERTIES COST 41)
set_tests_properties("XvfbNetGameShot.ANetraceRunShowsBothPlayersWaitingAndTheOtherBoatWithHisName" PROPERTIES COST 47)
set_tests_properties("FrontEndRun.KeysLeadFromTheTitleToARaceAndBackToTheMenuOverTheAttractCinematics" PROPERTIES COST 50)
set_tests_properties("CareerEventRun.EventsOpenByPlaceAndAChampionshipGoesOnAcrossRuns" PROPERTIES COST 47)
set_tests_properties("PauseRun.EscapeAndFocusLossPauseTheRaceWhileFramesDrawAndAltEnterGoesFullScreenAndBack" PROPERTIES COST 46)
set_tests_properties("ChallengeScreensRun.TheFirstVisitHasNoScoresAndTheSecondListsTheTimeAndRacesTheGhost" PROPERTIES COST 46)
set_tests_properties("PropsRun.BoatsBreakTheCratesOnTheLineAndKnockTheFigureOver" PROPERTIES COST 46)
set_tests_properties("CareerScreensRun.ARaceFromTheEventListEndsBackOnItWithItsStarsAndBestTimeAlsoAfterARestart" PROPERTIES COST 42)
set_tests_properties("XvfbControlsShot.TheRowsBoundToBShowTheNewCaption" PROPERTIES COST 30)
set_tests_properties("RaceRepeat.TheSameFixedStepRaceGivesTheSameStateEveryFrameAndTheSameResultsAloneBusyAndSideBySide" PROPERTIES COST 39)
set_tests_properties("CareerPlaythroughRun.KilledAtRandomPointsItGoesOnWithNothingLostOrTwice" PROPERTIES COST 38)
set_tests_properties("XvfbPaintWheel.UpAndADragTurnThePrimaryWheelAndRepaintTheBoatAndAcceptKeepsIt" PROPERTIES COST 36)
set_tests_properties("XvfbChallengeShot.ThePlayersTimeIsListedInTheHighlight" PROPERTIES COST 35)
set_tests_properties("FrontEndWalkRun.AGameControllerWalksTheSameRoads" PROPERTIES COST 33)
set_tests_properties("RaceEffectsRun.ThreeLapsStayBelowEveryPoolsSizeAndDropNoDraw" PROPERTIES COST 32)
set_tests_properties("XvfbCareerShot.TheSkillAndStatisticsScreensComeUpFromTheSeriesScreen" PROPERTIES COST 32)
set_tests_properties("CareerPlaythroughRun.TheSampleCareerPlaysThroughToTheExpectedProfile" PROPERTIES COST 32)
set_tests_properties("XvfbSnapView.ANarrowWindowShowsTheSnapViewScreen" PROPERTIES COST 31)
set_tests_properties("XvfbCareerShot.TheSeriesStripAndTheEventScreenComeUpFromTheMainMenu" PROPERTIES COST 31)
set_tests_properties("NetGameRun.TheServerKilledMidRaceSendsBothProgramsBackToTheFrontEnd" PROPERTIES COST 30)
set_tests_properties("XvfbCaption.TheCaptionShowsTheBuildVersionInTheGamesLanguage" PROPERTIES COST 30)
set_tests_properties("XvfbChallengeRun.TheToastOverTheRaceAndTheSignOutBoxOverItsDimmedPicture" PROPERTIES COST 30)
set_tests_properties("CareerRewardRun.OnAVirtualDisplayTheCountIsPartWayUpUnderTheStars" PROPERTIES COST 28)
set_tests_properties("BoatSampleRun.TheSampleRaceBoatFloatsAndPlanesAtFullThrottleAfterTheLights" PROPERTIES COST 26)
set_tests_properties("XvfbRaceHudShot.TheIntroPreGameAndGameHudsDrawTheirTextsWhereTheyStand" PROPERTIES COST 26)
set_tests_properties("SampleRaceRun.ActionFirstWithoutALevelGoesToTheFrontEndAndThenRaces" PROPERTIES COST 22)
set_tests_properties("RaceLogRun.AThreeLapRaceLogsItsFinishAndNoLineAPlayerWouldTakeForAFault" PROPERTIES COST 22)
set_tests_properties("TouchControlsRun.AFingerOnTheThrottleAreaDrivesThePlayersBoatOnlyOnATouchScreen" PROPERTIES COST 22)
set_tests_properties("XvfbBoatScreenShot.TheBoatScreenShowsItsStripsWithTheirCursors" PROPERTIES COST 21)
set_tests_properties("XvfbGarageShot.TheGarageShowsItsDecalsAndTheNumbersInTheBoatsColours" PROPERTIES COST 20)
set_tests_properties("XvfbCareerRaceShot.TheIntroTheDressedRaceAndThePodiumOfACareerEvent" PROPERTIES COST 20)
set_tests_properties("XvfbGarageShot.TheCareerBoatScreenShowsTheStatBarsInTheirColours" PROPERTIES COST 20)
set_tests_properties("FrontEndWalkRun.TheMouseRacesAndContinuesFromTheResults" PROPERTIES COST 19)
set_tests_properties("ControlsScreenRun.BoostRebindingByKeysIsSavedAndReadBackAfterARestart" PROPERTIES COST 18)
set_tests_properties("XvfbAttractShot.TheMainMenuShowsOverTheMovingAttractCinematic" PROPERTIES COST 18)
set_tests_properties("XvfbPodiumShot.AfterTheFinishThePodiumShowsTheFirstThreeTheBannerAndTheSiren" PROPERTIES COST 17)
set_tests_properties("MenuWalkRun.TitleMenuRacePauseAndQuitByKeys" PROPERTIES COST 17)
set_tests_properties("XvfbARLabel.TheSlalomsGatesAheadShowTheirSideLabels" PROPERTIES COST 16)
set_tests_properties("SampleRaceRun.TheQuickRaceBuildsTheSampleTrackAndStartsTheLights" PROPERTIES COST 16)
set_tests_properties("XvfbARLabel.TheLabelStandsOverTheFirstBendFromTheChaseCamera" PROPERTIES COST 16)
set_tests_properties("XvfbSettingsShot.LeftTwiceLightsSixOfTheMusicVolumesBars" PROPERTIES COST 15)
set_tests_properties("ChallengeServiceRun.TheFirstUserUploadsHisRunAndHisFriendRacesIt" PROPERTIES COST 14)
set_tests_properties("XvfbNetGameShot.TheJoinersWaitingRoomListsBothPlayersItsOwnRowSelected" PROPERTIES COST 13)
set_tests_properties("Wiring.HeadlessRunCallsNoHookBeforeItsInstaller" PROPERTIES COST 12)
set_tests_properties("XvfbDuskSky.TheTriggerBeforeTheLineTurnsTheFollowedBoatsSkyToDusk" PROPERTIES COST 12)
set_tests_properties("XvfbRaceEffectsShot.TheWaterMirrorsTheSunAtTheStartAndSprayTrailsTheBoatMidLap" PROPERTIES COST 12)
set_tests_properties("SettingsRun.TheSavedLevelPicksTheSceneryAndTheSavedKeyMapSteers" PROPERTIES COST 11)
set_tests_properties("XvfbSearchlight.TheLampOnTheGantrySweepsBetweenTwoSeconds" PROPERTIES COST 11)
set_tests_properties("RaceEffectsRun.AMissingEffectAssetIsOneLineNamingItAndTheRaceRunsWithoutIt" PROPERTIES COST 11)
set_tests_properties("SettingsScreenRun.TheMusicVolumeSetByKeysIsSavedAndComesBackAfterARestart" PROPERTIES COST 11)
set_tests_properties("ChallengeScreensRun.OfflineTheBoardCannotBeReached" PROPERTIES COST 11)
set_tests_properties("PauseRun.OnAVirtualDisplayAltEnterDrawsTheRaceAtTheScreensSizeAndBackInTheWindow" PROPERTIES COST 10)
set_tests_properties("XvfbGlowShot.LitLampsGlowRedThenGreenAndTheSunGlaresAheadOfTheGrid" PROPERTIES COST 10)
set_tests_properties("CareerRewardRun.TheResultScreenCountsTheRewardsInAndTheNextRunStartsWithThem" PROPERTIES COST 10)
set_tests_properties("RaceRun.KeyEventsDriveThePlayerPastEveryCheckpointToTheResultsAndTheNextRaceStarts" PROPERTIES COST 10)
set_tests_properties("XvfbRaceShot.TheStartLampsAreRedOnTheGridAndGreenAfterTheStart" PROPERTIES COST 10)
set_tests_properties("BoatRulesRun.TheAiInThePlayersSeatDraftsBehindTheOpponentsPastItsOwnTopSpeed" PROPERTIES COST 9)
set_tests_properties("SkillScreensRun.PagesAPurchaseThatLastsAndTheStatisticsScrollByKeys" PROPERTIES COST 9)
set_tests_properties("ChallengeServiceRun.WithoutSettingsTheChallengeRacesGhostlessAndSaysSoOnceARace" PROPERTIES COST 8)
set_tests_properties("ChallengeRun.TheToastComesAndGoesAndEnterAnswersTheSignOutBoxThenTheFrontEnd" PROPERTIES COST 8)
set_tests_properties("GarageRun.TheDecalAndNumberChosenInTheGarageRaceAndComeBackAfterARestart" PROPERTIES COST 8)
set_tests_properties("XvfbBoatScreenShot.ThePaintScreenShowsTheCareerBoatOverItsButtons" PROPERTIES COST 8)
