#pragma once
// What the composer benchmarks share: a hidden 1280×720 window with an OpenGL
// 4.5 device, and the composer's frames timed each with a read-back of the
// back buffer, so the GPU work counts.
#include "KyComposerTestContent.h"

#include "KyGlGfx.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class KyComposerBenchDevice {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    // Without SDL video or an OpenGL 4.5 core context the benchmark is
    // skipped with the reason, and ok() is false.
    KyComposerBenchDevice(benchmark::State& state, const char* title) {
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
        }
    }
    ~KyComposerBenchDevice() {
        m_gfx.reset();
        if (m_window) SDL_DestroyWindow(m_window);
    }
    KyComposerBenchDevice(const KyComposerBenchDevice&) = delete;
    KyComposerBenchDevice& operator=(const KyComposerBenchDevice&) = delete;

    bool ok() const { return m_gfx != nullptr; }

    // Seconds for `count` frames of the services' composer, each read back.
    double timeFrames(KyComposerTestServices& services, int64_t count) {
        const auto start = std::chrono::steady_clock::now();
        for (int64_t i = 0; i < count; ++i) {
            services.frame();
            m_gfx->readBackBuffer(m_pixels.data(), m_pixels.size());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    SDL_Window* m_window = nullptr;
    std::unique_ptr<KyGlGfx> m_gfx;
    std::vector<uint8_t> m_pixels = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4);
};
