// The program's start-up on the recording device (the benchmarks' whole
// frames): no window, the recording device listed where the OpenGL one
// would be, and the title sequence's frames recorded draw by draw.
#include "KyGameApp.h"
#include "KyGfxSort.h"
#include "KyGlGfx.h"
#include "KyNullGfx.h"
#include "KyRecordingDeviceStart.h"
#include "KySystemComponent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(RecordingDeviceRun, StartsWithoutAWindowInTheOpenGlDevicesPlaceAndRecordsTheFramesDraws) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    KyLaunchOptions options;
    options.set("Menus", "On");
    ASSERT_TRUE(startOnRecordingDevice(options, 1.0f / 30.0f));
    EXPECT_EQ(KyGlGfx::instance(), nullptr);
    KyNullGfx* gfx = KyNullGfx::instance();
    ASSERT_NE(gfx, nullptr);
    std::vector<std::string> names;
    for (const KySystemComponent* c : getEngineComponents()) names.push_back(c->getComponentName());
    const auto at = std::find(names.begin(), names.end(), "KyNullGfx");
    ASSERT_NE(at, names.end());
    EXPECT_EQ(*(at - 1), "KyDevConfig") << "in the OpenGL device's place";
    EXPECT_EQ(*(at + 1), "KyAudio");

    // Two seconds of the title sequence: its frames reach the device.
    size_t draws = 0;
    for (int pass = 0; pass < 60; ++pass) {
        gfx->clearRecording();
        ASSERT_TRUE(tickGame());
        drawGame();
        KyGfxSort::instance()->flush();
        draws = std::max(draws, gfx->getDraws().size());
        ASSERT_FALSE(gameQuitRequested());
    }
    EXPECT_GT(draws, 0u);

    releaseSystemComponents();
    SDL_Quit();
}
