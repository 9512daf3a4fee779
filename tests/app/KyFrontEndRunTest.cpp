// The real program's front end around one race, headless: the title, the
// main menu, the quick race's track carousel and its boat screen walked by
// keys, and again by a virtual pad's buttons, a
// one-lap race driven by the AI to its end, and the way back to the front
// end, which loads again behind the loading screen, plays the attract
// cinematics of the sample track in their loop and opens on the main menu,
// where the results' Continue leads.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
size_t frontEndRunAt(const std::string& text, const std::string& line, size_t from = 0) {
    return from == std::string::npos ? std::string::npos : text.find(line + "\n", from);
}
}  // namespace

TEST(FrontEndRun, KeysLeadFromTheTitleToARaceAndBackToTheMenuOverTheAttractCinematics) {
    struct Walk {
        const char* name;
        const char* script;
    };
    // The pad walk plugs its pad in first (the game finds a new pad within a
    // second) and presses the left stick once it is found: a player's first
    // press on a pad only switches the game to the pad's controls. Then A
    // and the D-pad walk as Return and Right do.
    const Walk walks[] = {
        {"keys", "@12:Return,@50:Return,@75:Right,@85:Return,@105:Return,@115:Return"},
        {"pad", "@3:Pad:leftstick,@20:Pad:leftstick,@30:Pad:a,@68:Pad:a,@93:Pad:dpright,@103:Pad:a,@123:Pad:a,"
                "@133:Pad:a"},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        char pattern[] = "/tmp/ky_front_end_run_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string saves = pattern;
        const RunResult r = runOstrel(std::string("--Menus=On --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 --frames 1200 "
                                                  "--Laps=1 --Autopilot=AI --KeyScript=") +
                                          walk.script + " --RootPath=" + std::string(KY_BINARY_DIR) + "/content",
                                      "XDG_DATA_HOME=" + saves);
        std::error_code ignored;
        std::filesystem::remove_all(saves, ignored);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const std::string& o = r.output;
        const size_t first = frontEndRunAt(o, "game mode: FrontEnd");
        const size_t attract = frontEndRunAt(o, "frontend: cinematics Cinematics/Attract, 2 in the loop", first);
        const size_t title = frontEndRunAt(o, "frontend: screen Screens/Title", attract);
        const size_t quick = frontEndRunAt(o, "frontend: screen Screens/QuickRace", title);
        const size_t boat = frontEndRunAt(o, "frontend: screen Screens/QuickRaceBoat", quick);
        const size_t race = frontEndRunAt(o, "game mode: Action", boat);
        const size_t over = frontEndRunAt(o, "race run: the race is over, 8 racers", race);
        const size_t back = frontEndRunAt(o, "game mode: FrontEnd", over);
        const size_t loading = back == std::string::npos ? back : o.find("frontend: loading, ", back);
        const size_t again = frontEndRunAt(o, "frontend: cinematics Cinematics/Attract, 2 in the loop", loading);
        const size_t menu = frontEndRunAt(o, "frontend: screen Screens/MainMenu", again);
        ASSERT_NE(menu, std::string::npos) << o;
        EXPECT_EQ(frontEndRunAt(o, "frontend: screen Screens/Title", again), std::string::npos) << o;
        // The loop goes on behind the menu: both shots, one after the other.
        const size_t one = frontEndRunAt(o, "frontend: cinematic Attract1", again);
        const size_t two = frontEndRunAt(o, "frontend: cinematic Attract2", again);
        EXPECT_TRUE(one != std::string::npos && two != std::string::npos) << o;
        EXPECT_EQ(o.find("race run: the next quick race"), std::string::npos) << "the player picks the next race";
    }
}
