// A career event on the virtual display, shot by the game at three moments of
// one run (the scene without the UI): the intro's flight over the dressed
// track, with the track's AR label standing over the first bend; the race a
// few seconds past the line, the pieces of the crates the boats broke
// flying against the sky; and the podium after the finish, with gulls over
// the jetty and the banner's orange behind the boats.
// KY_CAREER_RACE_PNG=<prefix> writes them as <prefix>intro.png,
// <prefix>race-dressed.png and <prefix>podium.png. Skipped without xvfb-run.
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Pixels of `shot` in rows [y0, y1) (fractions of its height) whose red,
// green and blue pass `test`.
int countPixels(const ProgramShot& shot, double y0, double y1, const std::function<bool(int, int, int)>& test) {
    int n = 0;
    for (int y = int(y0 * shot.height); y < int(y1 * shot.height); ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.bgr[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            if (test(p[2], p[1], p[0])) ++n;
        }
    return n;
}

std::vector<uint8_t> shotRgba(const ProgramShot& shot) {
    std::vector<uint8_t> rgba(size_t(shot.width) * size_t(shot.height) * 4);
    for (size_t i = 0; i < size_t(shot.width) * size_t(shot.height); ++i) {
        rgba[i * 4] = shot.bgr[i * 3 + 2];
        rgba[i * 4 + 1] = shot.bgr[i * 3 + 1];
        rgba[i * 4 + 2] = shot.bgr[i * 3];
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}
}  // namespace

TEST(XvfbCareerRaceShot, TheIntroTheDressedRaceAndThePodiumOfACareerEvent) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_career_race_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    // Pass 30 of the program is two seconds into the intro's flight; race
    // pass 130 is some 8 s after the lights, past the crates on the line; the
    // player finishes about 580 passes in and the podium has faded in by 615.
    const RunResult r = runOstrelOnXvfb(home, "--Event=E1 --Races=1 --Autopilot=Input --fixed-step=0.0666667 "
                                              "--draw-every=15 --frames 800 --KeyScript=@30:Shot,130:Shot,615:Shot "
                                              "--RootPath=" +
                                                  std::string(KY_BINARY_DIR) + "/content");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_NE(r.output.find("career: the player races"), std::string::npos) << r.output;
    const std::vector<fs::path> files = findShots(home);
    ASSERT_EQ(files.size(), 3u) << r.output;
    ProgramShot shots[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(shots[i].read(files[size_t(i)])) << files[size_t(i)];
        ASSERT_EQ(shots[i].width, 1280);
        ASSERT_EQ(shots[i].height, 720);
    }
    fs::remove_all(home);
    if (const char* png = std::getenv("KY_CAREER_RACE_PNG")) {
        const char* names[] = {"intro.png", "race-dressed.png", "podium.png"};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(kyWriteTestPng(std::string(png) + names[i], shotRgba(shots[i]).data(), shots[i].width,
                                       shots[i].height));
    }
    // Each shot was taken from the camera the moment calls for.
    const size_t intro = r.output.find("screen: cinematic camera at ");
    const size_t raceStart = r.output.find("action: Sample_Race Game\n");
    const size_t podium = r.output.find("screen: cinematic camera at ", r.output.find("action: Sample_Race PostGame"));
    ASSERT_NE(intro, std::string::npos) << r.output;
    EXPECT_LT(intro, raceStart) << "the first shot is of the intro";
    ASSERT_NE(podium, std::string::npos) << "the last shot is from the podium's camera\n" << r.output;

    auto purple = [](int R, int G, int B) { return R > 100 && B > 150 && G < 80; };
    auto greyPiece = [](int R, int G, int B) { return std::max({R, G, B}) - std::min({R, G, B}) < 25 && std::max({R, G, B}) < 170; };
    auto dark = [](int R, int G, int B) { return std::max({R, G, B}) < 90; };
    auto orange = [](int R, int G, int B) { return R > 180 && G > 60 && G < 170 && B < 80; };
    const struct {
        const char* what;
        int shot;
        double y0, y1;
        std::function<bool(int, int, int)> test;
        int atLeast, atMost;
    } cases[] = {
        {"intro: the track label's purple panel", 0, 0.0, 1.0, purple, 5000, 1 << 30},
        {"intro: a clear sky, no pieces in it yet", 0, 0.0, 0.3, greyPiece, 0, 100},
        {"race: crate pieces against the sky", 1, 0.0, 0.4, greyPiece, 800, 1 << 30},
        {"race: no label panel this far round", 1, 0.0, 1.0, purple, 0, 100},
        {"podium: gulls over the jetty", 2, 0.0, 0.3, dark, 150, 1 << 30},
        {"podium: the banner and the orange boat", 2, 0.0, 1.0, orange, 500, 1 << 30},
    };
    for (const auto& c : cases) {
        const int n = countPixels(shots[c.shot], c.y0, c.y1, c.test);
        EXPECT_GE(n, c.atLeast) << c.what;
        EXPECT_LE(n, c.atMost) << c.what;
    }
}
