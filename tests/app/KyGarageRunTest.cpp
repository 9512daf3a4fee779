// The career's boat screen and garage of the real program walked by keys on
// one save folder: Return on the first event opens the boat screen, X takes
// the boat to the garage, whose decal grid opens on the boat's decal; Z and
// two Rights pass the locked Anchor to the owned Stripes, X, Right and Down
// move the number by one and a row, Return accepts, and Return on the boat
// screen races in that decal and number. A second run in the same folder
// loads them with the profile.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
const char* const kToBoatScreen =
    "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@85:Return,@100:Return,@115:Return";

int garageNumberAfter(const std::string& text, const char* prefix) {
    const size_t at = text.find(prefix);
    if (at == std::string::npos) return -1;
    int n = -1;
    std::sscanf(text.c_str() + at + std::string(prefix).size(), "%d", &n);
    return n;
}
}  // namespace

TEST(GarageRun, TheDecalAndNumberChosenInTheGarageRaceAndComeBackAfterARestart) {
    char pattern[] = "/tmp/ky_garage_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const std::string env = "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'";
    const std::string root = " --RootPath=" + std::string(KY_BINARY_DIR) + "/content";
    const RunResult first = runOstrel(
        "--Menus=On --fixed-step=0.0666667 --draw-every=30 --Laps=1 --Autopilot=Input --frames 300 --KeyScript=" +
            std::string(kToBoatScreen) +
            ",@135:X,@160:Z,@162:Right,@164:Right,@166:X,@168:Right,@170:Down,@180:Return,@200:Return" + root,
        env);
    const std::string& o = first.output;
    EXPECT_EQ(first.exitCode, 0) << o;
    const size_t garage = o.find("frontend: screen Screens/DecalAndNumber\n");
    ASSERT_NE(garage, std::string::npos) << o;
    const size_t anchor = o.find("garage: decal Anchor (locked)\n", garage);
    ASSERT_NE(anchor, std::string::npos) << "the unowned decal is listed, locked\n" << o;
    ASSERT_NE(o.find("garage: decal Stripes\n", anchor), std::string::npos) << o;
    EXPECT_EQ(o.find("garage: decal Star"), std::string::npos) << "a hidden decal not owned is absent";
    const int first_step = garageNumberAfter(o.substr(garage), "garage: number ");
    const int number = garageNumberAfter(o.substr(o.find("garage: number ", garage) + 1), "garage: number ");
    ASSERT_GE(first_step, 1) << o;
    EXPECT_EQ(number, first_step + 3) << "Right, then Down a row of three\n" << o;
    const std::string raced = "career: the player races Sample with Default, decal \"Stripes\" number " +
                              std::to_string(number) + "\n";
    EXPECT_NE(o.find(raced, garage), std::string::npos) << o;

    const RunResult second = runOstrel("--Menus=On --fixed-step=0.0666667 --frames 20 --trace-storage" + root, env);
    EXPECT_NE(second.output.find("\"DecalName\":\"Stripes\",\"DecalNumber\":" + std::to_string(number) + ","),
              std::string::npos)
        << second.output;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

// Right on a new profile's boat screen moves to the second boat, not yet
// owned: Return there races nothing and the screen stays; the same Return
// without the Right races the owned boat.
TEST(CareerBoatScreenRun, ReturnOnABoatNotOwnedStartsNoRace) {
    const std::string root = " --RootPath=" + std::string(KY_BINARY_DIR) + "/content";
    const auto run = [&root](const char* keys) {
        return runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=30 --Laps=1 --Autopilot=Input --frames 260 "
                         "--KeyScript=" + std::string(kToBoatScreen) + keys + root,
                         "KY_STEAM_USER_ID=42");
    };
    const RunResult locked = run(",@135:Right,@150:Return");
    EXPECT_EQ(locked.exitCode, 0) << locked.output;
    ASSERT_NE(locked.output.find("frontend: screen Screens/CareerBoat\n"), std::string::npos) << locked.output;
    EXPECT_EQ(locked.output.find("career: the player races"), std::string::npos) << locked.output;
    EXPECT_EQ(locked.output.find("game mode: Action\n"), std::string::npos) << locked.output;

    const RunResult owned = run(",@150:Return");
    EXPECT_EQ(owned.exitCode, 0) << owned.output;
    EXPECT_NE(owned.output.find("career: the player races Sample with Default"), std::string::npos) << owned.output;
    EXPECT_NE(owned.output.find("game mode: Action\n"), std::string::npos) << owned.output;
}
