// The game's real input road: SDL key events through the window's event
// handling and an SDL controller through the game-pad component reach the
// named channels of the input manager, set up from the content's "InputDB".
#include "KyGameApp.h"
#include "KyGamePad.h"
#include "KyInputManager.h"
#include "KyVirtualPad.h"
#include "KyWindowEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {
const std::string kInputRunContent = std::string(KY_BINARY_DIR) + "/content";

void pushKey(bool down, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&e);
}

void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(tickGame());
}
}  // namespace

TEST(InputRun, KeyboardAndGamePadDriveThrottleSteeringAndBoost) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    KyVirtualPad pad;  // plugged in when the game starts
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Game", 0, 0, 320, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    KyStartupParams params;
    params.rootPath = kInputRunContent;
    params.window = window;
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyInputManager* im = KyInputManager::instance();
    ASSERT_NE(im, nullptr);
    ASSERT_TRUE(KyGamePad::instance()->getController(0)->connected);
    KyWindowEvents events(window);
    events.start();

    // The keyboard set, as the control-method choice makes it on a key press.
    im->setActiveMapping(KyInputManager::kKeyboardSet);
    for (SDL_Scancode s : {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE}) pushKey(true, s);
    events.pump();
    // Two frames: the smoothed channels move on the previous frame's step,
    // which is 0 in the first one.
    frames(2);
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Throttle"), 1.0f);
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Steering"), -1.0f);
    EXPECT_TRUE(im->getButtonValue(0, "Boost"));
    EXPECT_GT(im->getAxisValue(0, "Throttle"), 0.0f);
    for (SDL_Scancode s : {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE}) pushKey(false, s);
    events.pump();
    frames(2);
    EXPECT_EQ(im->getRawAxisValue(0, "Throttle"), 0.0f);
    EXPECT_FALSE(im->getButtonValue(0, "Boost"));

    // The game-pad set, with the controller's trigger, stick and A button.
    im->setActiveMapping(KyInputManager::kGamePadSet);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    events.pump();
    frames(2);
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Throttle"), 1.0f);
    EXPECT_FLOAT_EQ(im->getRawAxisValue(0, "Steering"), 1.0f);
    EXPECT_TRUE(im->getButtonValue(0, "Boost"));
    EXPECT_FALSE(im->getButtonValue(1, "Boost"));

    releaseSystemComponents();
    EXPECT_EQ(KyInputManager::instance(), nullptr);
    pad.unplug();
    SDL_DestroyWindow(window);
    SDL_Quit();
}
