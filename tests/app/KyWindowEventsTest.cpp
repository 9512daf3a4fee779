// The window's event handling on an offscreen SDL window, with no graphics
// device: input before start-up, pointer scaling, focus, Alt+Enter, the
// quit request inside a pump and the idle cursor.
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFakeSys.h"
#include "KyScopedComponent.h"
#include "KyWindowEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct Record {
    std::string what;
    int code = 0;
    float x = 0.0f, y = 0.0f;
};
std::vector<Record> g_records;

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("Game", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        em.create();
        events.registerHandler("OnPauseActionGame", [](const KyParams&) { g_records.push_back({"pause"}); });
        g_records.clear();
        KyInputSink& sink = KyInputSink::current();
        sink.keyDown = [](int key, bool) { g_records.push_back({"down", key}); };
        sink.keyUp = [](int key) { g_records.push_back({"up", key}); };
        sink.mouse = [](int kind, float x, float y) { g_records.push_back({"mouse", kind, x, y}); };
        sink.appActive = [](bool active) { g_records.push_back({"active", active ? 1 : 0}); };
    }
    void TearDown() override {
        KyInputSink::current() = KyInputSink();
        events.unregisterAll();
        em.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    static SDL_Event mouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event button(bool down, uint8_t which, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event windowEvent(uint8_t which, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }
    static SDL_Event key(bool down, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        return e;
    }
    // Records other than the focus reports the offscreen window makes itself.
    static std::vector<Record> inputRecords() {
        std::vector<Record> out;
        for (const Record& r : g_records)
            if (r.what != "active") out.push_back(r);
        return out;
    }

    KyFakeSys sys;
    SDL_Window* window = nullptr;
    KyScopedComponent<KyEventManager> em;
    KyEventMap events;
};
}  // namespace

TEST_F(WindowEventsTest, InputBeforeStartIsIgnoredAndPointerUsesTheClientSize) {
    KyWindowEvents w(window);
    bool quit = false;
    for (const SDL_Event& e : {mouseMove(10, 10), key(true, SDLK_a), key(false, SDLK_a),
                               windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100),
                               windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)})
        w.handle(e, quit);
    EXPECT_TRUE(g_records.empty());
    EXPECT_EQ(w.getClientWidth(), 1u);

    w.start();
    g_records.clear();
    // Until the first size event the client size is the window's, 64 x 64.
    EXPECT_EQ(w.getClientWidth(), 64u);
    EXPECT_EQ(w.getClientHeight(), 64u);
    w.handle(mouseMove(32, 16), quit);
    w.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100), quit);
    w.handle(mouseMove(100, 50), quit);
    w.handle(button(true, SDL_BUTTON_LEFT, 50, 25), quit);
    w.handle(button(false, SDL_BUTTON_LEFT, 50, 25), quit);
    w.handle(button(true, SDL_BUTTON_RIGHT, 0, 100), quit);
    w.handle(button(false, SDL_BUTTON_RIGHT, 0, 100), quit);
    w.handle(button(true, SDL_BUTTON_MIDDLE, 1, 1), quit);  // not a pointer message
    struct Expect {
        int kind;
        float x, y;
    };
    const Expect expected[] = {{0, 0.5f, 0.25f}, {0, 0.5f, 0.5f},  {1, 0.25f, 0.25f},
                               {2, 0.25f, 0.25f},  {3, 0.0f, 1.0f},  {4, 0.0f, 1.0f}};
    const std::vector<Record> got = inputRecords();
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].what, "mouse") << i;
        EXPECT_EQ(got[i].code, expected[i].kind) << i;
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << i;
    }
    EXPECT_FALSE(quit);
}

TEST_F(WindowEventsTest, FocusKeysAndAltEnter) {
    KyWindowEvents w(window);
    w.start();
    ASSERT_TRUE(w.isFullscreen());
    g_records.clear();
    bool quit = false;
    w.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), quit);
    w.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), quit);
    ASSERT_EQ(g_records.size(), 3u);
    EXPECT_EQ(g_records[0].what, "active");
    EXPECT_EQ(g_records[0].code, 0);
    EXPECT_EQ(g_records[1].what, "pause");  // only on deactivation
    EXPECT_EQ(g_records[2].what, "active");
    EXPECT_EQ(g_records[2].code, 1);
    EXPECT_TRUE(w.isFullscreen());  // leaving and regaining focus keeps the flag

    g_records.clear();
    // Alt+Enter (either Alt, either Enter) never reaches the keyboard; with
    // no device to ask, the full-screen query fails and nothing changes.
    w.handle(key(true, SDLK_RETURN, KMOD_LALT), quit);
    w.handle(key(true, SDLK_KP_ENTER, KMOD_RALT), quit);
    EXPECT_TRUE(w.isFullscreen());
    // Alt+F4 is an ordinary key: it reaches the keyboard and does not quit.
    w.handle(key(true, SDLK_F4, KMOD_LALT), quit);
    w.handle(key(false, SDLK_F4, KMOD_LALT), quit);
    // An Alt held now counts as well as the one the event carries.
    SDL_SetModState(KMOD_LALT);
    w.handle(key(true, SDLK_RETURN), quit);
    SDL_SetModState(KMOD_NONE);
    w.handle(key(true, SDLK_RETURN), quit);
    const std::vector<Record> got = inputRecords();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].what, "down");
    EXPECT_EQ(got[0].code, int(SDL_SCANCODE_F4));
    EXPECT_EQ(got[1].what, "up");
    EXPECT_EQ(got[2].what, "down");
    EXPECT_EQ(got[2].code, int(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(quit);
}

TEST_F(WindowEventsTest, QuitInsideThePumpLetsTheRestThrough) {
    KyWindowEvents w(window);
    w.start();
    EXPECT_FALSE(w.pump());
    g_records.clear();
    SDL_Event quitEvent{};
    quitEvent.type = SDL_QUIT;
    SDL_Event first = mouseMove(1, 1), last = mouseMove(2, 2);
    ASSERT_EQ(SDL_PushEvent(&first), 1);
    ASSERT_EQ(SDL_PushEvent(&quitEvent), 1);
    ASSERT_EQ(SDL_PushEvent(&last), 1);
    EXPECT_TRUE(w.pump());
    int moves = 0;
    for (const Record& r : g_records) moves += r.what == "mouse" && r.code == 0;
    EXPECT_EQ(moves, 2);
    EXPECT_FALSE(w.pump());
}

TEST_F(WindowEventsTest, CursorHidesAfterFourIdleSecondsAndMovesShowIt) {
    KyWindowEvents w(window);
    w.start();
    bool quit = false;
    // The idle time counts from the clock's start when the mouse never moved.
    sys.setTime(4.0);
    w.updateCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    sys.setTime(4.01);
    w.updateCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Buttons alone do not show it; a move does and restarts the idle time.
    w.handle(button(true, SDL_BUTTON_LEFT, 3, 3), quit);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    w.handle(mouseMove(4, 4), quit);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    sys.setTime(8.0);
    w.updateCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    sys.setTime(8.02);
    w.updateCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}
