// The menus of the real program walked by injected keys, headless: the
// title, Return to the main menu, Down and Up past the buttons, Return on
// Quick Race, the race; Escape pauses, Return on Resume goes on, Escape
// again and Down, Down, Return on Quit take the race back to the main menu,
// where Down and Return on Quit end the program with code 0. Each screen
// shown is a log line. A run of the same options without --Menus starts
// its race at once, as the tests and benchmarks expect.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Whether `lines` appear in `text` in this order.
::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = text.find(line + "\n", at);
        if (found == std::string::npos) return ::testing::AssertionFailure() << "missing after " << at << ": " << line;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

TEST(MenuWalkRun, TitleMenuRacePauseAndQuitByKeys) {
    const RunResult r = runOstrel(
        "--Menus=On --fixed-step=0.0666667 --draw-every=15 --frames 960 "
        "--KeyScript=@12:Return,@50:Return,@70:Down,@80:Up,@90:Return,30:Escape,45:Return,60:Escape,75:Down,77:Down,"
        "79:Return,@510:Down,@520:Return --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Enter at 12 cuts the logo screen's wait short.
    EXPECT_TRUE(inOrder(r.output, {"game mode: TitleSequence", "title: screen Screens/TitleTallowin",
                                   "title: on to the next screen", "game mode: FrontEnd",
                                   "frontend: screen Screens/Title", "frontend: screen Screens/MainMenu",
                                   "game mode: Action", "race: paused", "pause: screen Screens/Pause",
                                   "race: resumed", "race: paused", "pause: screen Screens/Pause", "race: resumed",
                                   "game mode: FrontEnd", "frontend: screen Screens/MainMenu",
                                   "game mode: Shutdown (none: the run ends)"}))
        << r.output;
    EXPECT_EQ(r.output.find("race run: the next quick race"), std::string::npos) << "the player picks the next race";
}

TEST(MenuWalkRun, ARunDrivenByItsOptionsStartsItsRaceWithoutTheMenus) {
    const RunResult r = runOstrel("--fixed-step=0.0666667 --draw-every=15 --frames 40 --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("game mode: Action"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("frontend: screen"), std::string::npos) << r.output;
}
