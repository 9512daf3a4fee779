// The water renderer's build of the flat course's 1024 m surface, for one and
// two viewports at "Water/Detail" 0.5, 1 and 2: each reports its patch,
// vertex and index counts and "ratio", its time per build over that of one
// viewport at detail 1 (the baseline, which runs first in the same run).
#include "KyWaterBenchTiming.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterRenderer.h"

#include <benchmark/benchmark.h>

namespace {
double g_rendererBaselineSeconds = 0.0;

KyCamera rendererBenchCamera(int viewport) {
    KyCamera camera;
    camera.setProjection(1.0f, 16.0f / 9.0f, 0.5f, 5000.0f);
    // Two boats' chase cameras a little apart, both low over the water.
    const float x = viewport == 0 ? -20.0f : 35.0f;
    camera.setViewMatrix({x, -60.0f, 6.0f}, {x, 40.0f, 0.0f}, {0, 0, 1});
    return camera;
}

void rendererBenchBuild(benchmark::State& state, int viewports, float detail, bool baseline) {
    KyWaterFlatCourse course;
    KyWaterRenderer* renderer = course.water->getWaterRenderer();
    renderer->setDetail(detail);
    const KyCamera cameras[2] = {rendererBenchCamera(0), rendererBenchCamera(1)};
    const double seconds = kyWaterBenchTimed(state, [&] {
        for (int v = 0; v < viewports; ++v) renderer->buildSurface(*course.surface, cameras[v], v);
        renderer->flip();
    });
    const KyWaterRenderer::FrameCounts& counts = renderer->getLastFrameCounts();
    state.counters["patches"] = double(counts.patches);
    state.counters["vertices"] = double(counts.vertices);
    state.counters["indices"] = double(counts.indices);
    if (baseline) g_rendererBaselineSeconds = seconds;
    state.counters["ratio"] = g_rendererBaselineSeconds > 0.0 ? seconds / g_rendererBaselineSeconds : 0.0;
}

void BM_WaterBuildOneViewportDetail1(benchmark::State& state) { rendererBenchBuild(state, 1, 1.0f, true); }
void BM_WaterBuild(benchmark::State& state) {
    rendererBenchBuild(state, int(state.range(0)), float(state.range(1)) / 100.0f, false);
}
}  // namespace

BENCHMARK(BM_WaterBuildOneViewportDetail1)->Unit(benchmark::kMicrosecond);
// Arguments: viewports, detail × 100.
BENCHMARK(BM_WaterBuild)
    ->ArgNames({"viewports", "detail%"})
    ->Args({1, 50})
    ->Args({1, 100})
    ->Args({1, 200})
    ->Args({2, 50})
    ->Args({2, 100})
    ->Args({2, 200})
    ->Unit(benchmark::kMicrosecond);
