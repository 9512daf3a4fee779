// The player's options across real runs of the program on one save folder:
// a settings blob with a saved graphics level 0 and a custom keyboard map
// loads the sample track without its level-of-detail scenery, and a
// virtual pad's button switches the control method once; the blob that run
// writes keeps the map, and with its level set to 3 the next run has all of
// the scenery and the remapped throttle key drives the player's boat. Both
// runs draw under Xvfb and a screenshot shows the jetty only at level 3.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const std::string kSettingsRunArgs =
    "--fixed-step=0.0666667 --draw-every=15 --WindowSize=640x360 --Laps=1 --trace-state --RootPath=" +
    std::string(KY_SOURCE_DIR) + "/data ";

// A run under Xvfb as user 42 saving under `home`, with a key script.
RunResult runSettings(const std::string& home, const std::string& script, const std::string& args) {
    return runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy KY_STEAM_USER_ID=42 XDG_DATA_HOME='" + home +
                    "' xvfb-run -a -s '-screen 0 1280x720x24' '" + std::string(KY_OSTREL_PATH) + "' " +
                    kSettingsRunArgs + "--KeyScript=" + script + " " + args);
}

// Wood-brown pixels where the jetty stands in the shot of the race's tenth
// pass, seen
// from the player's boat on the grid; the shot is removed.
int jettyPixels(const std::string& home) {
    const std::vector<fs::path> shots = findShots(home);
    ProgramShot shot;
    if (shots.size() != 1 || !shot.read(shots[0])) return -1;
    int n = 0;
    for (int y = int(0.38 * shot.height); y < int(0.45 * shot.height); ++y)
        for (int x = int(0.70 * shot.width); x < int(0.88 * shot.width); ++x) {
            const uint8_t* p = &shot.bgr[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            const int r = p[2], g = p[1], b = p[0];
            n += r > g + 10 && g > b + 5 && r > 60 && b < 110;
        }
    fs::remove(shots[0]);
    return n;
}

bool readSettingsBlob(const fs::path& path, KyJsonContainer& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes = kyReadRestBytes(in);
    return KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), out);
}

bool writeSettingsBlob(const fs::path& path, const KyJsonContainer& doc) {
    KyArray<uint8_t> blob;
    if (!KyStorageManager::writeBlob(doc, blob)) return false;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(blob.data()), std::streamsize(blob.size()));
    return bool(out);
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The player's speed over the ground in the traced state lines, one per frame.
std::vector<double> playerSpeeds(const std::string& output) {
    std::vector<double> speeds;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        double x, y, z, vx, vy, vz;
        if (std::sscanf(line.c_str(), "state:  PlacedBoat01 %lf %lf %lf %lf %lf %lf", &x, &y, &z, &vx, &vy, &vz) == 6)
            speeds.push_back(std::sqrt(vx * vx + vy * vy));
    }
    return speeds;
}
}  // namespace

TEST(SettingsRun, TheSavedLevelPicksTheSceneryAndTheSavedKeyMapSteers) {
    char pattern[] = "/tmp/ky_settings_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const fs::path settings = fs::path(home) / "Tallowin/Ostrel/Steam/42/UserData/settings.dat";
    KyJsonContainer doc;
    doc["Settings"]["GraphicsLevel"].putValue(0);
    doc["Settings"]["Settings/KeyboardCustomMap"].putValue(true);
    doc["Settings"]["KeyboardMap_v2"]["+Throttle"].putValue("Key/I");
    ASSERT_TRUE(writeSettingsBlob(settings, doc));

    // Level 0: neither container keeps its models. The pad is plugged in at
    // the race's fifth pass and its stick clicked a second later.
    const RunResult low = runSettings(home, "5:Pad:rightstick,10:Shot,25:Pad:rightstick", "--frames 330");
    ASSERT_EQ(low.exitCode, 0) << low.output;
    EXPECT_NE(low.output.find("KyLodContainerEntity Rocks: 0 of 2 children at scene complexity 0"),
              std::string::npos) << low.output;
    EXPECT_NE(low.output.find("KyLodContainerEntity Jetty: 0 of 1 children at scene complexity 0"),
              std::string::npos);
    EXPECT_NE(low.output.find("race run: virtual pad attached"), std::string::npos);
    EXPECT_EQ(occurrences(low.output, "OnControlMethodChanged"), 1u) << low.output;
    EXPECT_NE(low.output.find("OnControlMethodChanged to 0"), std::string::npos);
    EXPECT_EQ(jettyPixels(home), 0) << "no jetty at level 0";

    // The blob the run wrote: the player's binding and the defaults merged in.
    KyJsonContainer saved;
    ASSERT_TRUE(readSettingsBlob(settings, saved));
    EXPECT_EQ(saved["Settings"]["KeyboardMap_v2"]["+Throttle"].asString(), "Key/I");
    EXPECT_EQ(saved["Settings"]["KeyboardMap_v2"]["-Steering"].asString(), "Key/LEFT");
    EXPECT_EQ(saved["Settings"]["GraphicsLevel"].asInt(), 0);
    EXPECT_TRUE(saved["Settings"]["Settings/KeyboardCustomMap"].asBool());
    EXPECT_FALSE(saved["Settings"].hasMember("Settings/MusicVolume")) << "defaults are not saved";

    saved["Settings"]["GraphicsLevel"].putValue(3);
    ASSERT_TRUE(writeSettingsBlob(settings, saved));
    // Level 3: all the scenery. "I" (the saved throttle) is held from the
    // race's 20th pass on; before it the boat waits on the grid.
    std::string keys = "10:Shot";
    for (int pass = 20; pass <= 70; ++pass) keys += "," + std::to_string(pass) + ":I";
    const RunResult high = runSettings(home, keys, "--frames 330");
    ASSERT_EQ(high.exitCode, 0) << high.output;
    EXPECT_NE(high.output.find("KyLodContainerEntity Rocks: 2 of 2 children at scene complexity 2"),
              std::string::npos) << high.output;
    EXPECT_NE(high.output.find("KyLodContainerEntity Jetty: 1 of 1 children at scene complexity 2"),
              std::string::npos);
    EXPECT_GT(jettyPixels(home), 100) << "the jetty's deck at level 3";
    const std::vector<double> speeds = playerSpeeds(high.output);
    ASSERT_GT(speeds.size(), 100u) << high.output;
    const double top = *std::max_element(speeds.begin(), speeds.end());
    EXPECT_GT(top, 5.0) << "the remapped key drives the boat";
    fs::remove_all(home);
}
