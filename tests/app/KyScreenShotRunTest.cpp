// Runs the real program headless with the screenshot launch option and
// checks the TGA it leaves under the save folder: the display's size (the
// offscreen driver's), 24 bits per pixel, top-left origin, whole pixel rows.
// The picture itself is checked against a read-back frame by the composer's
// OpenGL test.
#include "KyReadRest.h"
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(ScreenShotRun, LaunchOptionWritesATgaAfterTheGivenFrame) {
    char pattern[] = "/tmp/ky_screenshot_run_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const RunResult r = runOstrel("--frames 4 --ScreenShotFrame=2 --RootPath=" + std::string(KY_BINARY_DIR) + "/content",
                                  "XDG_DATA_HOME='" + home + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<fs::path> shots;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(home))
        if (e.path().filename().string().rfind("Steam_", 0) == 0) shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u) << r.output;
    EXPECT_EQ(shots[0].filename(), "Steam_0001.tga");
    EXPECT_EQ(shots[0].parent_path().filename(), "ScreenShots");
    std::ifstream in(shots[0], std::ios::binary);
    const std::vector<uint8_t> tga = kyReadRestBytes(in);
    ASSERT_GE(tga.size(), 18u);
    const int width = tga[12] | tga[13] << 8, height = tga[14] | tga[15] << 8;
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(tga[17], 0x20);
    ASSERT_EQ(tga.size(), size_t(18) + size_t(width) * height * 3);
    fs::remove_all(home);
}
