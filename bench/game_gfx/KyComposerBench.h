#pragma once
// What the composer benchmarks share: a hidden 1280×720 window with an OpenGL
// 4.5 device, the composer's test content and services on it, and the
// composer's frames timed each with a read-back of the back buffer, so the
// GPU work counts.
#include "KyComposerTestContent.h"

#include "KyGlGfx.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class KyComposerBench {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    // Without SDL video, an OpenGL 4.5 core context or the composer's
    // services the benchmark is skipped with the reason, and ok() is false.
    // With `withModels` the content also holds the sample materials and
    // static models, and the factory knows their types.
    KyComposerBench(benchmark::State& state, const char* title, bool withModels = false) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError("no SDL video");
            return;
        }
        KyGlGfx::setWindowAttributes();
        m_window = SDL_CreateWindow(title, 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_gfx.reset(m_window ? KyGlGfx::create() : nullptr);
        if (!m_gfx || !m_gfx->init(m_window)) {
            state.SkipWithError("no OpenGL 4.5 core context");
            m_gfx.reset();
            return;
        }
        m_root = std::make_unique<KyComposerTestRoot>(withModels);
        m_services = std::make_unique<KyComposerTestServices>(
            m_root->path, kComposerTestSettings,
            withModels ? &kyComposerTestRegisterModelTypes : &kyComposerTestRegisterShaders);
        if (!m_services->ok) state.SkipWithError("the composer's services did not start");
    }
    ~KyComposerBench() {
        m_services.reset();
        m_root.reset();
        m_gfx.reset();
        if (m_window) SDL_DestroyWindow(m_window);
    }
    KyComposerBench(const KyComposerBench&) = delete;
    KyComposerBench& operator=(const KyComposerBench&) = delete;

    bool ok() const { return m_services && m_services->ok; }
    KyComposerTestServices& services() { return *m_services; }

    // Seconds for `count` frames of the composer, each read back.
    double timeFrames(int64_t count) {
        const auto start = std::chrono::steady_clock::now();
        for (int64_t i = 0; i < count; ++i) {
            m_services->frame();
            m_gfx->readBackBuffer(m_pixels.data(), m_pixels.size());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    SDL_Window* m_window = nullptr;
    std::unique_ptr<KyGlGfx> m_gfx;
    std::unique_ptr<KyComposerTestRoot> m_root;
    std::unique_ptr<KyComposerTestServices> m_services;
    std::vector<uint8_t> m_pixels = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4);
};
