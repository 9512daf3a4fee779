// The loading screen of the real program takes input: Return read as the
// UI's "Select" reaches the screen's pad-input entity, whose skip action
// ends the loading, and the race still starts. With the sample race's empty
// load queue the loading screen ticks once, in the pass that enters the
// action mode (3), reading the input of pass 2; a key pushed at pass 1
// arrives there.
#include "KyAppRaceRun.h"
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include <string>
#include <vector>

TEST(LoadingSkipRun, KeyScriptPassesFromTheProgramStartAreTheirOwnSequence) {
    std::vector<KyAppRaceRun::ScriptedInput> script;
    ASSERT_TRUE(KyAppRaceRun::parseKeyScript("@1:Return,30:Escape,@2:Shot,40:Escape", script));
    ASSERT_EQ(script.size(), 4u);
    EXPECT_TRUE(script[0].fromStart);
    EXPECT_EQ(script[0].pass, 1);
    EXPECT_FALSE(script[1].fromStart);
    EXPECT_TRUE(script[2].fromStart);
    EXPECT_EQ(script[2].kind, KyAppRaceRun::ScriptedInput::Shot);
    for (const char* bad : {"@:Return", "@@1:Return", "@2:Return,@1:Return", "@-1:Return"})
        EXPECT_FALSE(KyAppRaceRun::parseKeyScript(bad, script)) << bad;
}

// The front end's first visit shows the best tip not yet shown, and a tip
// box fading in over the loading screen holds the pad input: the save folder
// is first run until every tip has been shown, so that the key reaches the
// loading screen.
TEST(LoadingSkipRun, ReturnOnTheLoadingScreenSkipsTheLoadingAndTheRaceStarts) {
    char pattern[] = "/tmp/ky_loading_skip_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const std::string content = " --RootPath=" + std::string(KY_BINARY_DIR) + "/content";
    bool tipsLeft = true;
    for (int i = 0; i < 8 && tipsLeft; ++i) {
        const RunResult warm = runOstrel("--frames 3 --fixed-step=0.0666667 --WindowSize=320x180" + content,
                                         "XDG_DATA_HOME='" + home + "'");
        ASSERT_EQ(warm.exitCode, 0) << warm.output;
        tipsLeft = warm.output.find("KyTipManager: showing the tip") != std::string::npos;
    }
    ASSERT_FALSE(tipsLeft) << "every tip shown once";
    // 46 passes of them wait out the level's 3 s intro cinematic.
    const RunResult r = runOstrel("--frames 76 --fixed-step=0.0666667 --draw-every=5 --WindowSize=320x180 "
                                  "--KeyScript=@1:Return" + content,
                                  "XDG_DATA_HOME='" + home + "'");
    std::filesystem::remove_all(home);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const size_t loading = o.find("action: loading Games/Sample_Race");
    const size_t skipped = o.find("action: loading screen skipped, 0 of 0 assets loaded\n");
    const size_t built = o.find("action: Games/Sample_Race KyRaceGame");
    ASSERT_NE(loading, std::string::npos) << o;
    ASSERT_NE(skipped, std::string::npos) << o;
    ASSERT_NE(built, std::string::npos) << o;
    EXPECT_LT(loading, skipped);
    EXPECT_LT(skipped, built);
    EXPECT_NE(o.find("action: Sample_Race PreGame", built), std::string::npos) << o;
    EXPECT_EQ(o.find("unknown entity type"), std::string::npos) << o;
}
