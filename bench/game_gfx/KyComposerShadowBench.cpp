// One 1280×720 OpenGL frame of the composer with the shadow cascades and
// HBAO on against the same frame with both off, in one run; the counter
// "shadow_hbao_ratio" is the first's time over the second's. Each setting is
// timed in its own block (switching HBAO rebuilds its targets), and every
// frame ends with a read-back so the GPU work counts.
#include "KyComposerTestContent.h"

#include "KyGlGfx.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kBenchWidth = 1280;
constexpr int kBenchHeight = 720;

void composerShadowHbaoRatio(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    KyGlGfx::setWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("shadow bench", 0, 0, kBenchWidth, kBenchHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    std::unique_ptr<KyGlGfx> gfx(window ? KyGlGfx::create() : nullptr);
    if (!gfx || !gfx->init(window)) {
        state.SkipWithError("no OpenGL 4.5 core context");
        gfx.reset();
        if (window) SDL_DestroyWindow(window);
        return;
    }
    {
        KyComposerTestRoot root;
        KyComposerTestServices services(root.path, kComposerTestSettings);
        if (!services.ok || !services.composer->getShadowRenderer() || !services.composer->getHbao()) {
            state.SkipWithError("the composer's services or renderers did not start");
        } else {
            services.viewports->setViewportCount(1);
            std::vector<uint8_t> pixels(size_t(kBenchWidth) * kBenchHeight * 4);
            KyGameGfxComposer& c = *services.composer;
            auto timedFrames = [&](bool on, int64_t count) {
                c.shadowsOn = on;
                c.hbaoOn = on;
                c.hbaoEnabled = on;
                services.frame();  // rebuilds what the switch changed
                gfx->readBackBuffer(pixels.data(), pixels.size());
                const auto start = std::chrono::steady_clock::now();
                for (int64_t i = 0; i < count; ++i) {
                    services.frame();
                    gfx->readBackBuffer(pixels.data(), pixels.size());
                }
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            };
            double withPasses = 0.0, without = 0.0;
            for (auto _ : state) {
                withPasses += timedFrames(true, 4);
                without += timedFrames(false, 4);
            }
            const double frames = 4.0 * double(state.iterations());
            state.counters["shadow_hbao_ratio"] = without > 0.0 ? withPasses / without : 0.0;
            state.counters["shadow_hbao_ms"] = 1000.0 * withPasses / frames;
            state.counters["plain_ms"] = 1000.0 * without / frames;
        }
    }
    gfx.reset();
    SDL_DestroyWindow(window);
}
BENCHMARK(composerShadowHbaoRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
