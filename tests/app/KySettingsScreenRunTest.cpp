// The settings screen of the real program walked by injected keys on one
// save folder: the first run opens Settings from the main menu, steps the
// music volume down three times with Left and leaves by Escape, which
// saves; the settings blob then holds the new volume and nothing else that
// sits at its default. The second run starts from that blob: one more Left
// on the same slider saves 0.4, so the slider started from the saved 0.5.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
bool readSettingsScreenBlob(const fs::path& path, KyJsonContainer& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes = kyReadRestBytes(in);
    return !bytes.empty() && KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), out);
}

// The logo, the title, the main menu, along the carousel to Settings and Return; `lefts`
// presses of Left on the music slider (focused at start); Escape saves and
// goes back; Rights to the carousel's last item and Return on Quit end the run.
RunResult walkSettings(const std::string& home, int lefts) {
    // The main menu's carousel opens on the item last centred (on Career in a
    // new save folder): six Lefts reach Career from anywhere, five Rights
    // then centre Settings.
    // Return at 12 cuts the logo screen's wait short.
    std::string keys = "@12:Return,@50:Return,@60:Left,@62:Left,@64:Left,@66:Left,@68:Left,@70:Left,@72:Right,@74:Right,"
                       "@76:Right,@78:Right,@80:Right,@85:Return";
    for (int i = 0; i < lefts; ++i) keys += ",@" + std::to_string(100 + 2 * i) + ":Left";
    keys += ",@120:Escape,@140:Right,@142:Right,@144:Right,@146:Right,@148:Right,@156:Return";
    return runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --frames 400 --KeyScript=" + keys +
                         " --RootPath=" + std::string(KY_BINARY_DIR) + "/content",
                     "KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home + "'");
}
}  // namespace

TEST(SettingsScreenRun, TheMusicVolumeSetByKeysIsSavedAndComesBackAfterARestart) {
    char pattern[] = "/tmp/ky_settings_screen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const fs::path blob = fs::path(home) / "Tallowin/Ostrel/Steam/42/UserData/settings.dat";

    const RunResult first = walkSettings(home, 3);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    const size_t shown = first.output.find("frontend: screen Screens/Settings\n");
    ASSERT_NE(shown, std::string::npos) << first.output;
    EXPECT_NE(first.output.find("frontend: screen Screens/MainMenu\n", shown), std::string::npos)
        << "Escape went back\n" << first.output;
    EXPECT_NE(first.output.find("KyGameUtil: music volume 0.50"), std::string::npos)
        << "the music follows each step at once\n" << first.output;
    KyJsonContainer doc;
    ASSERT_TRUE(readSettingsScreenBlob(blob, doc)) << first.output;
    const KyJsonContainer& settings = doc["Settings"];
    ASSERT_TRUE(settings.hasMember("Settings/MusicVolume")) << first.output;
    EXPECT_NEAR(settings["Settings/MusicVolume"].asFloat(), 0.5f, 1e-4f) << "0.8 less three steps of 0.1";
    for (const char* atDefault : {"Settings/EffectVolume", "Composer/DisplayScale", "Gfx/FlipInterval",
                                  "Settings/SteeringSensitivity", "Settings/CameraTilt", "Gfx/SafeZone"})
        EXPECT_FALSE(settings.hasMember(atDefault)) << atDefault;

    const RunResult second = walkSettings(home, 1);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    KyJsonContainer again;
    ASSERT_TRUE(readSettingsScreenBlob(blob, again));
    EXPECT_NEAR(again["Settings"]["Settings/MusicVolume"].asFloat(), 0.4f, 1e-4f)
        << "the slider came back at 0.5 and stepped once";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}
