// One 1280×720 OpenGL frame of the composer with the shadow cascades and
// HBAO on against the same frame with both off, in one run; the counter
// "shadow_hbao_ratio" is the first's time over the second's. Each setting is
// timed in its own block (switching HBAO rebuilds its targets), and every
// frame ends with a read-back so the GPU work counts.
#include "KyComposerBench.h"

#include <benchmark/benchmark.h>

namespace {

void composerShadowHbaoRatio(benchmark::State& state) {
    KyComposerBench bench(state, "shadow bench");
    if (!bench.ok()) return;
    KyComposerTestServices& services = bench.services();
    if (!services.composer->getShadowRenderer() || !services.composer->getHbao()) {
        state.SkipWithError("the composer's renderers did not start");
        return;
    }
    services.viewports->setViewportCount(1);
    KyGameGfxComposer& c = *services.composer;
    auto timedFrames = [&](bool on, int64_t count) {
        c.shadowsOn = on;
        c.hbaoOn = on;
        c.hbaoEnabled = on;
        bench.timeFrames(1);  // rebuilds what the switch changed
        return bench.timeFrames(count);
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
BENCHMARK(composerShadowHbaoRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
