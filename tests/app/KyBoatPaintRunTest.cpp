// The boats' paint as the player sees it on the grid: the real program,
// headless, renders the quick race through the player's chase camera. The
// player's hull where the camera puts it shows its own orange
// ("Color1" of the quick race's boat), and the opponents ahead, painted by
// their skins, show strong colours of other hues on the water.
#include "KyReadRest.h"
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Hue in degrees of a colour with some saturation; -1 for greys.
float paintRunHue(const uint8_t* bgr) {
    const float b = bgr[0], g = bgr[1], r = bgr[2];
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi - lo < 70.0f) return -1.0f;
    float h = 0.0f;
    if (hi == r) h = 60.0f * (g - b) / (hi - lo);
    else if (hi == g) h = 60.0f * (2.0f + (b - r) / (hi - lo));
    else h = 60.0f * (4.0f + (r - g) / (hi - lo));
    return h < 0.0f ? h + 360.0f : h;
}
}  // namespace

TEST(BoatPaintRun, ThePlayersBoatAndTheOpponentsShowTheirOwnColours) {
    char pattern[] = "/tmp/ky_boat_paint_run_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    // 92 of the passes wait out the level's 3 s intro cinematic. Only the
    // shot's pass is drawn (and the first): the run steps the same either way.
    const RunResult r = runOstrel("--frames 154 --fixed-step=0.0333333 --draw-every=1000 --ScreenShotFrame=152 --RootPath=" +
                                      std::string(KY_BINARY_DIR) + "/content",
                                  "XDG_DATA_HOME='" + home + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<fs::path> shots;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(home))
        if (e.path().extension() == ".tga") shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u) << r.output;
    std::ifstream in(shots[0], std::ios::binary);
    const std::vector<uint8_t> tga = kyReadRestBytes(in);
    fs::remove_all(home);
    ASSERT_GE(tga.size(), 18u);
    const int width = tga[12] | tga[13] << 8, height = tga[14] | tga[15] << 8;
    ASSERT_EQ(tga.size(), size_t(18) + size_t(width) * height * 3);
    auto pixel = [&](int x, int y) { return &tga[18 + (size_t(y) * width + x) * 3]; };  // top-left origin, BGR

    // The player's hull: round the spot the chase camera puts the boat's
    // centre at (logged with the shot), the deck and the cowling aft of the
    // driver.
    const size_t line = r.output.find("screen: PlacedBoat01 at ");
    ASSERT_NE(line, std::string::npos) << r.output;
    float bx = 0.0f, by = 0.0f;
    ASSERT_EQ(std::sscanf(r.output.c_str() + line, "screen: PlacedBoat01 at %f %f", &bx, &by), 2);
    int orange = 0, sampled = 0;
    for (int y = int((by - 0.01f) * float(height)); y < int((by + 0.05f) * float(height)); ++y)
        for (int x = int((bx - 0.05f) * float(width)); x < int((bx + 0.05f) * float(width)); ++x, ++sampled) {
            const float h = paintRunHue(pixel(x, y));
            orange += h >= 15.0f && h <= 45.0f;
        }
    EXPECT_GT(orange, sampled / 2) << "the player's hull is orange";

    // Elsewhere on the water (below the gantry's lamps), other strong hues:
    // the opponents' skins.
    int others = 0;
    for (int y = height * 2 / 5; y < height * 3 / 4; ++y)
        for (int x = 0; x < width; ++x) {
            const float h = paintRunHue(pixel(x, y));
            if (h >= 0.0f && !(h >= 15.0f && h <= 45.0f)) ++others;
        }
    EXPECT_GT(others, width * height / 2000) << "opponents in other colours";
}
