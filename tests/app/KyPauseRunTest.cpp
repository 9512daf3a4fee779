// The real program paused and resumed from the window's event queue: in a
// one-lap race driven by arrow-key events, Escape stops the player's boat
// and the race clock while frames keep drawing and a second Escape lets the
// race go on to its results; losing the window's focus pauses it too; and
// Alt+Enter takes the window to full screen and back, the drawing size
// following the window. The offscreen run steps the game by a fixed 1/15 s;
// the virtual-display run (skipped without xvfb-run) screenshots the race
// in full screen and in the window again.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct PauseSpan {
    std::string atPause, atResume;  // "NAME T s at X Y"
    long passes = 0, drawn = 0;
};

// The player's lines around each pause, in order.
std::vector<PauseSpan> pauses(const std::string& o) {
    std::vector<PauseSpan> out;
    const std::string paused = "race run: paused, ", again = "race run: running again after ";
    for (size_t at = o.find(paused); at != std::string::npos; at = o.find(paused, at + 1)) {
        PauseSpan span;
        const size_t from = at + paused.size();
        span.atPause = o.substr(from, o.find('\n', from) - from);
        const size_t resumed = o.find(again, at);
        if (resumed == std::string::npos) break;
        const char* text = o.c_str() + resumed + again.size();
        if (std::sscanf(text, "%ld passes (%ld drawn), ", &span.passes, &span.drawn) != 2) break;
        const size_t comma = o.find("), ", resumed) + 3;
        span.atResume = o.substr(comma, o.find('\n', comma) - comma);
        out.push_back(span);
    }
    return out;
}
}  // namespace

