// One 1280×720 OpenGL frame of the composer with anti-alias, radial blur and
// grading against the same frame drawn straight into the back buffer, timed
// alternately in one run; the counter "post_chain_ratio" is the first's time
// over the second's. Each frame ends with a read-back so the GPU work counts.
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

void composerPostChainRatio(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    KyGlGfx::setWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("composer bench", 0, 0, kBenchWidth, kBenchHeight,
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
        if (!services.ok) {
            state.SkipWithError("the composer's services did not start");
        } else {
            services.viewports->setViewportCount(1);
            services.viewports->setRadialBlurAmount(0, 0.2f);
            KyCamera camera = services.viewports->getViewport(0).camera;
            camera.getGfxSettings().tint = KyColor(255, 200, 160, 255);
            camera.getGfxSettings().gammaCurve = 1.2f;
            services.viewports->setCamera(0, camera);
            std::vector<uint8_t> pixels(size_t(kBenchWidth) * kBenchHeight * 4);
            auto timedFrame = [&](bool effects) {
                KyGameGfxComposer& c = *services.composer;
                c.antiAlias = effects;
                c.radialBlur = effects;
                c.colorCorrection = effects;
                const auto start = std::chrono::steady_clock::now();
                services.frame();
                gfx->readBackBuffer(pixels.data(), pixels.size());
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            };
            timedFrame(true);  // builds the targets and warms the pipelines
            timedFrame(false);
            double withChain = 0.0, straight = 0.0;
            for (auto _ : state) {
                withChain += timedFrame(true);
                straight += timedFrame(false);
            }
            state.counters["post_chain_ratio"] = straight > 0.0 ? withChain / straight : 0.0;
            state.counters["post_chain_ms"] = 1000.0 * withChain / double(state.iterations());
            state.counters["straight_ms"] = 1000.0 * straight / double(state.iterations());
        }
    }
    gfx.reset();
    SDL_DestroyWindow(window);
}
BENCHMARK(composerPostChainRatio)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
