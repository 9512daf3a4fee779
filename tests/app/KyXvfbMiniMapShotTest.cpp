// The mini map of a race as the running program draws it on a virtual X
// display: every boat in play wears its icon, the player's own as the owner
// arrow at the map's centre. The race runs on a copy of the content whose
// map shows 50 m around the player (not 200 m, so that the pack's icons
// stand apart) and draws the rivals' icons in magenta (so that they cannot
// be taken for the course, the scene or the owner arrow's yellow). The
// screen is copied four times, two seconds apart, once the race has begun.
// KY_MINI_MAP_PNG=<path> also writes the last copy.
// Skipped without xvfb-run.
#include "KyProgramRun.h"
#include "KyTestPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The HUD's 1620 x 1080 authoring space in the 1280 x 720 window.
constexpr float kMapShotScale = 720.0f / 1080.0f;
constexpr float kMapShotLeft = (1280.0f - 1620.0f * kMapShotScale) * 0.5f;
// The race HUD's map: 300 authoring pixels square at (60, 250).
constexpr float kMapX = 60.0f, kMapY = 250.0f, kMapSize = 300.0f;
constexpr int kRivals = 7;
constexpr int kCopies = 4;

// The map's view distance and the "Boat" icons' colour in the copy.
bool magentaBoatsNearby(const std::string& content) {
    const std::string path = content + "/Data/DBs/MiniMapDB.json";
    std::ifstream in(path);
    std::string db((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t view = db.find("\"ViewDist\"");
    const size_t boat = db.find("\"Boat\"");
    const size_t color = boat == std::string::npos ? boat : db.find("\"Color\"", boat);
    const size_t close = color == std::string::npos ? color : db.find(']', color);
    if (view == std::string::npos || close == std::string::npos) return false;
    db.replace(color, close + 1 - color, "\"Color\": [255, 0, 255, 255]");
    db.replace(view, db.find(',', view) - view, "\"ViewDist\": 50.0");
    return bool(std::ofstream(path, std::ios::trunc) << db);
}

struct MapIcons {
    int rivals = 0;  // magenta icons of 12 pixels or more
    int owner = 0;   // yellow pixels within 12 pixels of the centre
};

MapIcons countIcons(const XvfbScreenFile& screen) {
    const int x0 = int(kMapShotLeft + kMapX * kMapShotScale), y0 = int(kMapY * kMapShotScale);
    const int size = int(kMapSize * kMapShotScale);
    std::vector<int> mark(size_t(size) * size_t(size), 0);  // 1 magenta, 2 counted
    MapIcons icons;
    const int cx = size / 2, cy = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int c[3];
            screen.rgb(x0 + x, y0 + y, c);
            if (c[0] > 150 && c[2] > 150 && c[1] < 110) mark[size_t(y) * size_t(size) + size_t(x)] = 1;
            if (c[0] > 200 && c[1] > 170 && c[2] < 80 && std::abs(x - cx) <= 12 && std::abs(y - cy) <= 12)
                ++icons.owner;
        }
    // Icons apart from each other: the magenta fills between their dark
    // outlines, 8-connected.
    for (int start = 0; start < size * size; ++start) {
        if (mark[size_t(start)] != 1) continue;
        std::vector<int> stack{start};
        mark[size_t(start)] = 2;
        int pixels = 0;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++pixels;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % size + dx, y = at / size + dy;
                    if (x < 0 || y < 0 || x >= size || y >= size || mark[size_t(y * size + x)] != 1) continue;
                    mark[size_t(y * size + x)] = 2;
                    stack.push_back(y * size + x);
                }
        }
        if (pixels >= 12) ++icons.rivals;
    }
    return icons;
}
}  // namespace

TEST(XvfbMiniMapShot, EveryBoatOfTheRaceWearsItsIconOnTheMiniMap) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    char pattern[] = "/tmp/ky_xvfb_mini_map_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::string error;
    const std::string content = editedContent(dir, &magentaBoatsNearby, error);
    ASSERT_FALSE(content.empty()) << error;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log";
    std::string copies;
    for (int i = 0; i < kCopies; ++i)
        copies += "sleep 2; cp " + dir + "/fb/Xvfb_screen0 " + dir + "/copy" + std::to_string(i) + ".xwd; ";
    const std::string script = "'" + std::string(KY_OSTREL_PATH) +
                               "' --fixed-step=0.0333333 --paced --GraphicsLevel=Low --Autopilot=AI --Laps=1 "
                               "--RootPath='" + content + "' > " + log +
                               " 2>&1 & p=\\$!; for i in \\$(seq 1500); do grep -q 'Sample_Race Game\\$' " + log +
                               " && break; sleep 0.1; done; " + copies + "kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
             "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    const std::string output = kyReadRest(in);
    ASSERT_NE(output.find("Sample_Race Game"), std::string::npos) << output;
    int fullCopies = 0;
    for (int i = 0; i < kCopies; ++i) {
        XvfbScreenFile screen;
        ASSERT_TRUE(screen.read(dir + "/copy" + std::to_string(i) + ".xwd")) << output;
        if (const char* png = std::getenv("KY_MINI_MAP_PNG"); png && i == kCopies - 1)
            EXPECT_TRUE(kyWriteTestPng(png, screen.rgba().data(), screen.width, screen.height)) << png;
        const MapIcons icons = countIcons(screen);
        EXPECT_GT(icons.owner, 12) << "copy " << i << ": the player's arrow at the centre";
        EXPECT_LE(icons.rivals, kRivals) << "copy " << i;
        // Two icons may touch for a moment as boats pass each other.
        if (icons.rivals >= kRivals - 1) ++fullCopies;
    }
    fs::remove_all(dir);
    EXPECT_GE(fullCopies, kCopies - 1) << "at least six of the seven rivals in three of the four copies";
}
