/*
 * Turns SDL's event queue into hook calls, window state and a quit flag. start must run first:
 * until it sets m_ready, handle ignores everything but a quit request. After that pump drains the
 * queue through handle, which keeps the client size that pointer positions are divided by and the
 * time of the last mouse move that updateCursor compares against. m_fullscreen holds the mode
 * asked for, while getFullscreenState asks the graphics device for the actual one; the two differ
 * while a full-screen window is out of focus.
 */
#include "KyWindowEvents.h"

#include "KyEventManager.h"
#include "KyGfxSort.h"
#include "KyGlGfx.h"
#include "KyLog.h"
#include "KySys.h"

#include <SDL.h>

// Returns the program's one sink by reference, so wiring code changes the hooks in place and
// handle sees the change at its next event.
KyInputSink& KyInputSink::current() {
    static KyInputSink sink;
    return sink;
}

void KyWindowEvents::start(bool fullScreen) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    // The range runs from key events through the mouse wheel. SDL_QUIT lies outside both flushed
    // ranges, so an early quit request still reaches pump.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    // The size events just dropped may be the only ones a window that never
    // changes size gets: pointer positions are fractions of this size.
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    // A zero size is not stored: the members keep their initial 1, which leaves the pointer
    // division valid.
    if (w > 0 && h > 0) {
        m_clientWidth = uint32_t(w);
        m_clientHeight = uint32_t(h);
    }
    m_ready = true;
    SDL_ShowWindow(m_window);
    if (!fullScreen) return;
    m_fullscreen = true;
    // Must come before the switch, since afterwards the window's position and size would be those
    // of full screen.
    rememberRect();
    setFullscreenState(true);
}

bool KyWindowEvents::pump() {
    // handle only ever sets this, so a quit request does not stop the rest of the queue from being
    // handled.
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, quit);
    return quit;
}

void KyWindowEvents::updateCursor() {
    KySys* sys = KySys::instance();
    const double now = sys ? sys->getTime() : 0.0;
    // With the last move at 10.0, the cursor still shows at 14.0 and is hidden at 14.1. Without
    // KySys the time is 0, so the limit is not reached.
    if (now - m_lastMouseMove > 4.0 && m_cursorShown) {
        SDL_ShowCursor(SDL_DISABLE);
        m_cursorShown = false;
    }
}

void KyWindowEvents::rememberRect() {
    SDL_GetWindowPosition(m_window, &m_rect[0], &m_rect[1]);
    SDL_GetWindowSize(m_window, &m_rect[2], &m_rect[3]);
}

// The return value tells whether the state could be read; `on` means something only when it is
// true.
bool KyWindowEvents::getFullscreenState(bool& on) const {
    KyGlGfx* gfx = KyGlGfx::instance();
    return gfx && gfx->getFullscreenState(&on);
}

void KyWindowEvents::setFullscreenState(bool on) {
    // The swap chain changes with the mode: no frame may be drawing into it.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    if (KyGlGfx* gfx = KyGlGfx::instance()) gfx->setFullscreenState(on);
}

void KyWindowEvents::toggleFullscreen() {
    bool on = false;
    // The device's actual state decides the direction, not m_fullscreen; with no readable state
    // nothing changes.
    if (!getFullscreenState(on)) return;
    if (!on) {
        m_fullscreen = true;
        rememberRect();
        setFullscreenState(true);
    } else {
        m_fullscreen = false;
        setFullscreenState(false);
        // The window leaves full screen first, then gets back the rectangle saved on entry.
        SDL_SetWindowPosition(m_window, m_rect[0], m_rect[1]);
        SDL_SetWindowSize(m_window, m_rect[2], m_rect[3]);
    }
    // Asks again, so the log shows the mode really in force even if the switch did not take.
    const bool now = getFullscreenState(on) && on;
    kyLog("window: full screen %s\n", now ? "on" : "off");
}

void KyWindowEvents::handle(const SDL_Event& event, bool& quit) {
    KyInputSink& sink = KyInputSink::current();
    switch (event.type) {
    case SDL_QUIT:
        quit = true;
        return;
    case SDL_WINDOWEVENT:
        if (!m_ready) return;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_clientWidth = uint32_t(event.window.data1);
            m_clientHeight = uint32_t(event.window.data2);
            if (KyGfx* gfx = KyGfx::instance()) {
                // Queued frames must finish before the resize changes what they draw into.
                if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
                int w = 0, h = 0;
                // The drawable size is in pixels and can exceed the window size on high-density
                // displays, so it is queried separately; pointer fractions keep using the window
                // size.
                SDL_GL_GetDrawableSize(m_window, &w, &h);
                gfx->resize(nullptr, w, h);  // ignores 0 and unchanged sizes
                int drawW = 0, drawH = 0;
                gfx->getDisplaySize(nullptr, &drawW, &drawH);
                kyLog("window: %ux%u, drawing %dx%d\n", unsigned(m_clientWidth), unsigned(m_clientHeight), drawW, drawH);
            }
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            const bool active = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (sink.appActive) sink.appActive(active);
            // Sent on focus loss in windowed mode too; regaining focus broadcasts nothing.
            if (!active)
                if (KyEventManager* em = KyEventManager::instance()) em->broadcast("OnPauseActionGame", KyParams());
            // m_fullscreen stays true through a focus loss, which is how the later gain knows to
            // return to full screen.
            if (!m_fullscreen) return;
            if (active) {
                SDL_RestoreWindow(m_window);
                setFullscreenState(true);
            } else {
                SDL_MinimizeWindow(m_window);
                setFullscreenState(false);
            }
            return;
        }
        default:
            return;
        }
    case SDL_KEYDOWN:
        if (!m_ready) return;
        // Alt as the event saw it or as it is held now (events pushed into
        // the queue carry their own modifiers).
        if ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
            ((event.key.keysym.mod | SDL_GetModState()) & KMOD_ALT)) {
            // Auto-repeat is swallowed as well, so holding the keys toggles once and Enter never
            // reaches the sink as a key press.
            if (!event.key.repeat) toggleFullscreen();
            return;
        }
        if (sink.keyDown) sink.keyDown(event.key.keysym.scancode, event.key.repeat != 0);
        return;
    case SDL_KEYUP:
        if (!m_ready) return;
        if (sink.keyUp) sink.keyUp(event.key.keysym.scancode);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (m_ready && sink.padButton)
            sink.padButton(int(event.cbutton.which), int(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!m_ready) return;
        // Kind 0 is a move, so the motion branch leaves it as it is; buttons other than left and
        // right return before reaching the sink.
        int kind = 0, x = 0, y = 0;
        if (event.type == SDL_MOUSEMOTION) {
            x = event.motion.x;
            y = event.motion.y;
        } else {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (event.button.button == SDL_BUTTON_LEFT)
                kind = down ? 1 : 2;
            else if (event.button.button == SDL_BUTTON_RIGHT)
                kind = down ? 3 : 4;
            else
                return;
            x = event.button.x;
            y = event.button.y;
        }
        // In a window 1280 wide, x = 320 is reported as 0.25.
        if (sink.mouse) sink.mouse(kind, float(uint32_t(x)) / float(m_clientWidth), float(uint32_t(y)) / float(m_clientHeight));
        // Only motion restarts the idle time and brings the cursor back; clicks leave both alone.
        if (kind == 0) {
            if (!m_cursorShown) {
                SDL_ShowCursor(SDL_ENABLE);
                m_cursorShown = true;
            }
            KySys* sys = KySys::instance();
            m_lastMouseMove = sys ? sys->getTime() : 0.0;
        }
        return;
    }
    default:
        return;
    }
}
