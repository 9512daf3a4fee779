// The sample race's dusk on a virtual X display: the AI in the player's
// seat runs one lap, and the trigger plane 20 degrees before the line turns
// the sky of the viewport that follows it from the day's blue to dusk. Two
// shots of the one run, before and after the plane, read back above the
// horizon. KY_DUSK_SKY_PNG=<path> also writes the second as a PNG.
// Skipped without xvfb-run.
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Sky pixels above the horizon: the day's blue (blue well over red) and the
// dusk's violet (red and blue both up, blue a little ahead, green lowest).
struct SkyTint {
    int day = 0, dusk = 0, rows = 0;
};
SkyTint skyTint(const ProgramShot& shot, float horizon) {
    SkyTint t;
    t.rows = std::min(shot.height, int(horizon * float(shot.height)));
    for (int y = 0; y < t.rows; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.bgr[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            const int r = p[2], g = p[1], b = p[0];
            if (b > r + 60 && b > g) ++t.day;
            if (r > 70 && b >= r && b < r + 45 && g + 15 < r) ++t.dusk;
        }
    return t;
}
}  // namespace

TEST(XvfbDuskSky, TheTriggerBeforeTheLineTurnsTheFollowedBoatsSkyToDusk) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_dusk_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    // At 1/15 s a pass the seat's boat crosses the plane at about pass 616,
    // near the end of its lap: shots at drawn passes 600 and 630.
    const RunResult r = runOstrelOnXvfb(home, "--frames 632 --fixed-step=0.0666667 --draw-every=15 --GraphicsLevel=Low --Autopilot=AI "
                                              "--Laps=1 --KeyScript=@600:Shot,@630:Shot --RootPath=" +
                                                  std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<float> horizons;
    for (size_t at = r.output.find("screen: PlacedBoat01 at "); at != std::string::npos;
         at = r.output.find("screen: PlacedBoat01 at ", at + 1)) {
        float bx = 0, by = 0, h = 0;
        if (std::sscanf(r.output.c_str() + at, "screen: PlacedBoat01 at %f %f, horizon at %f", &bx, &by, &h) == 3)
            horizons.push_back(h);
    }
    const std::vector<fs::path> shots = findShots(home);
    ASSERT_EQ(shots.size(), 2u) << r.output;
    ASSERT_EQ(horizons.size(), 2u) << r.output;
    ProgramShot before, after;
    ASSERT_TRUE(before.read(shots[0]));
    ASSERT_TRUE(after.read(shots[1]));
    fs::remove_all(home);
    if (const char* png = std::getenv("KY_DUSK_SKY_PNG")) {
        std::vector<uint8_t> rgba(size_t(after.width) * size_t(after.height) * 4, 255);
        for (size_t i = 0; i < size_t(after.width) * size_t(after.height); ++i)
            for (size_t c = 0; c < 3; ++c) rgba[i * 4 + c] = after.bgr[i * 3 + 2 - c];
        EXPECT_TRUE(kyWriteTestPng(png, rgba.data(), after.width, after.height)) << png;
    }

    const SkyTint day = skyTint(before, horizons[0]), dusk = skyTint(after, horizons[1]);
    const int skyBefore = day.rows * before.width, skyAfter = dusk.rows * after.width;
    ASSERT_GT(skyBefore, 0);
    ASSERT_GT(skyAfter, 0);
    EXPECT_GT(day.day * 2, skyBefore) << "a blue sky before the plane: " << day.day << " of " << skyBefore;
    EXPECT_LT(day.dusk * 50, skyBefore) << "and no dusk yet: " << day.dusk;
    EXPECT_GT(dusk.dusk * 2, skyAfter) << "dusk after it: " << dusk.dusk << " of " << skyAfter;
    EXPECT_LT(dusk.day * 20, skyAfter) << "the day's blue gone: " << dusk.day;
}
