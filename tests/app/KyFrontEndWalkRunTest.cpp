// The whole front end of the real program walked headless by injected input
// on one save folder, against the loopback web service. The first run: the
// logo, the title, the main menu; a quick race on "Sample" in the second
// boat, one lap steered through the input channels, its results left by
// Continue; the career's first series and its first event, raced, its
// results' Continue back on the event list, which shows the race's best
// time, and Back twice to the main menu; the challenge's track, boat and
// board (no times yet), raced to its results, Continue back on the board
// with the new time, and Back three times to the main menu; the settings with
// the music volume stepped down and saved by Back; Quit, exit code 0. The
// results wait for Continue (AutoContinue=Off). The second run finds the
// career's stars and best time, the challenge time on the board (the
// player's own line, 1 of 1) and its ghost in the race, and the volume.
// The same walks run on the keys and on a virtual game controller. The
// mouse reaches and leaves the screens by their buttons, and races from the
// boat screen's Race to the results' Continue.
#include "KyReadRest.h"
#include "KyProgramRun.h"
#include "KyStorageManager.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct WalkStep {
    int pass;         // counted from the program's first pass
    const char* key;  // SDL key name
};

// The first run. A step comes well after the screen it works on has come
// in (the race ends near pass 890, the career's near 1740, the
// challenge's near 2640); the results wait for Continue, so late is safe.
const WalkStep kFirstRoads[] = {
    {12, "Return"}, {50, "Return"},                                        // logo, title
    {75, "Right"}, {85, "Return"}, {105, "Return"}, {115, "Right"}, {125, "Return"},  // Quick Race, Sample, boat 2
    {950, "Return"},                                                       // the results' Continue
    {980, "Left"}, {990, "Return"}, {1010, "Return"}, {1030, "Return"}, {1050, "Return"},  // Career, S1, race 1, boat
    {1800, "Return"},                                                      // Continue: the event list
    {1850, "Left"}, {1860, "Escape"}, {1880, "Escape"},                    // the race raced, series, main menu
    {1900, "Right"}, {1905, "Right"}, {1915, "Return"}, {1935, "Return"}, {1955, "Return"},  // Challenge, track, boat
    {2000, "Return"}, {2700, "Return"},                                    // the board's Race; Continue: the board
    {2730, "Escape"}, {2750, "Escape"}, {2770, "Escape"},                  // boat, track, main menu
    {2800, "Right"}, {2805, "Right"}, {2810, "Right"}, {2815, "Return"},  // Settings (past Online)
    {2840, "Left"}, {2860, "Escape"},                                      // music down, Back
    {2880, "Right"}, {2890, "Return"},                                     // Quit
};
const int kFirstFrames = 3000;

// The second run: the main menu opens on Career at every start.
const WalkStep kSecondRoads[] = {
    {12, "Return"}, {50, "Return"},
    {60, "Left"}, {85, "Return"},                                          // Left stays on Career
    {105, "Return"},                                                       // events
    {125, "Left"}, {140, "Escape"}, {160, "Escape"},
    {180, "Right"}, {185, "Right"}, {195, "Return"}, {215, "Return"}, {235, "Return"}, {280, "Return"},  // challenge
    {1000, "Return"},                                                      // Continue: the board
    {1030, "Escape"}, {1045, "Escape"}, {1060, "Escape"},                  // boat, track, main menu
    {1080, "Right"}, {1085, "Right"}, {1090, "Right"}, {1095, "Return"}, {1120, "Escape"},  // Settings and Back
    {1140, "Right"}, {1150, "Return"},                                     // Quit
};
const int kSecondFrames = 1300;

enum class Device { Keys, Pad };

// The pad presses its left stick twice first: the game finds a new pad
// within a second, and a player's first press on it only switches the
// game to the pad's controls. The walk then runs 20 passes later, A for
// Return, B for Escape, the D-pad for the arrows. Every step is a tap let go
// within its pass, as a quick finger's 10 ms.
std::string walkScript(const WalkStep* steps, size_t count, Device device) {
    std::string script = device == Device::Pad ? "@3:Pad:leftstick,@20:Pad:leftstick" : "";
    const int shift = device == Device::Pad ? 20 : 0;
    for (size_t i = 0; i < count; ++i) {
        std::string what = steps[i].key;
        if (device == Device::Pad)
            what = what == "Return" ? "Pad:a" : what == "Escape" ? "Pad:b" : what == "Left" ? "Pad:dpleft" : "Pad:dpright";
        script += (script.empty() ? "@" : ",@") + std::to_string(steps[i].pass + shift) + ":Tap:" + what;
    }
    return script;
}

