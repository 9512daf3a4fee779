// The career's screens of the real program walked by injected keys on one
// save folder. The first run opens Career from the main menu: the series
// carousel centres the first series, Return shows its events, Right centres
// the locked second race, whose Return only says why it is locked, and
// Return on the first race opens the career's boat screen, whose Return
// runs it in the chosen boat (one lap on the keys' autopilot). The
// race ends back on the event list with the series' stars; Left there shows
// the race's best time, Escape goes back to the series and Right centres
// the second tier's series. The second run, from the same save folder,
// shows the stars on the series and the best time on the event list again.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// The logo, the title, five Lefts to Career from anywhere on the main menu,
// Return to the series and Return to its events.
const char* const kToCareerEvents =
    "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@85:Return,@100:Return";

RunResult runCareer(const std::string& home, const std::string& keys, int frames) {
    return runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 --Laps=1 --Autopilot=Input --frames " +
                         std::to_string(frames) + " --KeyScript=" + kToCareerEvents + "," + keys +
                         " --RootPath=" + std::string(KY_BINARY_DIR) + "/content",
                     "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'");
}

size_t after(const std::string& text, const std::string& line, size_t from) {
    const size_t at = text.find(line, from);
    return at == std::string::npos ? at : at + line.size();
}
}  // namespace

TEST(CareerScreensRun, ARaceFromTheEventListEndsBackOnItWithItsStarsAndBestTimeAlsoAfterARestart) {
    char pattern[] = "/tmp/ky_career_screens_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;

    // Left presses every 20 passes once the race must be over (they would
    // only nudge the steering before); the race itself takes about 600.
    std::string late;
    for (int pass = 1300; pass <= 1500; pass += 20) late += ",@" + std::to_string(pass) + ":Left";
    const RunResult first = runCareer(
        home, "@115:Right,@125:Return,@135:Left,@145:Return,@165:Return" + late + ",@1520:Escape,@1540:Right,@1550:Return", 1600);
    const std::string& o = first.output;
    EXPECT_EQ(first.exitCode, 0) << o;
    size_t at = after(o, "series: S1 (tier 0), stars 0 of 12\n", 0);
    ASSERT_NE(at, std::string::npos) << o;
    at = after(o, "frontend: screen Screens/SeriesOverview\n", at);
    ASSERT_NE(at, std::string::npos) << o;
    at = after(o, "events: S1_Race1 (Race, 2 laps, open), best -, stars 0 of 12\n", at);
    ASSERT_NE(at, std::string::npos) << "Return opens the first series' events\n" << o;
    at = after(o, "events: S1_Race2 is locked: Finish the event before in the top three to race here.\n", at);
    ASSERT_NE(at, std::string::npos) << "the locked race says why\n" << o;
    EXPECT_GT(o.find("action: loading"), at) << "and does not start\n" << o;
    at = after(o, "events: S1_Race1 chosen\n", at);
    ASSERT_NE(at, std::string::npos) << o;
    at = after(o, "frontend: screen Screens/CareerBoat\n", at);
    ASSERT_NE(at, std::string::npos) << "the boat choice comes before the race\n" << o;
    at = after(o, "action: Sample_Race PostGame\n", at);
    ASSERT_NE(at, std::string::npos) << "the race ran to its end\n" << o;
    ASSERT_NE(o.find("results: 1. PlacedBoat01", at), std::string::npos) << "the player won (3 stars)\n" << o;
    EXPECT_NE(o.find("events: S1_Race2 (Race, 2 laps, open), best -, stars 3 of 12\n", at), std::string::npos)
        << "the next race, open now, centred\n" << o;
    at = after(o, "frontend: screen Screens/EventOverview\n", at);
    ASSERT_NE(at, std::string::npos) << "back on the event list\n" << o;
    const size_t best = o.find("events: S1_Race1 (Race, 2 laps, open), best 0:", at);
    ASSERT_NE(best, std::string::npos) << "Left shows the race's best time\n" << o;
    EXPECT_NE(o.find(", stars 3 of 12\n", best), std::string::npos) << o;
    at = after(o, "frontend: screen Screens/SeriesOverview\n", best);
    ASSERT_NE(at, std::string::npos) << "Escape goes back to the series\n" << o;
    at = after(o, "series: S2 (tier 1), stars 0 of 9\n", at);
    EXPECT_NE(at, std::string::npos) << o;
    EXPECT_NE(o.find("events: E1 (Race, 1 laps, open)", at), std::string::npos) << o;

    // The same folder: the stars and the best time came through the save.
    const RunResult second = runCareer(home, "@115:Left,@117:Left", 140);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("series: S1 (tier 0), stars 3 of 12\n"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("events: S1_Race1 (Race, 2 laps, open), best 0:"), std::string::npos)
        << second.output;
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

// Up from the series carousel reaches the Difficulty button; its screen
// opens on Normal, Down and Return choose Hard and go back to the series.
// The profile keeps the choice for the next run.
TEST(CareerScreensRun, TheSeriesScreenLeadsToTheDifficultyWhoseChoiceIsKept) {
    char pattern[] = "/tmp/ky_career_difficulty_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const std::string env = "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'";
    const std::string content = " --RootPath=" + std::string(KY_BINARY_DIR) + "/content";
    const RunResult first = runOstrel(
        "--Menus=On --fixed-step=0.0666667 --draw-every=50 --WindowSize=320x180 --frames 200 --KeyScript="
        "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@85:Return,"
        "@110:Up,@114:Return,@140:Down,@144:Return" + content,
        env);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    const std::string& o = first.output;
    const size_t series = after(o, "frontend: screen Screens/SeriesOverview\n", 0);
    const size_t difficulty = after(o, "frontend: screen Screens/Difficulty\n", series);
    ASSERT_NE(difficulty, std::string::npos) << o;
    EXPECT_NE(o.find("frontend: screen Screens/SeriesOverview\n", difficulty), std::string::npos)
        << "Hard goes back to the series\n" << o;

    const RunResult second = runOstrel("--frames 5 --trace-storage" + content, env);
    const size_t start = second.output.find("storage: user data ");
    ASSERT_NE(start, std::string::npos) << second.output;
    const std::string startup = second.output.substr(start, second.output.find('\n', start) - start);
    EXPECT_NE(startup.find("\"CareerDifficulty\":2"), std::string::npos) << startup;
    std::error_code ignored;
    fs::remove_all(home, ignored);
}
