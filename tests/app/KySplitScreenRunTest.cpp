// Two players set up a split-screen race in the real program, headless,
// each on a virtual game controller of their own: the keys take the title,
// the main menu along to Split Screen and the championship carousel; on
// the controller assignment the first pad moves its icon up into the first
// box, the second pad down into the second, and the first pad's A goes on
// (an earlier A, with the second box still empty, does not). On the set-up
// each pad chooses for its own panel: the first takes the next boat and the
// next paint, the second keeps the first boat and steps its paint back, and
// both are ready; the split-screen race then starts with those boats and
// paints, each player on their own pad. A second run makes it a team race
// and moves the second pad to the first pad's team.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The text after `prefix` up to the end of its line; empty when absent.
std::string splitRunLine(const std::string& text, const std::string& prefix) {
    const size_t at = text.find(prefix);
    if (at == std::string::npos) return std::string();
    const size_t end = text.find('\n', at);
    return text.substr(at + prefix.size(), end == std::string::npos ? std::string::npos : end - at - prefix.size());
}
}  // namespace

TEST(SplitScreenRun, TwoPadsAssignThemselvesChooseTheirBoatsAndRace) {
    const std::string keys =
        "@12:Return,@50:Return,@70:Right,@72:Right,@74:Right,@85:Return,@105:Return,"
        // The assignment: the first pad's first press (a shoulder, no UI
        // button) switches the controls from the keys to the pads; then pad
        // 1 up, an A too early, pad 2 down, A.
        "@140:Pad:leftshoulder,@150:Pad:dpup,@153:Pad:a,@156:Pad2:dpdown,@165:Pad:a,"
        // The set-up: pad 1 next boat, A, A, next paint, A; pad 2 A, A,
        // previous paint, A.
        "@195:Pad:dpright,@195:Pad2:a,@198:Pad:a,@198:Pad2:a,@201:Pad:a,@201:Pad2:dpleft,@204:Pad:dpright,"
        "@204:Pad2:a,@207:Pad:a";
    const RunResult r = runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --GraphicsLevel=Low --frames 420 "
                                  "--KeyScript=" + keys + " --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(linesInOrder(r.output, {"race run: virtual pad attached", "race run: virtual pad 2 attached",
                                           "frontend: screen Screens/MainMenu", "frontend: screen Screens/Championship",
                                           "frontend: screen Screens/SplitScreenSelect\n",
                                           "split screen: pad 1 to box 1\n", "split screen: pad 2 to box 2\n",
                                           "frontend: screen Screens/SplitScreenSetup\n",
                                           "split screen: player 2 is ready", "split screen: player 1 is ready",
                                           "split screen: player 1 races", "split screen: player 2 races",
                                           "game mode: SplitScreen"}))
        << r.output;
    // Only one set-up screen: the early A found the second box empty.
    const size_t setup = r.output.find("frontend: screen Screens/SplitScreenSetup\n");
    ASSERT_NE(setup, std::string::npos);
    EXPECT_LT(r.output.find("split screen: pad 2 to box 2"), setup) << "Continue waited for the second box";

    // Ready lines: "<boat>, <driver>, <skin>"; each player's race line
    // repeats their choice with the pad.
    const std::string ready1 = splitRunLine(r.output, "split screen: player 1 is ready: ");
    const std::string ready2 = splitRunLine(r.output, "split screen: player 2 is ready: ");
    ASSERT_FALSE(ready1.empty()) << r.output;
    ASSERT_FALSE(ready2.empty()) << r.output;
    char boat1[64] = "", driver1[64] = "", skin1[64] = "", boat2[64] = "", driver2[64] = "", skin2[64] = "";
    ASSERT_EQ(std::sscanf(ready1.c_str(), "%63[^,], %63[^,], %63s", boat1, driver1, skin1), 3) << ready1;
    ASSERT_EQ(std::sscanf(ready2.c_str(), "%63[^,], %63[^,], %63s", boat2, driver2, skin2), 3) << ready2;
    EXPECT_STRNE(boat1, boat2) << "player 1 took the next boat, player 2 kept the first";
    EXPECT_STRNE(skin1, skin2) << "no two players wear one paint";
    EXPECT_EQ(splitRunLine(r.output, "split screen: player 1 races "),
              std::string(boat1) + " with " + driver1 + " in " + skin1 + " on pad 0");
    EXPECT_EQ(splitRunLine(r.output, "split screen: player 2 races "),
              std::string(boat2) + " with " + driver2 + " in " + skin2 + " on pad 1");
    EXPECT_NE(r.output.find("split screen: event 0, Games/"), std::string::npos) << "the race loaded\n" << r.output;
}

// The same road as a team race: Z (UIAction2) on the assignment makes it
// one, the pads start on teams 0 and 1 and the second pad's X (UIAction1)
// moves it to team 0, so both players paint their boats from "Team1Skins",
// each a different skin, and race for team 0.
TEST(SplitScreenRun, ATeamRaceHandsEachPlayersTeamToTheRace) {
    const std::string keys =
        "@12:Return,@50:Return,@70:Right,@72:Right,@74:Right,@85:Return,@105:Return,@130:Z,"
        "@140:Pad:leftshoulder,@150:Pad:dpup,@156:Pad2:dpdown,@158:Pad2:x,@165:Pad:a,"
        "@195:Pad:a,@195:Pad2:a,@198:Pad:a,@198:Pad2:a,@201:Pad:a,@201:Pad2:a";
    const RunResult r = runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --GraphicsLevel=Low --frames 400 "
                                  "--KeyScript=" + keys + " --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string first = splitRunLine(r.output, "split screen: player 1 races ");
    const std::string second = splitRunLine(r.output, "split screen: player 2 races ");
    ASSERT_FALSE(first.empty()) << r.output;
    ASSERT_FALSE(second.empty()) << r.output;
    char skin1[64] = "", skin2[64] = "";
    int pad1 = -1, pad2 = -1, team1 = -1, team2 = -1;
    ASSERT_EQ(std::sscanf(first.c_str(), "%*s with %*s in %63s on pad %d, team %d", skin1, &pad1, &team1), 3) << first;
    ASSERT_EQ(std::sscanf(second.c_str(), "%*s with %*s in %63s on pad %d, team %d", skin2, &pad2, &team2), 3)
        << second;
    EXPECT_EQ(pad1, 0);
    EXPECT_EQ(pad2, 1);
    EXPECT_EQ(team1, 0);
    EXPECT_EQ(team2, 0) << "the second pad changed its team";
    for (const char* skin : {skin1, skin2})
        EXPECT_TRUE(std::string(skin) == "Flame" || std::string(skin) == "Sun" || std::string(skin) == "Forest") << skin;
    EXPECT_STRNE(skin1, skin2);
    EXPECT_NE(r.output.find("game mode: SplitScreen"), std::string::npos) << r.output;
}