float savedMusicVolume(const fs::path& blob) {
    std::ifstream in(blob, std::ios::binary);
    const std::vector<uint8_t> bytes = kyReadRestBytes(in);
    KyJsonContainer doc;
    if (bytes.empty() || !KyStorageManager::readBlob(bytes.data(), uint32_t(bytes.size()), doc)) return -1.0f;
    const KyJsonContainer& settings = doc["Settings"];
    return settings.hasMember("Settings/MusicVolume") ? settings["Settings/MusicVolume"].asFloat() : -1.0f;
}

void walkTheFrontEndTwice(Device device) {
    char pattern[] = "/tmp/ky_front_end_walk_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    fs::create_directories(home + "/config/ostrel");
    PhotonLoopbackProcess web;
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--memory"}));
    std::ofstream(home + "/config/ostrel/WebService.json")
        << "{\"Address\": \"http://" << web.address << "\", \"Key\": \"000102030405060708090a0b0c0d0e0f\", "
        << "\"IV\": \"101112131415161718191a1b1c1d1e1f\"}";
    const int shift = device == Device::Pad ? 20 : 0;
    auto run = [&](const WalkStep* steps, size_t count, int frames) {
        return runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --GraphicsLevel=Low --WindowSize=320x180 "
                         "--Laps=1 --Autopilot=Input --AutoContinue=Off --frames " + std::to_string(frames + shift) +
                             " --KeyScript=" + walkScript(steps, count, device) + " --RootPath=" +
                             std::string(KY_BINARY_DIR) + "/content",
                         "XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                             "/data' KY_STEAM_USER_ID=1001 KY_STEAM_USER_NAME=Alice");
    };

    const RunResult first = run(kFirstRoads, std::size(kFirstRoads), kFirstFrames);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(linesInOrder(first.output, {
        "frontend: screen Screens/Title\n", "frontend: screen Screens/MainMenu\n",
        "frontend: screen Screens/QuickRace\n", "frontend: screen Screens/QuickRaceBoat\n",
        "quick race: the player races Police with Default\n", "game mode: Action\n",
        "race run: PlacedBoat01 checkpoint 4, finished\n", "race run: the race is over, 8 racers\n",
        "ui: the game ends, on to the screen stack MainMenu\n", "frontend: screen Screens/MainMenu\n",
        "series: S1 (tier 0), stars 0 of 12\n", "frontend: screen Screens/SeriesOverview\n",
        "events: S1_Race1 (Race, 2 laps, open), best -, stars 0 of 12\n", "events: S1_Race1 chosen\n",
        "frontend: screen Screens/CareerBoat\n", "career: the player races Sample with Default", "game mode: Action\n",
        "race run: the race is over, 4 racers\n", "results: 1. PlacedBoat01 ",
        "ui: the game ends, on to the screen stack Career\n", "frontend: screen Screens/EventOverview\n",
        "events: S1_Race1 (Race, 2 laps, open), best 0:", "stars 3 of 12\n",
        "frontend: screen Screens/SeriesOverview\n", "frontend: screen Screens/MainMenu\n",
        "frontend: screen Screens/Challenge\n", "frontend: screen Screens/ChallengeBoat\n",
        "frontend: screen Screens/ChallengeInfo\n", "KyChallengeLeaderboardEntity: VR_Sample: Leaderboard_NoScores\n",
        "game mode: Action\n", "action: Sample_Race SaveGhost\n", "race run: the race is over, 1 racers\n",
        "ui: the game ends, on to the screen stack Challenge\n", "frontend: screen Screens/ChallengeInfo\n",
        "frontend: screen Screens/ChallengeBoat\n",
        "frontend: screen Screens/Challenge\n", "frontend: screen Screens/MainMenu\n",
        "frontend: screen Screens/Settings\n", "KyGameUtil: music volume 0.70", "frontend: screen Screens/MainMenu\n",
        "game mode: Shutdown (none: the run ends)\n"}))
        << first.output;
    EXPECT_EQ(first.output.find("racing the ghost of"), std::string::npos) << "no ghost before the first time";
    EXPECT_EQ(first.output.find("race run: the next quick race"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("screen watch:"), std::string::npos) << first.output;
    const fs::path blob = fs::path(home) / "data/Tallowin/Ostrel/Steam/1001/UserData/settings.dat";
    EXPECT_NEAR(savedMusicVolume(blob), 0.7f, 1e-4f) << "0.8 less one step";

    const RunResult second = run(kSecondRoads, std::size(kSecondRoads), kSecondFrames);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("KyGameUtil: music volume 0.70"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("screen watch:"), std::string::npos) << second.output;
    EXPECT_TRUE(linesInOrder(second.output, {
        "series: S1 (tier 0), stars 3 of 12\n", "frontend: screen Screens/EventOverview\n",
        "events: S1_Race1 (Race, 2 laps, open), best 0:", "frontend: screen Screens/MainMenu\n",
        "frontend: screen Screens/ChallengeInfo\n", "KyChallengeLeaderboardEntity: VR_Sample: 1 rows, the player's 1 ",
        " highlighted\n", "KyChallengeRankTextEntity: \"Your place: 1 of 1\"\n", "game mode: Action\n",
        "KyChallengeGame: racing the ghost of Alice", "ui: the game ends, on to the screen stack Challenge\n",
        "frontend: screen Screens/ChallengeInfo\n", "frontend: screen Screens/MainMenu\n",
        "frontend: screen Screens/Settings\n", "frontend: screen Screens/MainMenu\n",
        "game mode: Shutdown (none: the run ends)\n"}))
        << second.output;
    EXPECT_NEAR(savedMusicVolume(blob), 0.7f, 1e-4f);
    std::error_code ignored;
    fs::remove_all(home, ignored);
}
}  // namespace

