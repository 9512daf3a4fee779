#pragma once
// The window's message handling on SDL: size, focus, keys with the Alt+Enter
// full-screen toggle, mouse as pointer input, game controller buttons, and
// idle-cursor hiding.
#include <cstdint>

struct SDL_Window;
union SDL_Event;

// Where key and pointer input goes; the input components install these.
struct KyInputSink {
    // Keys by physical position (SDL scancode).
    void (*keyDown)(int sdlScancode, bool repeat) = nullptr;
    void (*keyUp)(int sdlScancode) = nullptr;
    // kind: 0 move, 1 left down, 2 left up, 3 right down, 4 right up;
    // x and y as fractions of the client size.
    void (*mouse)(int kind, float x, float y) = nullptr;
    // A game controller's button (SDL joystick instance id, SDL button).
    void (*padButton)(int deviceId, int sdlButton, bool down) = nullptr;
    void (*appActive)(bool active) = nullptr;
    static KyInputSink& current();
};

class KyWindowEvents {
public:
    explicit KyWindowEvents(SDL_Window* window) : m_window(window) {}

    // Called once start-up has succeeded: drops input that arrived before,
    // shows the window and enters full screen (or stays in the window).
    void start(bool fullScreen = true);
    // Handles every queued event; true when a quit request was among them.
    bool pump();
    // Hides the cursor once the mouse has been idle for more than 4 s.
    void updateCursor();

    void handle(const SDL_Event& event, bool& quit);
    bool isFullscreen() const { return m_fullscreen; }
    uint32_t getClientWidth() const { return m_clientWidth; }
    uint32_t getClientHeight() const { return m_clientHeight; }

private:
    void toggleFullscreen();
    void setFullscreenState(bool on);
    bool getFullscreenState(bool& on) const;
    void rememberRect();

    SDL_Window* m_window;
    bool m_ready = false;
    bool m_fullscreen = false;
    int m_rect[4] = {0, 0, 0, 0};  // x, y, w, h when full screen was entered
    uint32_t m_clientWidth = 1;
    uint32_t m_clientHeight = 1;
    double m_lastMouseMove = 0.0;
    bool m_cursorShown = true;
};