TEST(PauseRun, EscapeAndFocusLossPauseTheRaceWhileFramesDrawAndAltEnterGoesFullScreenAndBack) {
    const RunResult r = runOstrel(
        "--frames 1100 --fixed-step=0.0666667 --draw-every=5 --WindowSize=320x180 --Laps=1 --Autopilot=Keys "
        "--KeyScript=30:Escape,70:Escape,100:Alt+Return,110:Alt+Return,130:FocusLost,150:FocusGained,160:Escape "
        "--RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const std::vector<PauseSpan> spans = pauses(o);
    ASSERT_EQ(spans.size(), 2u) << o;
    for (const PauseSpan& s : spans) {
        // Nothing moves and the race time stands while the game is paused.
        EXPECT_EQ(s.atPause, s.atResume);
        EXPECT_EQ(s.atPause.rfind("PlacedBoat01 ", 0), 0u) << s.atPause;
        // The frame goes on drawing (one pass in five).
        EXPECT_GE(s.drawn, s.passes / 5 - 1) << s.passes;
    }
    // Escape at 30, Escape again at 70: the menu fades in before it listens
    // and out before the game runs again.
    EXPECT_GE(spans[0].passes, 40);
    EXPECT_LE(spans[0].passes, 50);
    // The focus came back at 150 and Escape resumed at 160.
    EXPECT_GE(spans[1].passes, 30);
    EXPECT_LE(spans[1].passes, 40);
    EXPECT_NE(spans[0].atPause, spans[1].atPause) << "the race ran between the pauses";
    size_t at = o.find("race: paused\n");
    for (const char* line : {"race: resumed\n", "race: paused\n", "race: resumed\n"}) {
        at = o.find(line, at + 1);
        ASSERT_NE(at, std::string::npos) << line << o;
    }

    // Full screen takes the display's size, the window its own again.
    const size_t on = o.find("window: full screen on\n");
    ASSERT_NE(on, std::string::npos) << o;
    int w = 0, h = 0, dw = 0, dh = 0;
    const size_t bigger = o.find("window: ", on + 1);
    ASSERT_EQ(std::sscanf(o.c_str() + bigger, "window: %dx%d, drawing %dx%d", &w, &h, &dw, &dh), 4) << o;
    EXPECT_GT(w * h, 320 * 180);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    const size_t off = o.find("window: full screen off\n", bigger);
    ASSERT_NE(off, std::string::npos) << o;
    EXPECT_NE(o.find("window: 320x180, drawing 320x180\n", off), std::string::npos) << o;

    // The race goes on to its results, the player timed.
    const size_t over = o.find("race run: the race is over, 8 racers\n");
    ASSERT_NE(over, std::string::npos) << o;
    const size_t player = o.find("(player)", over);
    ASSERT_NE(player, std::string::npos) << o;
    const size_t lineStart = o.rfind('\n', player) + 1;
    EXPECT_NE(o.substr(lineStart, player - lineStart).find("PlacedBoat01 0:"), std::string::npos)
        << o.substr(lineStart, player - lineStart);
}

TEST(PauseRun, TheMenusResumeButtonByKeyboardOrPadReturnsToTheRaceWithItsTimeUnchanged) {
    // Escape opens the menu with Resume focused; Enter presses it the first
    // time, a virtual pad's A (plugged in then) the second.
    const RunResult r = runOstrel(
        "--frames 400 --fixed-step=0.0666667 --draw-every=15 --WindowSize=320x180 --Autopilot=Keys "
        "--KeyScript=30:Escape,45:Return,70:Escape,85:Pad:a --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& o = r.output;
    const std::vector<PauseSpan> spans = pauses(o);
    ASSERT_GE(spans.size(), 1u) << o;
    EXPECT_EQ(spans[0].atPause, spans[0].atResume) << "the race time stands while paused";
    // Pressed 15 passes after Escape, then 0.3 s of fading out.
    EXPECT_GE(spans[0].passes, 15);
    EXPECT_LE(spans[0].passes, 25);
    EXPECT_NE(o.find("pause: screen Screens/Pause\n"), std::string::npos) << o;
    const size_t second = o.find("race run: paused, ", o.find("race run: running again after "));
    ASSERT_NE(second, std::string::npos) << o;
    const size_t pad = o.find("race run: virtual pad attached\n", second);
    ASSERT_NE(pad, std::string::npos) << o;
    const size_t resumed = o.find("race: resumed\n", pad);
    EXPECT_NE(resumed, std::string::npos) << "pad A on Resume: " << o;
}

TEST(PauseRun, OnAVirtualDisplayAltEnterDrawsTheRaceAtTheScreensSizeAndBackInTheWindow) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_pause_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const RunResult r = runOstrelOnXvfb(
        home, "--frames 400 --fixed-step=0.0666667 --draw-every=15 --WindowSize=640x360 --Autopilot=Keys "
              "'--KeyScript=10:Alt+Return,20:Shot,30:Alt+Keypad Enter,40:Shot' --RootPath=" +
                  std::string(KY_BINARY_DIR) + "/content");
    const std::string& o = r.output;
    ASSERT_EQ(r.exitCode, 0) << o;
    const size_t on = o.find("window: full screen on\nwindow: 1280x720, drawing 1280x720\n");
    ASSERT_NE(on, std::string::npos) << o;
    EXPECT_NE(o.find("window: full screen off\nwindow: 640x360, drawing 640x360\n", on), std::string::npos) << o;

    const std::vector<fs::path> shots = findShots(home);
    ASSERT_EQ(shots.size(), 2u) << o;
    std::vector<std::array<int, 2>> sizes;
    for (const fs::path& shot : shots) {
        ProgramShot picture;
        ASSERT_TRUE(picture.read(shot)) << shot;
        sizes.push_back({picture.width, picture.height});
        const std::array<double, 3> sky = picture.rgb(picture.width / 2, picture.height / 8, 4);
        // The race, not a cleared frame: the sky at the top is blue.
        EXPECT_GT(sky[2], sky[0] + 40.0) << shot << ": " << sky[0] << " " << sky[1] << " " << sky[2];
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes[0], (std::array<int, 2>{640, 360}));
    EXPECT_EQ(sizes[1], (std::array<int, 2>{1280, 720}));
    fs::remove_all(home);
}