// The mouse on a 640x360 window: the screens' 1620x1080 layout drawn at a
// third of its size, 50 pixels in from the left. A click is the left
// button pressed and released at one pixel within one pass. On the main
// menu a click on the entry right (or left) of the centre centres it and a
// click on the centred entry picks it; every screen is left by its Back
// button (the difficulty by its choice).
struct Click {
    int pass, x, y;
    const char* what;
};

template <size_t N>
std::string clickScript(const Click (&clicks)[N]) {
    std::string script;
    for (const Click& c : clicks) {
        const std::string at = std::to_string(c.x) + "/" + std::to_string(c.y);
        script += (script.empty() ? "@" : ",@") + std::to_string(c.pass) + ":Click:" + at;
    }
    return script;
}

TEST(FrontEndWalkRun, TheMouseReachesAndLeavesTheScreens) {
    const Click clicks[] = {
        {14, 320, 180, "the logo"}, {60, 320, 180, "the title"},
        {90, 500, 170, "Quick Race centred"}, {110, 320, 170, "picked"}, {140, 107, 20, "Back"},
        {170, 320, 170, "Quick Race"}, {200, 320, 170, "Sample"}, {230, 120, 313, "the boat screen's Back"},
        {260, 107, 20, "the tracks' Back"},
        {290, 500, 170, "Challenge centred"}, {310, 320, 170, "picked"}, {340, 320, 170, "Sample"},
        {370, 120, 333, "the boat screen's Back"}, {400, 107, 20, "the tracks' Back"},
        {430, 140, 170, "Quick Race centred"}, {450, 140, 170, "Career centred"}, {470, 320, 170, "picked"},
        {500, 320, 170, "the first series"}, {530, 107, 20, "the events' Back"},
        {560, 113, 20, "Skills"}, {600, 487, 307, "its Back"}, {630, 527, 20, "Statistics"}, {670, 120, 333, "its Back"},
        {700, 320, 20, "Difficulty"}, {730, 320, 190, "Normal"}, {760, 107, 343, "the series' Back"},
        {790, 500, 170, ""}, {810, 500, 170, ""}, {830, 500, 170, ""}, {850, 500, 170, ""},
        {870, 500, 170, "Settings centred"}, {900, 320, 170, "picked"}, {930, 443, 251, "Graphics"},
        {960, 320, 314, "its Back"}, {990, 443, 277, "Controls"}, {1020, 320, 336, "its Back"},
        {1050, 320, 327, "the settings' Back"}, {1080, 140, 170, ""}, {1100, 140, 170, "Split Screen centred"},
        {1120, 320, 170, "picked"}, {1150, 320, 170, "the championship"}, {1180, 107, 20, "the assignment's Back"},
        {1210, 107, 20, "the championships' Back"}, {1240, 500, 170, ""}, {1260, 500, 170, ""},
        {1280, 500, 170, "Quit centred"}, {1300, 320, 170, "picked"},
    };
    const std::string script = clickScript(clicks);
    const RunResult r = runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --GraphicsLevel=Low "
                                  "--WindowSize=640x360 --frames 1380 --KeyScript=" + script + " --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> screens = {
        "Title", "MainMenu", "QuickRace", "MainMenu", "QuickRace", "QuickRaceBoat", "QuickRace", "MainMenu",
        "Challenge", "ChallengeBoat", "Challenge", "MainMenu", "SeriesOverview", "EventOverview", "SeriesOverview",
        "Skills", "SeriesOverview", "Statistics", "SeriesOverview", "Difficulty", "SeriesOverview", "MainMenu",
        "Settings", "Graphics", "Settings", "Controls", "Settings", "MainMenu", "Championship", "SplitScreenSelect",
        "Championship", "MainMenu"};
    std::vector<std::string> lines = {"title: on to the next screen\n"};
    for (const std::string& screen : screens) lines.push_back("frontend: screen Screens/" + screen + "\n");
    lines.push_back("game mode: Shutdown (none: the run ends)\n");
    EXPECT_TRUE(linesInOrder(r.output, lines)) << r.output;
    EXPECT_EQ(r.output.find("screen watch:"), std::string::npos) << r.output;
}

