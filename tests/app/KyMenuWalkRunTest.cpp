// The menus of the real program walked by injected keys, headless: the
// title, Return to the main menu's carousel, Left on its first entry, Right
// to Quick Race, Return to the track carousel, Return on "Sample", Right
// to the second boat and Return on the boat screen, the race in that boat;
// Escape pauses, Return on Resume goes on, Escape again and Down, Down,
// Return on Quit take the race back to the main menu, which opens on Quick
// Race again (the carousel keeps its entry for the session), so five Rights
// reach Quit, and Return ends the program with code 0. A second run in the
// same save folder opens on Career: Return opens the career's series. Each
// screen shown is a log line. A run of the same options without --Menus
// starts its race at once, as the tests and benchmarks expect; there the
// pause menu's Quit opens the main menu too, whatever race options the run
// was given, and the keys walk on from it.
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
    EXPECT_EQ(r.output.find("screen watch:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("action: loading Games/Sample_Race"), std::string::npos) << "the carousel's track";

    // Every start opens the main menu on Career, never on the Quit shown last.
    const RunResult again = runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --frames 150 "
                                      "--KeyScript=@12:Return,@50:Return,@80:Return --RootPath=" +
                                          std::string(KY_BINARY_DIR) + "/content",
                                      "XDG_DATA_HOME=" + saves);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(linesInOrder(again.output, {"frontend: screen Screens/MainMenu", "frontend: screen Screens/SeriesOverview"}))
        << again.output;
    EXPECT_EQ(again.output.find("game mode: Shutdown"), std::string::npos) << again.output;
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

// Pause, Down, Down, Return on Quit, each a tap let go within its pass: the
// race goes back to the main menu, which opens on Career, in a run given
// no race option but the keys, and in runs given the laps or either
// autopilot (the key pilot lets go of its arrows while the game is paused).
// Five taps of Right in five passes reach Quit and Return ends the run.
TEST(MenuWalkRun, ThePauseMenusQuitInARunDrivenByItsOptionsOpensTheMainMenu) {
    for (const char* options : {"", "--Laps=1", "--Autopilot=Input", "--Autopilot=Keys"}) {
        SCOPED_TRACE(options);
        std::string script = "30:Tap:Escape,40:Tap:Down,42:Tap:Down,44:Tap:Return";
        for (int i = 0; i < 6; ++i) script += ",screen Screens/MainMenu+" + std::to_string(20 + i) + ":Tap:Right";
        script += ",screen Screens/MainMenu+30:Tap:Return";
        const RunResult r = runOstrel(std::string("--fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 --frames 600 ") +
                                      options + " '--KeyScript=" + script + "' --RootPath=" + std::string(KY_BINARY_DIR) +
                                      "/content");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(linesInOrder(r.output, {"game mode: Action", "pause: screen Screens/Pause", "game mode: FrontEnd",
                                            "frontend: screen Screens/MainMenu", "game mode: Shutdown (none: the run ends)"}))
            << r.output;
        EXPECT_EQ(r.output.find("race run: the next"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("frontend: screen Screens/Title"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("screen watch:"), std::string::npos) << r.output;
    }
}

// A career event started from the command line ends, once its results end
// by themselves, on the career's event list, as the results' Continue
// does; Back twice reaches the main menu on Career, then Quit. With
// --Races=2 the run races the event again from the list and ends after it.
TEST(MenuWalkRun, ACareerEventFromTheCommandLineEndsOnTheEventListAndItsBackRoad) {
    char saves[] = "/tmp/ky_menu_walk_career_XXXXXX";
    ASSERT_NE(mkdtemp(saves), nullptr);
    std::string script = "screen Screens/EventOverview+10:Tap:Escape,screen Screens/EventOverview+25:Tap:Escape";
    for (int i = 0; i < 6; ++i) script += ",screen Screens/EventOverview+" + std::to_string(45 + i) + ":Tap:Right";
    script += ",screen Screens/EventOverview+55:Tap:Return";
    const RunResult r = runOstrel("--Event=E1 --Laps=1 --Autopilot=Input --fixed-step=0.0666667 "
                                  "--draw-every=15 --WindowSize=320x180 --frames 2500 '--KeyScript=" + script +
                                      "' --RootPath=" + std::string(KY_BINARY_DIR) + "/content",
                                  std::string("XDG_DATA_HOME=") + saves);
    std::error_code ignored;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(linesInOrder(r.output, {"game mode: Action", "race run: the race is over", "game mode: FrontEnd",
                                        "frontend: screen Screens/EventOverview", "frontend: screen Screens/SeriesOverview",
                                        "frontend: screen Screens/MainMenu", "game mode: Shutdown (none: the run ends)"}))
        << r.output;
    EXPECT_EQ(r.output.find("race run: the next"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("screen watch:"), std::string::npos) << r.output;

    const RunResult twice = runOstrel("--Event=E1 --Laps=1 --Autopilot=Input --Races=2 --fixed-step=0.0666667 "
                                      "--draw-every=15 --WindowSize=320x180 --frames 2500 --RootPath=" +
                                          std::string(KY_BINARY_DIR) + "/content",
                                      std::string("XDG_DATA_HOME=") + saves);
    std::filesystem::remove_all(saves, ignored);
    EXPECT_EQ(twice.exitCode, 0) << twice.output;
    EXPECT_TRUE(linesInOrder(twice.output, {"race run: the race is over", "frontend: screen Screens/EventOverview",
                                            "race run: the next CareerEvent from Screens/EventOverview",
                                            "game mode: Action", "race run: the race is over", "game mode: FrontEnd"}))
        << twice.output;
    EXPECT_EQ(twice.output.find("race run: the next quick race"), std::string::npos) << twice.output;
}

// The tutorial has its road from the menus: the career's series screen,
// Down to its Tutorial button, Return starts it (its lessons then wait for
// their keys).
TEST(MenuWalkRun, TheSeriesScreensTutorialButtonStartsTheTutorial) {
    const RunResult r = runOstrel(
        "--Menus=On --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 --frames 260 "
        "--KeyScript=@12:Tap:Return,@50:Tap:Return,@75:Tap:Return,@100:Tap:Down,@110:Tap:Return --RootPath=" +
        std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(linesInOrder(r.output, {"frontend: screen Screens/SeriesOverview", "game mode: Action",
                                        "action: Games/Sample_Tutorial KyTutorialGame", "action: Sample_Tutorial Game"}))
        << r.output;
    EXPECT_EQ(r.output.find("screen watch:"), std::string::npos) << r.output;
}
