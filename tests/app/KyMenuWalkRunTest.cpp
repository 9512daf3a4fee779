// The menus of the real program walked by injected keys, headless: the
// title, Return to the main menu's carousel, Left on its first entry, Right
// to Quick Race, Return to the track carousel, Return on "Sample", Right
// to the second boat and Return on the boat screen, the race in that boat; Escape pauses, Return on Resume goes on, Escape again and Down,
// Down, Return on Quit take the race back to the main menu, which opens on
// Quick Race again, so four Rights reach Quit, and Return ends the program
// with code 0. A second run in the same save folder opens on Quit, kept
// with the settings. Each screen
// shown is a log line. A run of the same options without --Menus starts
// its race at once, as the tests and benchmarks expect.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

namespace {
}  // namespace

TEST(MenuWalkRun, TitleMenuRacePauseAndQuitByKeys) {
    char pattern[] = "/tmp/ky_menu_walk_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string saves = pattern;
    const RunResult r = runOstrel(
        "--Menus=On --fixed-step=0.0666667 --draw-every=15 --frames 960 "
        "--KeyScript=@12:Return,@50:Return,@70:Left,@75:Right,@85:Return,@105:Return,@115:Right,@125:Return,30:Escape,45:Return,60:Escape,"
        "75:Down,77:Down,79:Return,@550:Right,@554:Right,@558:Right,@562:Right,@566:Right,@570:Return --RootPath=" +
        std::string(KY_BINARY_DIR) + "/content", "XDG_DATA_HOME=" + saves);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Enter at 12 cuts the logo screen's wait short.
    EXPECT_TRUE(linesInOrder(r.output, {"game mode: TitleSequence", "title: screen Screens/TitleTallowin",
                                   "title: on to the next screen", "game mode: FrontEnd",
                                   "frontend: screen Screens/Title", "frontend: screen Screens/MainMenu",
                                   "frontend: screen Screens/QuickRace", "frontend: screen Screens/QuickRaceBoat",
                                   "quick race: the player races Police with Default", "game mode: Action", "race: paused",
                                   "pause: screen Screens/Pause",
                                   "race: resumed", "race: paused", "pause: screen Screens/Pause", "race: resumed",
                                   "game mode: FrontEnd", "frontend: screen Screens/MainMenu",
                                   "game mode: Shutdown (none: the run ends)"}))
        << r.output;
    EXPECT_EQ(r.output.find("race run: the next quick race"), std::string::npos) << "the player picks the next race";
    EXPECT_NE(r.output.find("action: loading Games/Sample_Race"), std::string::npos) << "the carousel's track";

    // The main menu opens on the entry it showed last: Return quits at once.
    const RunResult again = runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --frames 400 "
                                      "--KeyScript=@12:Return,@50:Return,@80:Return --RootPath=" +
                                          std::string(KY_BINARY_DIR) + "/content",
                                      "XDG_DATA_HOME=" + saves);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(linesInOrder(again.output, {"frontend: screen Screens/MainMenu", "game mode: Shutdown (none: the run ends)"}))
        << again.output;
    std::error_code ignored;
    std::filesystem::remove_all(saves, ignored);
}

TEST(MenuWalkRun, ARunDrivenByItsOptionsStartsItsRaceWithoutTheMenus) {
    const RunResult r = runOstrel("--fixed-step=0.0666667 --draw-every=15 --frames 40 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("game mode: Action"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("frontend: screen"), std::string::npos) << r.output;
}
