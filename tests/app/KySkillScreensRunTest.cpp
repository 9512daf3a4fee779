// The skill and statistics screens of the real program walked by injected
// keys on one save folder. From the career's series screen X opens the
// skills: Right pages to level 2 (its first item announced before the page
// change is done), Left back to level 1 at the item left there, Return buys
// the selected Stunt Boost I (2 points to 1) and the item reads owned;
// Escape goes back and Z opens the statistics, whose rows Down and Up
// scroll. A second run on the same folder finds Stunt Boost I still owned
// and the point spent.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// The logo, the title, five Lefts to Career, Return to the series screen.
const char* const kToSeries = "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@85:Return";

RunResult runSkills(const std::string& home, const std::string& keys, int frames) {
    return runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --frames " + std::to_string(frames) +
                         " --KeyScript=" + kToSeries + "," + keys + " --RootPath=" + std::string(KY_BINARY_DIR) +
                         "/content",
                     "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'");
}

size_t skillsAfter(const std::string& text, const std::string& line, size_t from) {
    if (from == std::string::npos) return from;
    const size_t at = text.find(line, from);
    return at == std::string::npos ? at : at + line.size();
}
}  // namespace

TEST(SkillScreensRun, PagesAPurchaseThatLastsAndTheStatisticsScrollByKeys) {
    char pattern[] = "/tmp/ky_skill_screens_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;

    const RunResult first = runSkills(home,
                                      "@100:X,@115:Right,@125:Left,@145:Return,@150:Down,@154:Up,"
                                      "@170:Escape,@185:Z,@200:Down,@204:Down,@208:Up,@225:Escape",
                                      250);
    const std::string& o = first.output;
    EXPECT_EQ(first.exitCode, 0) << o;
    size_t at = skillsAfter(o, "frontend: screen Screens/SeriesOverview\n", 0);
    at = skillsAfter(o, "skills: Ability_StuntBoost1 on level 1: cost 1 of 2 points, not owned, open\n", at);
    at = skillsAfter(o, "frontend: screen Screens/Skills\n", at);
    ASSERT_NE(at, std::string::npos) << "X opens the skills on the first page\n" << o;
    at = skillsAfter(o, "skills: level page 2\nskills: Ability_StuntBoost2 on level 2: cost 2 of 2 points, not owned, "
                        "Needs level 2\n",
                     at);
    ASSERT_NE(at, std::string::npos) << "Right shows level 2, locked by the level\n" << o;
    at = skillsAfter(o, "skills: level page 1\nskills: Ability_StuntBoost1 on level 1", at);
    ASSERT_NE(at, std::string::npos) << "Left goes back to the first page's item\n" << o;
    at = skillsAfter(o, "skills: Ability_StuntBoost1 on level 1: cost 1 of 1 points, owned, open\n", at);
    ASSERT_NE(at, std::string::npos) << "Return bought it\n" << o;
    at = skillsAfter(o, "frontend: screen Screens/Statistics\n", at);
    ASSERT_NE(at, std::string::npos) << "Z opens the statistics\n" << o;
    EXPECT_NE(o.find("stats: 27 rows\n"), std::string::npos) << o;
    at = skillsAfter(o, "stats: scrolled to 168 of ", at);
    at = skillsAfter(o, "stats: scrolled to 336 of ", at);
    at = skillsAfter(o, "stats: scrolled to 168 of ", at);
    ASSERT_NE(at, std::string::npos) << "Down, Down, Up scroll the rows\n" << o;
    EXPECT_NE(o.find("frontend: screen Screens/SeriesOverview\n", at), std::string::npos) << "Escape went back\n"
                                                                                           << o;

    const RunResult second = runSkills(home, "@100:X,@120:Escape", 140);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("skills: Ability_StuntBoost1 on level 1: cost 1 of 1 points, owned, open\n"),
              std::string::npos)
        << "still owned after the restart\n" << second.output;
    std::filesystem::remove_all(home);
}
