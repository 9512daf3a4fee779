// The --debug-shapes development overlay in the real frame loop: start-up as
// the program does it, then frames with the switch off and on, counting the
// device draws the immediate drawing adds.
#include "KyAudio.h"
#include "KyGameApp.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyTickManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDebugShapesContent = std::string(KY_BINARY_DIR) + "/content";

unsigned drawCallsOfOneFrame() {
    KyGfx* gfx = KyGfx::instance();
    gfx->resetStats();
    drawGame();
    KyGfxSort::instance()->flush();
    gfx->resetStats();
    return gfx->getDrawCallCount();
}

}  // namespace

TEST(DebugShapesRun, SwitchAddsTheShapesDrawsToTheFrame) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = kDebugShapesContent;
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyTickManager::instance()->unregisterHandlers(KyAudio::instance());
    ASSERT_NE(KyGfx::instance(), nullptr);

    KyAppDiagnostics::current().debugShapes = false;
    const unsigned plain = drawCallsOfOneFrame();
    KyAppDiagnostics::current().debugShapes = true;
    const unsigned withShapes = drawCallsOfOneFrame();
    KyAppDiagnostics::current().debugShapes = false;
    // Box, sphere, arrow and rectangles one draw each, the capsule three, the
    // 24-segment ellipse one per segment.
    EXPECT_EQ(withShapes - plain, 33u);

    releaseSystemComponents();
    SDL_Quit();
}
