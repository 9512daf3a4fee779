// Physical keys to key indices on a US layout, and auto-repeat filtering.
#include "KyScopedComponent.h"
#include "KySdlKeyboard.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <vector>

// Checks the way from an SDL scancode to a key index, and from raw key events to callbacks. The
// mapping is a static lookup in which several scancodes may share an index, as both shift keys do,
// and 0 means no key. Events given to the keyboard component reach its listeners through tick(),
// with repeats and unmapped keys filtered out.
TEST(SdlKeyboard, ScancodesMapToTheKeysAUsLayoutPrints) {
    struct Case {
        int32_t scancode;
        int32_t key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_0, 1},          {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_9, 10},
        {SDL_SCANCODE_A, 11},         {SDL_SCANCODE_Z, 36},          {SDL_SCANCODE_BACKSPACE, 37},
        {SDL_SCANCODE_RETURN, 38},    {SDL_SCANCODE_KP_ENTER, 38},   {SDL_SCANCODE_SPACE, 39},
        {SDL_SCANCODE_TAB, 40},       {SDL_SCANCODE_EQUALS, 44},     {SDL_SCANCODE_APOSTROPHE, 45},
        {SDL_SCANCODE_SEMICOLON, 46}, {SDL_SCANCODE_GRAVE, 48},      {SDL_SCANCODE_BACKSLASH, 49},
        {SDL_SCANCODE_LEFTBRACKET, 50}, {SDL_SCANCODE_RIGHTBRACKET, 51}, {SDL_SCANCODE_LEFT, 52},
        {SDL_SCANCODE_DOWN, 55},      {SDL_SCANCODE_LSHIFT, 57},     {SDL_SCANCODE_RSHIFT, 57},
        {SDL_SCANCODE_RALT, 58},      {SDL_SCANCODE_RCTRL, 59},      {SDL_SCANCODE_ESCAPE, 60},
        {SDL_SCANCODE_PAUSE, 62},     {SDL_SCANCODE_PAGEUP, 67},     {SDL_SCANCODE_PAGEDOWN, 68},
        {SDL_SCANCODE_F1, 69},        {SDL_SCANCODE_F12, 80},
        // No key: the keypad's digits, F13, the system keys, codes out of range.
        {SDL_SCANCODE_KP_5, 0},       {SDL_SCANCODE_F13, 0},         {SDL_SCANCODE_LGUI, 0},
        {SDL_SCANCODE_UNKNOWN, 0},    {-1, 0},                       {SDL_NUM_SCANCODES, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KySdlKeyboard::keyForScancode(c.scancode), c.key) << c.scancode;
    // No scancode produces "CENTER".
    for (int32_t s = 0; s < SDL_NUM_SCANCODES; ++s) EXPECT_NE(KySdlKeyboard::keyForScancode(s), 56) << s;
}

TEST(SdlKeyboard, HeldKeyGivesOnePressAndOneRelease) {
    // Logs a release as the negated index, so one list shows both kinds of event and their order.
    // It is declared before the keyboard and so outlives it.
    struct Recorder final : KyKeyboard::Callback {
        void onKeyPressed(int32_t key) override { log.push_back(key); }
        void onKeyReleased(int32_t key) override { log.push_back(-key); }
        std::vector<int32_t> log;
    } r;
    KyScopedComponent<KySdlKeyboard> keyboard(std::in_place);
    ASSERT_TRUE(keyboard->init());
    EXPECT_EQ(KyKeyboard::instance(), keyboard);
    keyboard->addCallback(&r, false);
    keyboard->onKeyDown(SDL_SCANCODE_W, false);
    for (int i = 0; i < 5; ++i) keyboard->onKeyDown(SDL_SCANCODE_W, true);  // auto-repeat
    // The keypad's 5 maps to index 0; neither this press nor its release below may add to the log.
    keyboard->onKeyDown(SDL_SCANCODE_KP_5, false);                        // no key
    keyboard->tick(0.016f);
    // W is 33: the letters run on from A at 11, and W comes 22 places later.
    EXPECT_TRUE(keyboard->isKeyDown(33));
    keyboard->onKeyUp(SDL_SCANCODE_W);
    keyboard->onKeyUp(SDL_SCANCODE_KP_5);
    keyboard->tick(0.016f);
    EXPECT_EQ(r.log, (std::vector<int32_t>{33, -33}));
    // Destroying the component also has to clear the global instance, which is checked while the
    // test still runs.
    keyboard.reset();
    EXPECT_EQ(KyKeyboard::instance(), nullptr);
}
