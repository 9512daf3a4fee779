// Runs the real program headless and checks its start-up and shutdown orders.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The components named by lines "component: <step> <name>", in order.
std::vector<std::string> namesFor(const std::string& output, const std::string& step) {
    std::vector<std::string> names;
    std::istringstream in(output);
    std::string line;
    // The space after the step ends the word, so a step whose name merely begins with the same
    // letters does not match.
    const std::string prefix = "component: " + step + " ";
    // rfind with position 0 can match only at the start of the line, so "init" does not pick up
    // "component: postinit ..." and "release" does not pick up "prerelease".
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) names.push_back(line.substr(prefix.size()));
    return names;
}

// The engine's components in the order they are created, which is also the order of their init,
// postinit and prerelease lines. The order is the expectation itself: moving a name here changes
// what the tests demand.
const std::vector<std::string> kEngine = {
    "KySteamSys", "KyTickManager", "KyDrawManager", "KyEventManager", "KyServiceManager", "KyViewportManager",
    "KyGfxSort", "KyPosixNet", "KyPosixFile", "KyDevConfig", "KyGlGfx", "KyAudio", "KySdlKeyboard",
    "KySdlGamePad", "KyStubAccel", "KySdlTouch", "KyCurlHttpClient", "KyDev", "KyDevConsole", "KyDevMenu",
    "KyDevStat", "KyDevProfile", "KyDevTimer", "KyAssetFactory", "KyConfigManager", "KyEntityFactory",
    "KyEntityRepository", "KyGfxUtil", "KyGfxComposer", "KyStringDB", "KyFontDB", "KyTelemetryServerImpl",
    "Ky3dDrawManager", "KyLightManager", "KyWater", "KyDynamics", "KyPfx", "KyPfxManager", "KyTriggerManager",
    "KyStorageManager", "KyInputManager", "KyFoliageManager", "KyFlotsamManager", "KyHeatHazeManager",
    "KyLensWaterManager", "KyCloudManager", "KyExplosionManager", "KyUI", "KyToastManager", "KyPopupManager",
    "KyTimelineFactory", "KyFontMacros", "KyGfxImageMacros"};

// The game's components, created after the last engine component. They are kept apart from the
// engine's because prerelease takes this group first.
const std::vector<std::string> kGame = {
    "KyGameUtil", "KyGameGfxUtil", "KySteamGameStorageManager", "KySteamGameServicesManager",
    "KyPhotonNetGameManager", "KyStubVoiceChatManager", "KyReplicationManager", "KyGameGfxComposer",
    "KyCollisionManager", "KySteamSettingsManager", "KyFadeManager", "KyProjectManager", "KyBoatManager",
    "KyTrackManager", "KyAiManager", "KyAiBehaviorFactory", "KyAiBrainFactory", "KyStatsManager",
    "KyStubAnalyticsManager", "KySteamCommunityManager", "KyControlMethodManager", "KyStuntManager",
    "KyGameManager", "KyLeaderboardManager", "KyOutOfBoundsManager", "KyGenericTitleStorageManager",
    "KyStubExpansionFileManager", "KyGameFontMacros", "KyTipManager", "KyGameModeManager"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Takes the list by value, so the caller's list keeps the name; a name that is not in the list
// leaves the copy unchanged.
std::vector<std::string> without(std::vector<std::string> v, const std::string& name) {
    std::erase(v, name);
    return v;
}
}  // namespace

