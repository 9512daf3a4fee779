#pragma once
// Starts SDL video once for the test process and keeps one hidden OpenGL
// window open: SDL unloads the GL driver with its last GL window, and a driver
// unloaded before exit hides the owner of its never-freed allocations from the
// leak checker. False when SDL has no video.
#include "KyGlGfx.h"

#include <SDL.h>

inline bool startVideo() {
    static bool started = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        KyGlGfx::setWindowAttributes();
        SDL_CreateWindow("keep", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return true;
    }();
    return started;
}
