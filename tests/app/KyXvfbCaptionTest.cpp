// The running game's caption, read back from the X server's frame buffer:
// the program runs in a 1280x720 window on a virtual display whose screen
// is kept as a file, which is copied while the window is up. The caption's
// black outline is the run of near-black columns in the bottom band that
// ends at the right, and the French caption reaches further left than the
// English one. The log gives the caption's text, the version filled in
// from the build date. Skipped without xvfb-run.
#include "KyReadRest.h"
#include "KyProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct CaptionRun {
    std::string log;
    int darkCount = 0, left = 1 << 30, right = -1;  // near-black pixels of the bottom band
};

void runCaption(const std::string& language, CaptionRun& run) {
    char pattern[] = "/tmp/ky_xvfb_caption_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log", copy = dir + "/screen.xwd";
    // The program runs until its caption has been drawn, the race has begun
    // (the loading screen's panels also reach into the bottom band) and the
    // race's fade from black is over, then two seconds more; the screen is copied while its window is up.
    // The caption lies over the scene, so the scene is drawn at the cheapest
    // level and at half the window's size (the caption keeps the full size).
    // The script goes inside double quotes: its "$" are escaped for the
    // outer shell.
    const std::string script = "'" + std::string(KY_OSTREL_PATH) + "' --fixed-step=0.0333333 --paced --GraphicsLevel=Low --DisplayScale=0.5 --RootPath=" +
                               std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; " +
                               "for i in \\$(seq 600); do grep -q '^caption:' " + log + " && grep -q ' PreGame\\$' " +
                               log + " && grep -q '^fade: OnFadeInComplete' " + log +
                               " && break; sleep 0.1; done; " +
                               "sleep 2; cp " + dir + "/fb/Xvfb_screen0 " + copy + "; kill \\$p; wait \\$p";
    runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir + "' KY_STEAM_LANGUAGE=" +
             language + " xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" + script + "\"");
    std::ifstream in(log);
    kyReadRestInto(in, run.log);
    XvfbScreenFile screen;
    ASSERT_TRUE(screen.read(copy)) << run.log;
    ASSERT_EQ(screen.width, 1280);
    // The caption is the run of dark columns that ends at the right; its
    // glyphs stand closer than a wide gap, so dark scenery further left (a
    // hull under load may have moved into the band) does not count.
    std::vector<int> darkInColumn(size_t(screen.width), 0);
    for (int y = screen.height * 9 / 10; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.peak(x, y) < 40) ++darkInColumn[size_t(x)];
    constexpr int kCaptionWideGap = 48;
    int gap = 0;
    for (int x = screen.width - 1; x >= 0 && gap <= kCaptionWideGap; --x) {
        if (darkInColumn[size_t(x)] == 0) {
            ++gap;
            continue;
        }
        gap = 0;
        run.darkCount += darkInColumn[size_t(x)];
        run.left = std::min(run.left, x);
        run.right = std::max(run.right, x);
    }
    fs::remove_all(dir);
}

// A loaded machine may copy the screen before the first frame is shown: a
// bottom band dark from edge to edge. Such a run is taken again, twice at most.
void runCaptionShown(const std::string& language, CaptionRun& run) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        run = CaptionRun();
        runCaption(language, run);
        if (::testing::Test::HasFatalFailure() || run.left > 0) return;
    }
}
}  // namespace

TEST(XvfbCaption, TheCaptionShowsTheBuildVersionInTheGamesLanguage) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    CaptionRun en, fr;
    runCaptionShown("english", en);
    runCaptionShown("french", fr);
    if (HasFatalFailure()) return;
    const std::regex version("caption: Ostrel 0\\.\\d\\d\\.\\d\\d\\.\\d\\d\\n");
    EXPECT_TRUE(std::regex_search(en.log, version)) << en.log;
    EXPECT_NE(fr.log.find("caption: Ostrel 0."), std::string::npos) << fr.log;
    EXPECT_NE(fr.log.find(" - R\xc3\xa9gates \xc3\xa0 moteur\n"), std::string::npos) << fr.log;
    for (const CaptionRun* r : {&en, &fr}) {
        EXPECT_GT(r->darkCount, 500) << "the caption's outline";
        EXPECT_GT(r->right, 1280 * 95 / 100) << "right-aligned";
    }
    EXPECT_LT(fr.left, en.left - 150) << "the French caption is longer";
}
