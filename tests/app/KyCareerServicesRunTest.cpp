// The career services in the started program, from the content package:
// every database and sheet of the content is held, the first visit of the
// front end shows the best tip in the pop-up manager's "SimpleAB" box with
// the game paused and the race it starts answers the box, the box above a
// half-way fade is read back from the frame, and the race music goes
// through its shuffled order one track a race, never over a track that
// still plays. KY_TIPBOX_PNG=<path> also writes the frame as a PNG (run
// under xvfb-run for the docs' picture).
#include "KyFadeManager.h"
#include "KyGameApp.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyGlGfx.h"
#include "KyPopupManager.h"
#include "KyStorageManager.h"
#include "KyTestPng.h"
#include "KyTickManager.h"
#include "KyTipManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct CareerFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    bool read() {
        auto* gfx = dynamic_cast<KyGlGfx*>(KyGfx::instance());
        if (!gfx) return false;
        KyGfxSort::instance()->flush();
        SDL_GL_GetDrawableSize(gfx->getWindow(), &width, &height);
        rgba.assign(size_t(width) * height * 4, 0);
        return gfx->readBackBuffer(rgba.data(), rgba.size());
    }
    // Channel c of the pixel at fractions (fx, fy) of the frame, y down.
    int at(float fx, float fy, int c) const {
        const int x = int(fx * float(width - 1)), y = int(fy * float(height - 1));
        return rgba[(size_t(y) * width + x) * 4 + c];
    }
};
}  // namespace