TEST(Startup, HeadlessRunCreatesInitialisesAndReleasesInOrder) {
    const RunResult r = runOstrel("--frames 120 --trace-components");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The counts guard the tables above: a lost comma would join two neighbouring string literals
    // into one name and leave 52 or 29 entries.
    ASSERT_EQ(kEngine.size(), 53u);
    ASSERT_EQ(kGame.size(), 30u);
    const auto all = concat(kEngine, kGame);
    EXPECT_EQ(namesFor(r.output, "create"), all);
    EXPECT_EQ(namesFor(r.output, "init"), without(all, "KyDev"));  // listed, never initialised
    EXPECT_EQ(namesFor(r.output, "postinit"), all);
    // Prerelease swaps the two groups but keeps the order inside each: KyGameUtil comes first,
    // KyGameModeManager thirtieth, then KySteamSys.
    EXPECT_EQ(namesFor(r.output, "prerelease"), concat(kGame, kEngine));
    // Release runs backwards through both groups, from KyGameModeManager to KyGameUtil and then
    // from KyGfxImageMacros to KySteamSys, the exact reverse of creation.
    std::vector<std::string> released(kGame.rbegin(), kGame.rend());
    released.insert(released.end(), kEngine.rbegin(), kEngine.rend());
    EXPECT_EQ(namesFor(r.output, "release"), released);
}

TEST(Startup, HostAddsTheDevelopmentHostLink) {
    const RunResult r = runOstrel("--frames 2 --trace-components --Host=devbox");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto created = namesFor(r.output, "create");
    // One more engine component than in a plain run, 53 + 1. This has to be an ASSERT because the
    // lines below index into the list.
    ASSERT_EQ(created.size(), 54u + 30u);
    // The link goes in between KyPosixNet and KyPosixFile, which moves KyPosixFile from index 8 to
    // 9.
    EXPECT_EQ(created[8], "KyDevHostComm");
    EXPECT_EQ(created[7], "KyPosixNet");
    EXPECT_EQ(created[9], "KyPosixFile");
}

TEST(Startup, FailedInitEndsWithErrorAndCreatesNothingAfter) {
    const RunResult r = runOstrel("--frames 5 --trace-components --fail-init=KyConfigManager");
    EXPECT_EQ(r.exitCode, 255) << r.output;
    EXPECT_NE(r.output.find("Error: Unable to init game.\n"), std::string::npos) << r.output;
    const auto created = namesFor(r.output, "create");
    ASSERT_FALSE(created.empty());
    // The failing component is the last one created, so each component must be initialised before
    // the next is created; creating all of them first would list all 83 here.
    EXPECT_EQ(created.back(), "KyConfigManager");
    // KyConfigManager is the 25th name in kEngine, so a component added before it changes this
    // number as well as the table.
    EXPECT_EQ(created.size(), 25u);
    // Postinit waits until the whole list has been initialised, so not even the 24 components that
    // succeeded reach it.
    EXPECT_TRUE(namesFor(r.output, "postinit").empty());
    EXPECT_TRUE(namesFor(r.output, "release").empty());  // nothing already created is released
}

TEST(Startup, SteamFailures) {
    struct Case {
        const char* env;
        const char* message;
    };
    const Case cases[] = {
        {"KY_STEAM_DISABLED=1", "Steam must be running to play this game (SteamAPI_Init() failed).\n"},
        {"KY_STEAM_USER_ID=0", "Steam user not found (SteamUser() returned null).\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runOstrel("--frames 1 --trace-components", c.env);
        EXPECT_EQ(r.exitCode, 1) << c.env;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Both Steam checks come before the first component, so not even KySteamSys is created.
        EXPECT_TRUE(namesFor(r.output, "create").empty()) << c.env;
    }
}

TEST(Startup, CommandLine) {
    EXPECT_EQ(runOstrel("--help").exitCode, 0);
    EXPECT_NE(runOstrel("--help").output.find("--RootPath=PATH"), std::string::npos);
    // 0.25 is a well-formed number, so the display scale is checked by value as well as by syntax.
    // The sleep cases cover a negative number, an empty value and trailing text after a valid
    // digit.
    for (const char* option : {"--Colour=blue", "--DisplayScale=0.25", "--DisplayScale=half", "--pass-sleep=-1",
                               "--pass-sleep=", "--pass-sleep=3s"}) {
        const RunResult bad = runOstrel(option);
        EXPECT_EQ(bad.exitCode, 2) << option;
        EXPECT_NE(bad.output.find("unknown or malformed option"), std::string::npos) << option;
    }
}
