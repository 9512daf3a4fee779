#pragma once
// What the OpenGL device tests share: SDL video started once per process, a
// fixture base owning one hidden window with a device on it, an RGB pixel,
// where a world point lands in a frame, a scene begun on a cleared back
// buffer, and the position + colour shader pair.
#include "KyDepthStencilState.h"
#include "KyGlGfx.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

// Starts SDL video once for the test process and keeps one hidden OpenGL
// window open: SDL unloads the GL driver with its last GL window, and a driver
// unloaded before exit hides the owner of its never-freed allocations from the
// leak checker. False when SDL has no video.
inline bool startVideo() {
    static bool started = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        KyGlGfx::setWindowAttributes();
        SDL_CreateWindow("keep", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return true;
    }();
    return started;
}

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// The pixel of a width × height frame (row 0 at the top) where the
// view-projection `vp` puts the world point p; false when it lands outside.
inline bool kyGlTestPixelOf(const KyMatrix& vp, const KyVector3& p, int width, int height, int& px, int& py) {
    const float x = p.x * vp.m[0][0] + p.y * vp.m[1][0] + p.z * vp.m[2][0] + vp.m[3][0];
    const float y = p.x * vp.m[0][1] + p.y * vp.m[1][1] + p.z * vp.m[2][1] + vp.m[3][1];
    const float w = p.x * vp.m[0][3] + p.y * vp.m[1][3] + p.z * vp.m[2][3] + vp.m[3][3];
    px = int((x / w * 0.5f + 0.5f) * float(width));
    py = int((0.5f - y / w * 0.5f) * float(height));
    return px >= 0 && py >= 0 && px < width && py < height;
}

// Clip-space position at location 0 and a colour at location 2, drawn as is.
inline const char* const kColorVertexSource = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
out vec4 vColor;
void main() { gl_Position = vec4(aPosition, 1.0); vColor = aColor; }
)";
inline const char* const kColorPixelSource = R"(#version 450 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Begins a scene on the back buffer cleared to `clear` (colour and depth),
// culling nothing; on the thread that owns the device.
inline void kyGlTestBeginCleared(KyGfx& gfx, const KyColor& clear) {
    gfx.beginScene(nullptr);
    KyGfxSetRenderTargetParams params;
    params.colorAction = kKyGfxActionClear;
    params.clearColor = clear;
    params.depthAction = kKyGfxActionClear;
    gfx.setRenderTarget(params);
    gfx.setCullMode(KyGfxCullMode::None);
}

class KyGlTestFixture : public ::testing::Test {
protected:
    // Opens the window and the device; skips the test (the caller returns
    // when IsSkipped()) without SDL video, a GL window or a 4.5 core context.
    void openDevice(const char* title, int width, int height) {
        if (!startVideo()) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        KyGlGfx::setWindowAttributes();
        window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
        gfx.reset(KyGlGfx::create());
        if (!gfx->init(window)) GTEST_SKIP() << "no OpenGL 4.5 core context: " << SDL_GetError();
    }
    // Begins a scene on the back buffer cleared to `clear`, culling nothing
    // and ignoring depth; the state is kept in `held`.
    void beginClearedScene(const KyColor& clear) {
        kyGlTestBeginCleared(*gfx, clear);
        KyDepthStencilState* always = gfx->createDepthStencilState({KyGfxCompareFunc::Always, 0});
        gfx->setDepthStencilState(always);
        held.push_back(always);
    }
    void closeDevice() {
        for (KyRefObj* object : held) object->removeRef();
        held.clear();
        gfx.reset();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<KyGlGfx> gfx;
    std::vector<KyRefObj*> held;  // references dropped by closeDevice
};