TEST(CareerServicesRun, TheContentsDataTipBoxFadeAndRaceMusicInTheProgram) {
    char saves[] = "/tmp/ky_career_run_XXXXXX";
    ASSERT_NE(mkdtemp(saves), nullptr);
    ASSERT_EQ(setenv("XDG_DATA_HOME", saves, 1), 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    // A window of the test's own, as the game opens one, so that the frame can be read back.
    KyGlGfx::setWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("career services", 0, 0, 960, 540, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    params.window = window;
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyGameUtil* util = KyGameUtil::instance();
    ASSERT_NE(util, nullptr);
    for (const char* name : KyGameUtil::kDatabaseNames) EXPECT_TRUE(util->isDatabaseLoaded(name)) << name;
    for (const char* name : KyGameUtil::kSheetNames) EXPECT_TRUE(util->isDatabaseLoaded(name)) << name;
    EXPECT_FALSE(util->getRandomCharacters().empty());
    EXPECT_EQ(util->getSheet("Events")[5][0].asString(), "S1_Race2") << "the series' rows in their order";

    // The front end's first visit shows a priority-5 tip; the race it starts answers the box.
    KyStorageManager* storage = KyStorageManager::instance();
    KyTipManager* tips = KyTipManager::instance();
    KyPopupManager* popups = KyPopupManager::instance();
    ASSERT_NE(popups, nullptr);
    const KyJsonContainer& shown = storage->getSharedData()["Tips"]["Shown"];
    for (int frame = 0; frame < 100 && shown.numMembers() == 0; ++frame) ASSERT_TRUE(tickGame());
    EXPECT_NE(shown["Boost"].asBool(), shown["Stunts"].asBool()) << "one of the two top tips";
    EXPECT_NE(tips->getBoxId(), 0);
    for (int frame = 0; frame < 2000 && tips->getOpenCount() > 0; ++frame) ASSERT_TRUE(tickGame());
    EXPECT_EQ(tips->getOpenCount(), 0);
    EXPECT_FALSE(tips->areTipsDisabled()) << "answered with the first button";
    for (int frame = 0; frame < 2000 && std::string(popups->getState(KyPopupManager::kMessageBoxChannel)) != "Inactive";
         ++frame)
        ASSERT_TRUE(tickGame());
    EXPECT_EQ(KyTickManager::instance()->getPauseRequestCount(), 0);
    // The next one is the other top tip; the game stays paused while it shows.
    ASSERT_TRUE(tips->showTip());
    EXPECT_TRUE(shown["Boost"].asBool() && shown["Stunts"].asBool());
    EXPECT_EQ(KyTickManager::instance()->getPauseRequestCount(), 1);
    for (int frame = 0; frame < 2000 && std::string(popups->getState(KyPopupManager::kMessageBoxChannel)) != "Active";
         ++frame)
        ASSERT_TRUE(tickGame());
    ASSERT_STREQ(popups->getState(KyPopupManager::kMessageBoxChannel), "Active");
    EXPECT_EQ(popups->getCurrentId(KyPopupManager::kMessageBoxChannel), tips->getBoxId());

    // The same frame clear and at a half-way fade: the fade halves the
    // picture under the box's dimmed background, the box stays above it.
    KyFadeManager* fade = KyFadeManager::instance();
    fade->startFadeIn(0.0f);
    drawGame();
    CareerFrame clear, half;
    ASSERT_TRUE(clear.read());
    fade->startFadeOut(1.0f);
    fade->advance(0.5f);
    EXPECT_EQ(int(std::lround(fade->getAmount() * 255.0f)), 128) << "black at alpha 128";
    drawGame();
    ASSERT_TRUE(half.read());
    for (const auto& [fx, fy] : {std::pair{0.02f, 0.05f}, std::pair{0.98f, 0.2f}, std::pair{0.5f, 0.95f}})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(half.at(fx, fy, c), clear.at(fx, fy, c) * 127 / 255, 3) << fx << "," << fy << " " << c;
    // Inside the box: its blue panel, the same with and without the fade.
    int panel = 0, glyphs = 0;
    double halfSum = 0.0, clearSum = 0.0;
    for (int y = int(0.40f * half.height); y < int(0.58f * half.height); ++y)
        for (int x = int(0.35f * half.width); x < int(0.65f * half.width); ++x) {
            const uint8_t* h = &half.rgba[(size_t(y) * half.width + x) * 4];
            const uint8_t* c = &clear.rgba[(size_t(y) * clear.width + x) * 4];
            panel += h[2] > 40 && h[0] < 60 && h[2] > h[0] + 20;
            glyphs += h[0] > 150 && h[1] > 150;
            for (int k = 0; k < 3; ++k) halfSum += h[k], clearSum += c[k];
        }
    const int area = int(0.18f * half.height) * int(0.30f * half.width);
    EXPECT_GT(panel, area / 2) << "the box's panel";
    // Outside the box the fade halves the picture; the panel lets a little
    // of the scene through, and no more of the fade.
    EXPECT_GT(halfSum / clearSum, 0.85) << "the box above the fade";
    EXPECT_GT(glyphs, 100) << "the tip's light glyphs on the panel";
    if (const char* png = std::getenv("KY_TIPBOX_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, half.rgba.data(), half.width, half.height)) << png;
    // The pad's B hides tips for good; the pause goes once the box has faded out.
    tips->closeTip("OnB");
    for (int frame = 0; frame < 2000 && tips->getOpenCount() > 0; ++frame) ASSERT_TRUE(tickGame());
    EXPECT_TRUE(tips->areTipsDisabled());
    EXPECT_EQ(KyTickManager::instance()->getPauseRequestCount(), 0);

    // Race music: Order[0], nothing over a playing track, then Order[1].
    util->stopMusic();
    storage->getGameData().removeMember("Music");
    const KyJsonContainer& list = util->getDatabase("ConstantDB")["MusicList"];
    ASSERT_EQ(list.size(), 3);
    ASSERT_TRUE(util->playMusic(1));
    const KyJsonContainer& order = storage->getGameData()["Music"]["Order"];
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(util->getMusicStreamName(), list[order[0].asInt()]["Stream"].asString());
    EXPECT_TRUE(util->isMusicPlaying());
    EXPECT_FALSE(util->playMusic(1));
    EXPECT_FALSE(util->playMusic(0));
    EXPECT_EQ(storage->getGameData()["Music"]["Index"].asInt(), 0);
    util->stopMusic();
    ASSERT_TRUE(util->playMusic(1));
    EXPECT_EQ(util->getMusicStreamName(), list[order[1].asInt()]["Stream"].asString());
    EXPECT_NEAR(util->getMusicGain(), 0.2511886f, 1e-5f) << "-12 dB";

    releaseSystemComponents();
    SDL_DestroyWindow(window);
    SDL_Quit();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(saves);
}
