// An infinite ocean's tick at complexities 4 to 8 and the ocean texture's
// update on the CPU (its 64 × 64 grid, no device), each reporting "ratio":
// its time per iteration over that of the ocean tick at complexity 6, the
// texture's own size, measured first in the same run.
#include "KyWaterBenchTiming.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterInfiniteOceanWave.h"
#include "KyWaterTexture.h"

#include <benchmark/benchmark.h>


namespace {
double g_oceanBaselineSeconds = 0.0;

KyWaterBaseOceanWaveDesc benchOceanDesc(int complexity) {
    KyWaterBaseOceanWaveDesc d = KyWaterFlatCourse::oceanDesc();
    d.complexity = complexity;
    return d;
}

double oceanTickSeconds(benchmark::State& state, int complexity) {
    auto* wave = new KyWaterInfiniteOceanWave(benchOceanDesc(complexity));
    wave->addRef();  // as the manager holds it, so the tick runs
    const double t = kyWaterBenchTimed(state, [&] {
        benchmark::DoNotOptimize(wave->tick(1.0f / 60.0f));
        benchmark::ClobberMemory();
    });
    wave->removeRef();
    wave->removeRef();
    return t;
}

void BM_OceanTickComplexity6Baseline(benchmark::State& state) { g_oceanBaselineSeconds = oceanTickSeconds(state, 6); }
BENCHMARK(BM_OceanTickComplexity6Baseline);

void BM_OceanTick(benchmark::State& state) {
    const double t = oceanTickSeconds(state, int(state.range(0)));
    if (g_oceanBaselineSeconds > 0.0) state.counters["ratio"] = t / g_oceanBaselineSeconds;
}
BENCHMARK(BM_OceanTick)->DenseRange(4, 8);

void BM_WaterTextureUpdate(benchmark::State& state) {
    KyWaterTexture texture;
    const double t = kyWaterBenchTimed(state, [&] {
        texture.tick(1.0f / 60.0f);
        texture.update();
        benchmark::DoNotOptimize(texture.getLevel(0));
    });
    if (g_oceanBaselineSeconds > 0.0) state.counters["ratio"] = t / g_oceanBaselineSeconds;
}
BENCHMARK(BM_WaterTextureUpdate);
}  // namespace
