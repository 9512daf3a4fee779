// The race run around the action mode: the options that shape the quick
// race, the results lines, and the real program racing one lap of the
// sample track, its player's boat steered by arrow-key events in the
// window's queue, past every checkpoint in order to the results, whose
// Continue Return presses, and back to the front end, which starts the
// next race. The whole-program run steps the game by a fixed 1/15 s a
// frame and draws one frame in fifteen, so the lap takes seconds.
#include "KyAppRaceRun.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyProgramRun.h"
#include "KyStartupParams.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

namespace {
KyJsonContainer json(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << text;
    return doc;
}

size_t at(const std::string& text, const std::string& what, size_t from = 0) {
    return from == std::string::npos ? std::string::npos : text.find(what, from);
}
}  // namespace

TEST(RaceRunOptions, LaunchOptionsAreReadOrRefusedWithTheirName) {
    struct Case {
        const char* name;
        const char* value;
        bool ok;
        int laps, races;
        KyAppRaceRun::Autopilot autopilot;
    };
    using A = KyAppRaceRun::Autopilot;
    const Case cases[] = {
        {"Laps", "1", true, 1, 0, A::None},        {"Laps", "99", true, 99, 0, A::None},
        {"Laps", "0", false, 0, 0, A::None},       {"Laps", "100", false, 0, 0, A::None},
        {"Laps", "2x", false, 0, 0, A::None},      {"Laps", "", false, 0, 0, A::None},
        {"Races", "3", true, 0, 3, A::None},       {"Races", "-1", false, 0, 0, A::None},
        {"Autopilot", "AI", true, 0, 0, A::Ai},    {"Autopilot", "Input", true, 0, 0, A::Input},
        {"Autopilot", "Keys", true, 0, 0, A::Keys},
        {"Autopilot", "None", true, 0, 0, A::None}, {"Autopilot", "ai", false, 0, 0, A::None},
    };
    for (const Case& c : cases) {
        KyLaunchOptions launch;
        launch.set(c.name, c.value);
        KyAppRaceRun::Options options;
        std::string error;
        EXPECT_EQ(KyAppRaceRun::parseOptions(launch, options, error), c.ok) << c.name << "=" << c.value;
        EXPECT_EQ(options.laps, c.laps) << c.name << "=" << c.value << ": nothing set on an error";
        EXPECT_EQ(options.races, c.races) << c.name << "=" << c.value;
        EXPECT_EQ(options.autopilot, c.autopilot) << c.name << "=" << c.value;
        if (!c.ok) {
            EXPECT_EQ(error.rfind(std::string(c.name) + "=", 0), 0u) << error;
        }
    }
}

