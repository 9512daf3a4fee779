// One 1280×720 OpenGL frame of the composer with anti-alias, radial blur and
// grading against the same frame drawn straight into the back buffer, timed
// alternately in one run; the counter "post_chain_ratio" is the first's time
// over the second's. Each frame ends with a read-back so the GPU work counts.
#include "KyComposerBench.h"

#include <benchmark/benchmark.h>

namespace {

void composerPostChainRatio(benchmark::State& state) {
    KyComposerBench bench(state, "composer bench");
    if (!bench.ok()) return;
    KyComposerTestServices& services = bench.services();
    services.viewports->setViewportCount(1);
    services.viewports->setRadialBlurAmount(0, 0.2f);
    KyCamera camera = services.viewports->getViewport(0).camera;
    camera.getGfxSettings().tint = KyColor(255, 200, 160, 255);
    camera.getGfxSettings().gammaCurve = 1.2f;
    services.viewports->setCamera(0, camera);
    auto timedFrame = [&](bool effects) {
        KyGameGfxComposer& c = *services.composer;
        c.antiAlias = effects;
        c.radialBlur = effects;
        c.colorCorrection = effects;
        return bench.timeFrames(1);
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
BENCHMARK(composerPostChainRatio)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
