// The controls screen of the real program walked by injected keys on one
// save folder: Settings, Controls, the keyboard's custom map switched on,
// Return on the keyboard's Boost row (the wait box opens), B (the row now
// binds Key/B), Escape twice (saved, back to the main menu). The settings
// blob then holds the binding and the switch; the input manager's keyboard
// set used it at once. A second run on the same folder opens the screen
// again: Return on a pad row with no pad connected is refused without a
// wait box, Escape gives up the keyboard capture, the binding is still B
// and nothing was rebound. A third run races on the same folder: B, pressed
// while the start lights allow it, gives the boat its boost start, which
// reaches the grid slot the boat started from; the old boost key, Space, no
// longer does either.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
bool readControlsBlob(const fs::path& path, KyJsonContainer& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes = kyReadRestBytes(in);
    return !bytes.empty() && KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), out);
}

// Keys every other pass from pass `at` on.
std::string controlsKeys(int& at, const char* key, int count) {
    std::string out;
    for (int i = 0; i < count; ++i, at += 2) out += ",@" + std::to_string(at) + ":" + key;
    return out;
}

// The logo, the title, the main menu along to Settings (as the settings
// screen's run does), Down to its Controls button and Return; then `inside`
// (keys from pass 140 on, written by the caller), two Escapes back to the
// main menu and Return on Quit.
RunResult walkControls(const std::string& home, const std::string& inside, int end) {
    int at = 100;
    std::string keys = "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@70:Left,@72:Right,@74:Right,"
                       "@76:Right,@78:Right,@80:Right,@85:Return" +
                       controlsKeys(at, "Down", 13) + ",@" + std::to_string(at + 4) + ":Return" + inside;
    keys += ",@" + std::to_string(end) + ":Escape,@" + std::to_string(end + 15) + ":Escape";
    at = end + 30;
    keys += controlsKeys(at, "Right", 5) + ",@" + std::to_string(at + 8) + ":Return";
    return runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --frames 600 --KeyScript=" + keys.substr(0) +
                         " --RootPath=" + std::string(KY_BINARY_DIR) + "/content",
                     "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'");
}
}  // namespace

TEST(ControlsScreenRun, BoostRebindingByKeysIsSavedAndReadBackAfterARestart) {
    char pattern[] = "/tmp/ky_controls_screen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const fs::path blob = fs::path(home) / "Tallowin/Ostrel/Steam/42/UserData/settings.dat";

    // Up to the switches, Right to the keyboard's, Return turns it on; Down
    // to the first keyboard row, fourteen more to Boost, Return, then B.
    int at = 140;
    std::string inside = ",@140:Up,@142:Right,@144:Return";
    at = 150;
    inside += controlsKeys(at, "Down", 15) + ",@" + std::to_string(at + 4) + ":Return,@" + std::to_string(at + 20) +
              ":B";
    const RunResult first = walkControls(home, inside, at + 40);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    const size_t shown = first.output.find("frontend: screen Screens/Controls\n");
    ASSERT_NE(shown, std::string::npos) << first.output;
    EXPECT_NE(first.output.find("controls: Boost on the keyboard is now Key/B\n", shown), std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("frontend: screen Screens/MainMenu\n", shown), std::string::npos)
        << "Escape went back\n" << first.output;
    KyJsonContainer doc;
    ASSERT_TRUE(readControlsBlob(blob, doc)) << first.output;
    const KyJsonContainer& settings = doc["Settings"];
    EXPECT_EQ(settings["KeyboardMap_v2"]["Boost"].asString(), "Key/B") << first.output;
    EXPECT_EQ(settings["KeyboardMap_v2"]["Stunt"].asString(), "Key/SHIFT") << "the others keep theirs";
    EXPECT_TRUE(settings["Settings/KeyboardCustomMap"].asBool()) << first.output;

    // The second run first presses Return on the pad's Throttle row, which
    // has the focus: no pad is connected, so nothing waits. Then it opens
    // the wait box on the keyboard's Boost and gives up with Escape.
    inside = ",@140:Return,@144:Up,@146:Right";
    at = 150;
    inside += controlsKeys(at, "Down", 15) + ",@" + std::to_string(at + 4) + ":Return,@" + std::to_string(at + 20) +
              ":Escape";
    const RunResult second = walkControls(home, inside, at + 40);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("controls: no game pad is connected; +Throttle keeps its binding\n"),
              std::string::npos)
        << second.output;
    EXPECT_NE(second.output.find("controls: Boost keeps its binding (Escape)\n"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("controls: Boost on the keyboard is now"), std::string::npos) << second.output;
    KyJsonContainer again;
    ASSERT_TRUE(readControlsBlob(blob, again));
    EXPECT_EQ(again["Settings"]["KeyboardMap_v2"]["Boost"].asString(), "Key/B");
    EXPECT_TRUE(again["Settings"]["Settings/KeyboardCustomMap"].asBool());

    // Pass 94 of a fixed-step quick race lies inside the start lights' boost
    // window (about passes 86 to 102): pressing too early or not at all
    // logs no boost start.
    const auto race = [&home](const char* key) {
        return runOstrel("--Races=1 --fixed-step=0.0666667 --draw-every=1000 --frames 130 --WindowSize=320x180 "
                         "--KeyScript=@94:" + std::string(key) + " --RootPath=" + std::string(KY_BINARY_DIR) +
                             "/content",
                         "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'");
    };
    const RunResult rebound = race("B");
    EXPECT_EQ(rebound.exitCode, 0) << rebound.output;
    EXPECT_NE(rebound.output.find("KyHumanDriver: boost start\n"), std::string::npos) << rebound.output;
    EXPECT_NE(rebound.output.find(": OnBoostStart (PlacedBoat01)\n"), std::string::npos) << rebound.output;
    const RunResult old = race("Space");
    EXPECT_EQ(old.exitCode, 0) << old.output;
    EXPECT_NE(old.output.find("action: Sample_Race Game\n"), std::string::npos) << old.output;
    EXPECT_EQ(old.output.find("KyHumanDriver: boost start"), std::string::npos) << old.output;
    EXPECT_EQ(old.output.find(": OnBoostStart (PlacedBoat01)"), std::string::npos) << old.output;
    std::error_code ignored;
    fs::remove_all(home, ignored);
}
