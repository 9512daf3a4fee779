// The searchlight on the start gantry of the sample race, seen from the grid
// under a virtual X display: its pale lamp stands above the horizon and its
// spin and lean change its outline from one second to the next.
// Skipped without xvfb-run.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The shot after frame pass `frame` and the horizon's height (a fraction of
// the shot's height) from the program's log.
bool searchlightShot(int frame, ProgramShot& shot, float& horizon) {
    char pattern[] = "/tmp/ky_xvfb_searchlight_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    const std::string home = pattern;
    const RunResult r = runOstrelOnXvfb(home, "--frames " + std::to_string(frame + 2) + " --ScreenShotFrame=" +
                                                  std::to_string(frame) +
                                                  " --fixed-step=0.0666667 --draw-every=15 --Autopilot=Keys "
                                                  "--RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const size_t line = r.output.find("screen: PlacedBoat01 at ");
    float bx = 0, by = 0;
    const bool logged = line != std::string::npos &&
                        std::sscanf(r.output.c_str() + line, "screen: PlacedBoat01 at %f %f, horizon at %f", &bx, &by,
                                    &horizon) == 3;
    const std::vector<fs::path> shots = findShots(home);
    const bool read = logged && shots.size() == 1u && shot.read(shots[0]);
    fs::remove_all(home);
    return read;
}

// The lamp's pale yellow above the horizon, lit or turned from the sun:
// neither the blue sky, the grey gantry nor the red and green start lamps.
std::vector<bool> lampMask(const ProgramShot& shot, float horizon, int& count) {
    std::vector<bool> mask(size_t(shot.width) * size_t(shot.height), false);
    count = 0;
    const int rows = std::min(shot.height, int(horizon * float(shot.height)));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const size_t i = size_t(y) * size_t(shot.width) + size_t(x);
            const int b = shot.bgr[i * 3], g = shot.bgr[i * 3 + 1], r = shot.bgr[i * 3 + 2];
            if (r > 120 && g > 110 && r - b > 30 && g - b > 20 && r - g < 30) {
                mask[i] = true;
                ++count;
            }
        }
    return mask;
}
}  // namespace

TEST(XvfbSearchlight, TheLampOnTheGantrySweepsBetweenTwoSeconds) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    ProgramShot early, late;
    float horizonEarly = 0, horizonLate = 0;
    // After the level's 3 s intro (46 passes at 1/15 s), on the grid.
    ASSERT_TRUE(searchlightShot(90, early, horizonEarly));
    ASSERT_TRUE(searchlightShot(105, late, horizonLate));
    int countEarly = 0, countLate = 0;
    const std::vector<bool> a = lampMask(early, horizonEarly, countEarly);
    const std::vector<bool> b = lampMask(late, horizonLate, countLate);
    EXPECT_GT(countEarly, 200) << "the lamp six seconds in";
    EXPECT_GT(countLate, 200) << "the lamp seven seconds in";
    // A quarter turn of spin later its outline has moved.
    int either = 0, onlyOne = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] || b[i]) ++either;
        if (a[i] != b[i]) ++onlyOne;
    }
    EXPECT_GT(onlyOne * 5, either) << onlyOne << " of " << either << " lamp pixels differ";
}