// The boat screen's Race starts the quick race (one lap through the input
// channels) and the results' Continue, clicked, leads back to the main menu.
TEST(FrontEndWalkRun, TheMouseRacesAndContinuesFromTheResults) {
    const Click clicks[] = {
        {14, 320, 180, "the logo"}, {60, 320, 180, "the title"}, {90, 500, 170, "Quick Race centred"},
        {110, 320, 170, "picked"}, {140, 320, 170, "Sample"}, {170, 520, 313, "Race"},
        {1010, 320, 243, "the results' Continue"},  // the race ends near pass 950
        {1060, 500, 170, ""}, {1080, 500, 170, ""}, {1100, 500, 170, ""}, {1120, 500, 170, ""},
        {1140, 500, 170, "Quit centred"}, {1170, 320, 170, "picked"},
    };
    const RunResult r = runOstrel("--Menus=On --fixed-step=0.0666667 --draw-every=15 --GraphicsLevel=Low "
                                  "--WindowSize=640x360 --Laps=1 --Autopilot=Input --AutoContinue=Off --frames 1270 "
                                  "--KeyScript=" + clickScript(clicks) + " --RootPath=" + std::string(KY_BINARY_DIR) +
                                  "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(linesInOrder(r.output, {"frontend: screen Screens/QuickRaceBoat\n", "game mode: Action\n",
                                       "race run: the race is over, 8 racers\n",
                                       "ui: the game ends, on to the screen stack MainMenu\n",
                                       "frontend: screen Screens/MainMenu\n",
                                       "game mode: Shutdown (none: the run ends)\n"}))
        << r.output;
    EXPECT_EQ(r.output.find("screen watch:"), std::string::npos) << r.output;
}

TEST(FrontEndWalkRun, TheKeysWalkEveryRoadAndTheSecondRunFindsWhatWasKept) { walkTheFrontEndTwice(Device::Keys); }

TEST(FrontEndWalkRun, AGameControllerWalksTheSameRoads) { walkTheFrontEndTwice(Device::Pad); }
