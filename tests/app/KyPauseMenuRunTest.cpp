// The title sequence and the pause menu in the started program, from the
// content package, read back from the frame: the maker's logo screen on
// black once it has faded in, then, in the race, the pause menu over the
// darkened and glitching race with the clock stopped, and the race running
// again after Resume. KY_TITLE_PNG=<path> and KY_PAUSE_MENU_PNG=<path> also
// write the two frames as PNGs (run under xvfb-run for the docs' pictures).
#include "KyActionGameMode.h"
#include "KyEventManager.h"
#include "KyFadeManager.h"
#include "KyGameApp.h"
#include "KyGameGfxComposer.h"
#include "KyGameModeManager.h"
#include "KyGfxSort.h"
#include "KyGlGfx.h"
#include "KyParams.h"
#include "KyPauseMenu.h"
#include "KyTestPng.h"
#include "KyTickManager.h"
#include "KyTitleSequenceGameMode.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct PauseMenuRunFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    bool read() {
        drawGame();
        auto* gfx = dynamic_cast<KyGlGfx*>(KyGfx::instance());
        if (!gfx) return false;
        KyGfxSort::instance()->flush();
        SDL_GL_GetDrawableSize(gfx->getWindow(), &width, &height);
        rgba.assign(size_t(width) * height * 4, 0);
        return gfx->readBackBuffer(rgba.data(), rgba.size());
    }
    // Mean of the three channels over a box of fractions of the frame.
    double mean(float x0, float y0, float x1, float y1) const {
        double sum = 0.0;
        long n = 0;
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x, ++n)
                for (int c = 0; c < 3; ++c) sum += rgba[(size_t(y) * width + x) * 4 + c];
        return n ? sum / (3.0 * double(n)) : 0.0;
    }
};

std::string currentModeName() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    return modes ? modes->getCurrentModeName() : std::string();
}

// Ticks the program until `done` holds or `seconds` of real time have
// passed; false when a tick fails. The program runs on the real clock, so
// its fades and the start lights take real seconds, whatever number of
// ticks a quiet machine fits into them.
template <typename Done>
bool pauseMenuRunTickUntil(Done done, double seconds = 60.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
        if (!tickGame()) return false;
    return true;
}

template <typename T>
T* currentMode() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    KyGameMode* mode = modes ? modes->getCurrentMode() : nullptr;
    return mode && mode->isA(&T::kTypeRecord) ? static_cast<T*>(mode) : nullptr;
}
}  // namespace

TEST(PauseMenuRun, TheLogoScreenThenThePauseMenuOverTheDarkenedRaceInTheProgram) {
    char saves[] = "/tmp/ky_pause_menu_run_XXXXXX";
    ASSERT_NE(mkdtemp(saves), nullptr);
    ASSERT_EQ(setenv("XDG_DATA_HOME", saves, 1), 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    KyGlGfx::setWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("pause menu", 0, 0, 960, 540, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    params.window = window;
    KyLaunchOptions options;
    options.set("Menus", "On");
    ASSERT_TRUE(initSystemComponents(params, options));
    KyFadeManager* fade = KyFadeManager::instance();
    KyEventManager* events = KyEventManager::instance();

    // The logo screen, faded in and waiting: black around the logo.
    ASSERT_TRUE(pauseMenuRunTickUntil([] {
        const KyTitleSequenceGameMode* title = currentMode<KyTitleSequenceGameMode>();
        return title && title->getStateMachine().isInState("Wait");
    }));
    const KyTitleSequenceGameMode* title = currentMode<KyTitleSequenceGameMode>();
    ASSERT_NE(title, nullptr) << currentModeName();
    EXPECT_EQ(title->getScreen().getName(), "Screens/TitleTallowin");
    EXPECT_EQ(fade->getAmount(), 0.0f);
    PauseMenuRunFrame logo;
    ASSERT_TRUE(logo.read());
    EXPECT_LT(logo.mean(0.0f, 0.0f, 0.2f, 0.2f), 4.0) << "black around the logo";
    EXPECT_GT(logo.mean(0.35f, 0.25f, 0.65f, 0.5f), 20.0) << "the logo";
    if (const char* png = std::getenv("KY_TITLE_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, logo.rgba.data(), logo.width, logo.height)) << png;
    // "OnNextScreen" ends the wait; the front end follows the fade-out.
    events->broadcast("OnNextScreen", KyParams());
    ASSERT_TRUE(pauseMenuRunTickUntil([] { return currentModeName() == "FrontEnd"; }));
    ASSERT_EQ(currentModeName(), "FrontEnd");

    // A quick race, running for a second after its start.
    KyParams quickRace;
    quickRace.addString("QuickRaceEvent");
    events->broadcast("OnStartActionGame", quickRace);
    KyActionGameMode* action = nullptr;
    ASSERT_TRUE(pauseMenuRunTickUntil([&] {
        action = currentMode<KyActionGameMode>();
        return action && action->getStateMachine().isInState("Run") && fade->getAmount() == 0.0f;
    }));
    ASSERT_NE(action, nullptr) << currentModeName();
    for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(tickGame());
    PauseMenuRunFrame race;
    ASSERT_TRUE(race.read());

    // Paused: the menu's screen over the race, darkened beside the panel.
    KyPauseMenu* menu = action->getPauseMenu();
    ASSERT_NE(menu, nullptr);
    events->broadcast("OnPauseActionGame", KyParams());
    ASSERT_TRUE(pauseMenuRunTickUntil([&] { return menu->isShowingScreen(); }));
    ASSERT_TRUE(menu->isShowingScreen()) << menu->getStateName() << " " << menu->isOpen();
    EXPECT_EQ(menu->getCurrentScreen(), "Screens/Pause");
    EXPECT_EQ(KyTickManager::instance()->getPauseRequestCount(), 1);
    EXPECT_TRUE(KyGameGfxComposer::instance()->linesEffectOn);
    EXPECT_NE(KyGameGfxComposer::instance()->linesEffectParams.glitchTexture, nullptr) << "UI/PauseGlitch";
    PauseMenuRunFrame paused;
    ASSERT_TRUE(paused.read());
    for (const float x0 : {0.0f, 0.8f}) {
        const double before = race.mean(x0, 0.1f, x0 + 0.2f, 0.9f), after = paused.mean(x0, 0.1f, x0 + 0.2f, 0.9f);
        // Alpha 160 of near black leaves 37 %, and the lines take a little more.
        EXPECT_LT(after, before * 0.5) << "darkened at " << x0 << ": " << before << " -> " << after;
        EXPECT_GT(after, before * 0.15) << "the race shows through at " << x0;
    }
    if (const char* png = std::getenv("KY_PAUSE_MENU_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, paused.rgba.data(), paused.width, paused.height)) << png;

    // Resume: the background fades out, then the race runs on.
    events->broadcast("OnResumeActionGame", KyParams());
    ASSERT_TRUE(pauseMenuRunTickUntil([&] { return !menu->isOpen(); }));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(KyTickManager::instance()->getPauseRequestCount(), 0);
    EXPECT_FALSE(KyGameGfxComposer::instance()->linesEffectOn);

    releaseSystemComponents();
    SDL_DestroyWindow(window);
    SDL_Quit();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(saves);
}
