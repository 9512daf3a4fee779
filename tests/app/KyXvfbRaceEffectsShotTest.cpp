// The sample race at the Ultra level on a 1280x720 virtual display, shot
// through the game's own screenshot path: on the grid the water below the
// low sun holds its mirrored glare, gone in the very frame that
// "Water/Reflection" turns off and back in the frame it turns on again; a
// little into the lap white spray trails the player's boat.
// Skipped without xvfb-run.
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct EffectsShotRun {
    std::vector<ProgramShot> shots;
    std::vector<std::array<float, 3>> placed;  // boat x, y and horizon of each shot, fractions of the picture
    std::string output;
};

// The "screen: PlacedBoat01 at X Y, horizon at H" lines, one per shot.
std::vector<std::array<float, 3>> effectsPlacements(const std::string& o) {
    std::vector<std::array<float, 3>> out;
    const std::string key = "screen: PlacedBoat01 at ";
    for (size_t at = o.find(key); at != std::string::npos; at = o.find(key, at + key.size())) {
        std::array<float, 3> p{};
        if (std::sscanf(o.c_str() + at, "screen: PlacedBoat01 at %f %f, horizon at %f", &p[0], &p[1], &p[2]) == 3)
            out.push_back(p);
    }
    return out;
}

// Pixels whose three channels all pass `floor`, in a box clipped to the shot.
int effectsWhite(const ProgramShot& s, int x0, int x1, int y0, int y1, int floor) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(s.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s.width, x1); ++x) {
            const uint8_t* p = &s.bgr[(size_t(y) * size_t(s.width) + size_t(x)) * 3];
            if (std::min({p[0], p[1], p[2]}) > floor) ++n;
        }
    return n;
}

double effectsWhiteShare(const ProgramShot& s, int x0, int x1, int y0, int y1, int floor) {
    const int w = std::min(s.width, x1) - std::max(0, x0), h = std::min(s.height, y1) - std::max(0, y0);
    return w > 0 && h > 0 ? double(effectsWhite(s, x0, x1, y0, y1, floor)) / double(w * h) : 0.0;
}

// The centre of the sun's saturated glare above the horizon row: the
// densest patch of saturated pixels (the gantry's bolts are thin lines).
bool effectsSun(const ProgramShot& s, int horizonRow, double& cx, double& cy) {
    constexpr int kCell = 40;
    const int rows = std::min(horizonRow, s.height);
    const int cols = (s.width + kCell - 1) / kCell, cellRows = (rows + kCell - 1) / kCell;
    if (cellRows <= 0) return false;
    std::vector<int> cells(size_t(cols * cellRows), 0);
    auto saturated = [&](int x, int y) {
        const uint8_t* p = &s.bgr[(size_t(y) * size_t(s.width) + size_t(x)) * 3];
        return std::min({p[0], p[1], p[2]}) > 250;
    };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < s.width; ++x)
            if (saturated(x, y)) ++cells[size_t(y / kCell * cols + x / kCell)];
    const size_t best = size_t(std::max_element(cells.begin(), cells.end()) - cells.begin());
    if (cells[best] < kCell * kCell / 4) return false;
    const int bx = int(best) % cols, by = int(best) / cols;
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = std::max(0, (by - 1) * kCell); y < std::min(rows, (by + 2) * kCell); ++y)
        for (int x = std::max(0, (bx - 1) * kCell); x < std::min(s.width, (bx + 2) * kCell); ++x)
            if (saturated(x, y)) sx += x, sy += y, ++n;
    cx = sx / n;
    cy = sy / n;
    return true;
}

// Shots after program passes 76, 77 (reflection switched off first) and 78
// (switched on again), all on the grid before the start at 1/15 s a pass,
// and race pass 150, ten seconds into the lap.
void effectsShoot(EffectsShotRun& run) {
    char pattern[] = "/tmp/ky_xvfb_effects_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const RunResult r = runOstrelOnXvfb(
        home, "--frames 260 --fixed-step=0.0666667 --draw-every=15 --Autopilot=Keys --GraphicsLevel=Ultra "
              "'--KeyScript=@76:Shot,@77:Set:Water/Reflection=Off,@77:Shot,@78:Set:Water/Reflection=On,@78:Shot,"
              "150:Shot' --RootPath=" +
                  std::string(KY_BINARY_DIR) + "/content");
    run.output = r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<fs::path> files = findShots(home);
    ASSERT_EQ(files.size(), 4u) << r.output;
    for (const fs::path& f : files) {
        run.shots.emplace_back();
        ASSERT_TRUE(run.shots.back().read(f)) << f;
    }
    run.placed = effectsPlacements(r.output);
    ASSERT_EQ(run.placed.size(), 4u) << r.output;
    fs::remove_all(home);
}
}  // namespace

TEST(XvfbRaceEffectsShot, TheWaterMirrorsTheSunAtTheStartAndSprayTrailsTheBoatMidLap) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    EffectsShotRun run;
    ASSERT_NO_FATAL_FAILURE(effectsShoot(run));

    // The glare's mirror image lies as far below the horizon as the sun
    // stands above it, smeared down the waves: count the bright pixels in a
    // box there, in each of the three grid shots.
    int mirrored[3] = {};
    for (int i = 0; i < 3; ++i) {
        const ProgramShot& s = run.shots[size_t(i)];
        const int horizon = int(run.placed[size_t(i)][2] * float(s.height));
        double sx = 0, sy = 0;
        ASSERT_TRUE(effectsSun(s, horizon, sx, sy)) << "no sun above the horizon in shot " << i;
        const int my = 2 * horizon - int(sy);
        mirrored[i] = effectsWhite(s, int(sx) - 60, int(sx) + 120, my - 40, my + 100, 180);
    }
    EXPECT_GT(mirrored[0], 600) << "the sun's glare in the water, reflection on";
    EXPECT_LT(mirrored[1] * 10, mirrored[0]) << "reflection off from the frame it is switched: " << mirrored[1];
    EXPECT_GT(mirrored[2] * 2, mirrored[0]) << "and back from the frame it is switched on: " << mirrored[2];

    // Mid-lap: the spray's white behind and round the stern, against the
    // water beside the boat, which the pack's foam whitens too.
    const ProgramShot& mid = run.shots[3];
    const int bx = int(run.placed[3][0] * float(mid.width)), by = int(run.placed[3][1] * float(mid.height));
    const double behind = effectsWhiteShare(mid, bx - 150, bx + 150, by + 20, by + 170, 225);
    const double left = effectsWhiteShare(mid, bx - 640, bx - 350, by + 20, by + 170, 225);
    const double right = effectsWhiteShare(mid, bx + 350, bx + 640, by + 20, by + 170, 225);
    EXPECT_GT(behind, 0.3) << "spray behind the boat at " << bx << "," << by;
    EXPECT_GT(behind, 1.3 * std::max(left, right)) << "behind " << behind << ", left " << left << ", right " << right;
}
