// The --debug-shapes development overlay in the real frame loop: start-up as
// the program does it, then frames with the switch off and on, counting the
// device draws the immediate drawing adds. KY_DEBUG_SHAPES_PNG=FILE also
// writes the frame with the shapes as a PNG (the picture in docs/).
#include "KyAudio.h"
#include "KyGameApp.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGlGfx.h"
#include "KyTestPng.h"
#include "KyTickManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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
    // The picture is taken from a window of its own, as the game opens one.
    const char* png = std::getenv("KY_DEBUG_SHAPES_PNG");
    SDL_Window* window = nullptr;
    if (png) {
        KyGlGfx::setWindowAttributes();
        window = SDL_CreateWindow("debug shapes", 0, 0, 640, 360, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        params.window = window;
    }
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyTickManager::instance()->unregisterHandlers(KyAudio::instance());
    ASSERT_NE(KyGfx::instance(), nullptr);

    KyAppDiagnostics::current().debugShapes = false;
    const unsigned plain = drawCallsOfOneFrame();
    KyAppDiagnostics::current().debugShapes = true;
    const unsigned withShapes = drawCallsOfOneFrame();
    if (png) {
        auto* gl = dynamic_cast<KyGlGfx*>(KyGfx::instance());
        ASSERT_NE(gl, nullptr) << "the picture needs the OpenGL device";
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(gl->getWindow(), &width, &height);
        std::vector<uint8_t> frame(size_t(width) * height * 4);
        ASSERT_TRUE(gl->readBackBuffer(frame.data(), frame.size())) << width << "x" << height;
        EXPECT_TRUE(kyWriteTestPng(png, frame.data(), width, height)) << png;
    }
    KyAppDiagnostics::current().debugShapes = false;
    // Box, sphere, arrow and rectangles one draw each, the capsule three, the
    // 24-segment ellipse one per segment.
    EXPECT_EQ(withShapes - plain, 33u);

    releaseSystemComponents();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}
