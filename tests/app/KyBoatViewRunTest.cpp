// The quick race as the player sees it: the real program, headless, renders
// viewport 0 through the local boat's chase camera. In the screenshot the
// boat and its driver make one patch of lit pixels against the background,
// centred horizontally and reaching the middle band of the frame, with the
// driver standing above the deck.
#include "KyReadRest.h"
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(BoatViewRun, TheChaseCameraShowsTheBoatAndItsDriverInTheMiddleOfTheFrame) {
    char pattern[] = "/tmp/ky_boat_view_run_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    // 92 of the passes wait out the level's 3 s intro cinematic. Only the
    // shot's pass is drawn (and the first): the run steps the same either way.
    // At Ultra, the level the picture's rows were measured at.
    const RunResult r = runOstrel("--frames 212 --fixed-step=0.0333333 --draw-every=1000 --ScreenShotFrame=211 "
                                  "--GraphicsLevel=Ultra --RootPath=" + std::string(KY_BINARY_DIR) +
                                      "/content",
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
    auto pixel = [&](int x, int y) { return &tga[18 + (size_t(y) * width + x) * 3]; };  // top-left origin

    // Everything below the horizon band (y from 0.4 of the height: the far
    // boats, buoys and foam stay above it) that differs from its row's
    // median colour, the water, whose shading changes little along a row and
    // which covers most of every row (a boat may sit at either edge).
    const int top = height * 2 / 5;
    std::vector<std::array<int, 3>> background(static_cast<size_t>(height));
    std::vector<uint8_t> channel(static_cast<size_t>(width));
    for (int y = top; y < height; ++y)
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < width; ++x) channel[size_t(x)] = pixel(x, y)[c];
            std::nth_element(channel.begin(), channel.begin() + width / 2, channel.end());
            background[size_t(y)][size_t(c)] = channel[size_t(width / 2)];
        }
    auto differs = [&](int x, int y) {
        const uint8_t* p = pixel(x, y);
        const std::array<int, 3>& b = background[size_t(y)];
        return std::abs(p[0] - b[0]) + std::abs(p[1] - b[1]) + std::abs(p[2] - b[2]) > 24;
    };
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = top; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!differs(x, y)) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "nothing drawn";
    EXPECT_NEAR((minX + maxX) * 0.5f, width * 0.5f, width * 0.1f) << "centred horizontally";
    EXPECT_LT(minY, height * 2 / 3) << "reaches the middle band";
    EXPECT_GT(maxY, height / 3);
    EXPECT_GT(maxX - minX, width / 5) << "near enough to fill part of the frame";
    EXPECT_LT(maxX - minX, width) << "and not the whole of it";

    // The driver: lit pixels in the centre column above the boat's widest row.
    int firstCentreRow = -1;
    for (int y = top; y < height && firstCentreRow < 0; ++y)
        for (int x = width / 2 - width / 20; x < width / 2 + width / 20; ++x)
            if (differs(x, y)) {
                firstCentreRow = y;
                break;
            }
    // The deck: the row where the patch through the centre column (gaps of
    // a few pixels of foam bridged) is widest; boats further ahead stand
    // apart from it.
    auto patchWidth = [&](int y) {
        const int centre = width / 2, gap = 8;
        if (!differs(centre, y)) return 0;
        int left = centre, right = centre;
        for (int x = centre - 1, miss = 0; x >= 0 && miss <= gap; --x)
            if (differs(x, y)) left = x, miss = 0;
            else ++miss;
        for (int x = centre + 1, miss = 0; x < width && miss <= gap; ++x)
            if (differs(x, y)) right = x, miss = 0;
            else ++miss;
        return right - left + 1;
    };
    int widestRow = -1, widest = 0;
    for (int y = top; y < height; ++y)
        if (const int w = patchWidth(y); w > widest) widest = w, widestRow = y;
    ASSERT_GE(firstCentreRow, 0);
    EXPECT_LT(firstCentreRow + height / 20, widestRow) << "something stands above the deck";
}