TEST(RaceRunOptions, KeyScriptsAreReadInPassOrderOrRefused) {
    using In = KyAppRaceRun::ScriptedInput;
    std::vector<In> script;
    ASSERT_TRUE(KyAppRaceRun::parseKeyScript("30:Escape,30:Alt+Return,41:FocusLost,42:FocusGained,50:Shot,60:Keypad Enter",
                                             script));
    ASSERT_EQ(script.size(), 6u);
    EXPECT_EQ(script[0].pass, 30);
    EXPECT_EQ(script[0].kind, In::Key);
    EXPECT_EQ(script[0].scancode, int(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(script[0].alt);
    EXPECT_EQ(script[1].scancode, int(SDL_SCANCODE_RETURN));
    EXPECT_TRUE(script[1].alt);
    EXPECT_EQ(script[2].kind, In::FocusLost);
    EXPECT_EQ(script[3].kind, In::FocusGained);
    EXPECT_EQ(script[4].kind, In::Shot);
    EXPECT_EQ(script[5].scancode, int(SDL_SCANCODE_KP_ENTER));
    // Pad buttons of the first and the second virtual pad.
    std::vector<In> pads;
    ASSERT_TRUE(KyAppRaceRun::parseKeyScript("@5:Pad:a,@5:Pad2:dpdown", pads));
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0].kind, In::PadButton);
    EXPECT_EQ(pads[0].pad, 0);
    EXPECT_EQ(pads[0].scancode, int(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(pads[1].pad, 1);
    EXPECT_EQ(pads[1].scancode, int(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    // Taps: a key, a pad button and a click, each let go within its pass.
    std::vector<In> taps;
    ASSERT_TRUE(KyAppRaceRun::parseKeyScript("@5:Tap:Left,@6:Tap:Pad:a,@7:Tap:Pad2:b,@8:Click:12/34,@9:Left", taps));
    ASSERT_EQ(taps.size(), 5u);
    EXPECT_EQ(taps[0].kind, In::Key);
    EXPECT_EQ(taps[0].scancode, int(SDL_SCANCODE_LEFT));
    EXPECT_EQ(taps[1].kind, In::PadButton);
    EXPECT_EQ(taps[1].scancode, int(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(taps[2].pad, 1);
    EXPECT_EQ(taps[3].kind, In::MousePress);
    EXPECT_EQ(taps[3].x, 12);
    EXPECT_EQ(taps[3].y, 34);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(taps[i].tap) << i;
    EXPECT_FALSE(taps[4].tap);
    for (const char* bad : {"5:Tap:", "5:Tap:Shot", "5:Tap:FocusLost", "5:Tap:Alt+Return", "5:Tap:Press:1/2",
                            "5:Tap:Pad:", "5:Tap:Tap:Left", "5:Click:", "5:Click:1", "5:Tap:Set:A=On"})
        EXPECT_FALSE(KyAppRaceRun::parseKeyScript(bad, taps)) << bad;
    // Switches of the configuration, off and on again.
    std::vector<In> switches;
    ASSERT_TRUE(KyAppRaceRun::parseKeyScript("@1:Set:Water/Reflection=Off,7:Set:Effects/HeatHaze=On", switches));
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].kind, In::Setting);
    EXPECT_EQ(switches[0].setting, "Water/Reflection");
    EXPECT_FALSE(switches[0].on);
    EXPECT_EQ(switches[1].setting, "Effects/HeatHaze");
    EXPECT_TRUE(switches[1].on);
    // Entries counted from a log line: each text its own sequence, beside
    // the race's and the "@" entries.
    std::vector<In> anchored;
    ASSERT_TRUE(KyAppRaceRun::parseKeyScript(
        "@3:Return,match list shows 1 matches+4:Shot,mode state WaitingRoom+2:Up,match list shows 1 matches+9:Return,"
        "1:Escape,mode state WaitingRoom+3:Alt+Return",
        anchored));
    ASSERT_EQ(anchored.size(), 6u);
    EXPECT_TRUE(anchored[0].after.empty());
    EXPECT_EQ(anchored[1].after, "match list shows 1 matches");
    EXPECT_EQ(anchored[1].pass, 4);
    EXPECT_FALSE(anchored[1].fromStart);
    EXPECT_EQ(anchored[1].kind, In::Shot);
    EXPECT_EQ(anchored[2].after, "mode state WaitingRoom");
    EXPECT_EQ(anchored[2].scancode, int(SDL_SCANCODE_UP));
    EXPECT_EQ(anchored[3].pass, 9);
    EXPECT_TRUE(anchored[4].after.empty());
    EXPECT_EQ(anchored[5].pass, 3);
    EXPECT_TRUE(anchored[5].alt);
    for (const char* bad : {"+5:Return", "a+b+5:Return", "lobby+:Return", "lobby+x:Return", "lobby+-1:Return",
                            "lobby+5:Return,lobby+4:Return", "@lobby+5:Return"})
        EXPECT_FALSE(KyAppRaceRun::parseKeyScript(bad, anchored)) << bad;
    // A refused script leaves the one read before untouched.
    for (const char* bad : {"", "Escape", ":Escape", "x:Escape", "-1:Escape", "5:", "5:Alt+", "5:NoSuchKey",
                            "5:Escape,", "9:Escape,5:Escape", "5:Escape;6:Escape", "99999999999:Escape", "5:Pad2:",
                            "5:Pad3:a", "5:Pad2:nothing", "5:Set:", "5:Set:=On", "5:Set:Water/Wakes",
                            "5:Set:Water/Wakes=1", "5:Set:Water/Wakes=on"}) {
        EXPECT_FALSE(KyAppRaceRun::parseKeyScript(bad, script)) << bad;
        EXPECT_EQ(script.size(), 6u) << bad;
    }
    KyLaunchOptions launch;
    launch.set("KeyScript", "1:Nope");
    KyAppRaceRun::Options options;
    std::string error;
    EXPECT_FALSE(KyAppRaceRun::parseOptions(launch, options, error));
    EXPECT_EQ(error.rfind("KeyScript=1:Nope", 0), 0u) << error;
    EXPECT_TRUE(options.keyScript.empty());
}

TEST(RaceRunOptions, MouseEntriesNameAWindowPixel) {
    using In = KyAppRaceRun::ScriptedInput;
    std::vector<In> script;
    ASSERT_TRUE(KyAppRaceRun::parseKeyScript("@5:Press:130/287,@6:Move:0/32767,@7:Release:130/354", script));
    ASSERT_EQ(script.size(), 3u);
    const In::Kind kinds[] = {In::MousePress, In::MouseMove, In::MouseRelease};
    const int xs[] = {130, 0, 130}, ys[] = {287, 32767, 354};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(script[i].kind, kinds[i]);
        EXPECT_EQ(script[i].x, xs[i]);
        EXPECT_EQ(script[i].y, ys[i]);
        EXPECT_TRUE(script[i].fromStart);
    }
    for (const char* bad : {"5:Press:", "5:Press:1", "5:Press:1/", "5:Move:/2", "5:Release:-1/2", "5:Press:1/32768",
                            "5:Press:1/2/3", "5:Press:a/b", "5:Drag:1/2"}) {
        EXPECT_FALSE(KyAppRaceRun::parseKeyScript(bad, script)) << bad;
        EXPECT_EQ(script.size(), 3u) << bad;
    }
}

TEST(RaceRunOptions, OnlyARaceTestsOptionEndsTheResultsWithoutContinue) {
    const struct {
        const char* name;
        const char* value;
        bool timed;
    } cases[] = {{"Menus", "On", false}, {"Races", "2", true}, {"Laps", "1", true},
                 {"Autopilot", "None", true}, {"KeyScript", "5:Shot", true}};
    for (const auto& c : cases) {
        KyLaunchOptions launch;
        launch.set(c.name, c.value);
        KyAppRaceRun::Options options;
        std::string error;
        ASSERT_TRUE(KyAppRaceRun::parseOptions(launch, options, error)) << c.name << " " << error;
        EXPECT_EQ(options.timedEnd, c.timed) << c.name;
    }
    // AutoContinue says so outright: Off waits for Continue even in a race
    // test's run, a number of seconds ends the results after that long.
    const struct {
        const char* value;
        bool ok, timed;
        float seconds;
    } waits[] = {{"Off", true, false, 3.0f}, {"10", true, true, 10.0f}, {"0", true, true, 0.0f},
                 {"-1", false, false, 0.0f}, {"601", false, false, 0.0f}, {"soon", false, false, 0.0f},
                 {"", false, false, 0.0f}};
    for (const auto& w : waits) {
        KyLaunchOptions launch;
        launch.set("Laps", "1");
        launch.set("AutoContinue", w.value);
        KyAppRaceRun::Options options;
        std::string error;
        EXPECT_EQ(KyAppRaceRun::parseOptions(launch, options, error), w.ok) << w.value;
        if (!w.ok) {
            EXPECT_EQ(error.rfind("AutoContinue=", 0), 0u) << error;
            continue;
        }
        EXPECT_EQ(options.timedEnd, w.timed) << w.value;
        EXPECT_FLOAT_EQ(options.resultsSeconds, w.seconds) << w.value;
    }
}

TEST(RaceRunOptions, TheAiAutopilotTakesOnlyTheHumanSeatsAndLapsReplaceTheEvents) {
    KyJsonContainer gameData = json(R"({"Boats": [{"Properties": {"DriverType": "Human", "Boat": "Sample"}},
                                                  {"Properties": {"DriverType": "Remote"}}, {}]})");
    int laps = 3;
    KyAppRaceRun::Options options;
    KyAppRaceRun::applyToRace(options, laps, gameData);
    EXPECT_EQ(laps, 3);
    EXPECT_EQ(gameData["Boats"][0]["Properties"]["DriverType"].asString(), "Human");

    options.laps = 1;
    options.autopilot = KyAppRaceRun::Autopilot::Ai;
    KyAppRaceRun::applyToRace(options, laps, gameData);
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(gameData["Boats"][0]["Properties"]["DriverType"].asString(), "AI");
    EXPECT_EQ(gameData["Boats"][0]["Properties"]["Boat"].asString(), "Sample");
    EXPECT_EQ(gameData["Boats"][1]["Properties"]["DriverType"].asString(), "Remote");

    KyJsonContainer noBoats = json(R"({"Boats": 5})");
    KyAppRaceRun::applyToRace(options, laps, noBoats);
    EXPECT_EQ(noBoats["Boats"].asInt(), 5);
}

TEST(RaceRun, KeyEventsDriveThePlayerPastEveryCheckpointToTheResultsWhoseContinueOpensTheMainMenu) {
    // Return every fifth pass of the race: nothing in the race takes it, and
    // on the results it presses Continue, before the run's timed end would
    // start the next race: the player's Continue leads where the results
    // say, to the main menu.
    std::string returns;
    for (int pass = 100; pass < 800; pass += 5) returns += (returns.empty() ? "" : ",") + std::to_string(pass) + ":Return";
    const RunResult r = runOstrel("--frames 800 --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 "
                                  "--Laps=1 --Autopilot=Keys --KeyScript=" + returns + " --RootPath=" +
                                  std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const size_t start = at(o, "action: Sample_Race Game\n");
    size_t game = start;
    // The sample track's gates: the start line opens lap 1, the three
    // checkpoints follow in order and the finish line closes the lap: the
    // race is over for the player, no second lap opens.
    for (const char* gate : {"checkpoint 1, lap 1", "checkpoint 2, lap 1", "checkpoint 3, lap 1", "checkpoint 4, finished"}) {
        game = at(o, std::string("race run: PlacedBoat01 ") + gate + "\n", game);
        ASSERT_NE(game, std::string::npos) << gate << "\n" << o;
    }
    EXPECT_EQ(at(o, "race run: PlacedBoat01 checkpoint 4, lap 2", start), std::string::npos) << o;
    // The race's script: the bell as the player starts the last (here the
    // only) lap, the fanfare for the winner, each once.
    const size_t bell = at(o, "audio: Bell plays Game/LastLap\n", start);
    EXPECT_NE(bell, std::string::npos) << o;
    const size_t fanfare = at(o, "audio: Fanfare plays Game/Podium\n", bell);
    EXPECT_NE(fanfare, std::string::npos) << o;
    const size_t nextRace = at(o, "game mode: FrontEnd\n", bell);
    for (const size_t again : {at(o, "audio: Bell plays Game/LastLap\n", bell + 1),
                               at(o, "audio: Fanfare plays Game/Podium\n", fanfare + 1)})
        EXPECT_TRUE(again == std::string::npos || again > nextRace) << o;
    EXPECT_NE(at(o, "action: Sample_Race PostGame\n", start), std::string::npos) << o;
    const size_t over = at(o, "race run: the race is over, 8 racers\n", game);
    ASSERT_NE(over, std::string::npos) << o;
    // Eight lines in place order; the player has a time (the race ends when
    // the only racer finishes: the opponents still on the course have none).
    size_t line = over;
    bool playerTimed = false;
    for (int place = 1; place <= 8; ++place) {
        line = at(o, "results: " + std::to_string(place) + ". ", line);
        ASSERT_NE(line, std::string::npos) << "place " << place << "\n" << o;
        const std::string text = o.substr(line, o.find('\n', line) - line);
        if (text.find("(player)") != std::string::npos) {
            EXPECT_NE(text.find("PlacedBoat01 0:"), std::string::npos) << text;
            playerTimed = true;
        }
    }
    EXPECT_TRUE(playerTimed) << o;
    const size_t front = at(o, "game mode: FrontEnd\n", line);
    const size_t pressed = at(o, "ui: the game ends, on to the screen stack MainMenu\n", line);
    EXPECT_LT(pressed, front) << "Continue, pressed by Return, ends the results\n" << o;
    EXPECT_EQ(at(o, "reward: "), std::string::npos) << "a quick race counts no career rewards\n" << o;
    EXPECT_NE(at(o, "frontend: screen Screens/MainMenu\n", front), std::string::npos) << o;
    EXPECT_EQ(at(o, "race run: the next quick race\n", front), std::string::npos) << o;
}

// Forty passes of 1/20 s kept to the wall clock take two seconds at least;
// without a fixed step 120 passes take two seconds at 60 a second.
TEST(RaceRun, APacedRunKeepsToTheWallClock) {
    for (const char* options : {"--fixed-step=0.05 --paced --frames 40", "--paced --frames 120"}) {
        const auto start = std::chrono::steady_clock::now();
        const RunResult r = runOstrel(options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(r.exitCode, 0) << options << "\n" << r.output;
        EXPECT_GE(seconds, 1.95) << options;
    }
}

TEST(RaceRun, MalformedRaceOptionsEndTheProgramBeforeItStarts) {
    for (const char* option : {"--Laps=0", "--Autopilot=Fly", "--fixed-step=0", "--draw-every=x", "--WindowSize=9x9"}) {
        const RunResult r = runOstrel(std::string(option) + " --frames 1");
        EXPECT_EQ(r.exitCode, 2) << option << "\n" << r.output;
        EXPECT_NE(r.output.find("malformed option"), std::string::npos) << option << "\n" << r.output;
    }
}
