// Wakes over the flat course: the swell evaluated alone over 64 render
// batches of 25 vertices (the baseline), then 16 wake segments updated (and
// so rebound) once a frame and evaluated over the same batches. The wake runs
// report "ratio", their time per iteration over the baseline's of this run
// (the baseline runs first).
#include "KyWaterBenchTiming.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterWakeWave.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
double g_baselineSeconds = 0.0;
constexpr int kBatches = 64, kSide = 5, kSegments = 16;

// 5 x 5 vertices 1 m apart, batches 8 m apart in x and along y.
std::vector<KyWaterRenderVertex> makeBatches() {
    std::vector<KyWaterRenderVertex> verts;
    for (int b = 0; b < kBatches; ++b)
        for (int i = 0; i < kSide * kSide; ++i)
            verts.push_back({float(b % 8) * 8.0f - 28.0f + float(i % kSide), float(b / 8) * 8.0f + float(i / kSide),
                             0.0f, 0.0f, 0.0f, 0.0f});
    return verts;
}

void evaluate(const KyWaterWave& w, std::vector<KyWaterRenderVertex>& verts) {
    for (int b = 0; b < kBatches; ++b) {
        KyWaterSurfaceDataParams p;
        p.vertCount = kSide * kSide;
        p.verts = &verts[size_t(b) * kSide * kSide];
        p.stride = sizeof(KyWaterRenderVertex);
        p.renderLayout = 1;
        w.getSurfaceData(p);
    }
}

KyWaterWakeWaveParams node(float y) {
    KyWaterWakeWaveParams n;
    n.position = {0.0f, y, 0.0f};
    n.direction = {0.0f, 1.0f};
    n.falloffTime = 10.0f;
    n.decayTime = 2.0f;
    n.magnitude = 0.5f;
    n.range = 12.0f;
    n.speed = 6.0f;
    n.frequency = 4.0f;
    return n;
}


void BM_SwellOverRenderBatches(benchmark::State& state) {
    KyWaterFlatCourse course;
    std::vector<KyWaterRenderVertex> verts = makeBatches();
    g_baselineSeconds = kyWaterBenchTimed(state, [&] {
        evaluate(*course.swell, verts);
        benchmark::DoNotOptimize(verts.data());
    });
}
BENCHMARK(BM_SwellOverRenderBatches);

void BM_WakeSegmentsUpdatedAndEvaluated(benchmark::State& state) {
    KyWaterFlatCourse course;
    std::vector<KyWaterRenderVertex> verts = makeBatches();
    std::vector<KyWaterWakeWave*> wakes;
    for (int s = 0; s < kSegments; ++s) {
        wakes.push_back(course.water->createWakeWave(KyWaterWakeWaveDesc{}, node(float(s) * 4.0f)));
        wakes.back()->tick(1.0f);
    }
    float t = 0.0f;
    const double seconds = kyWaterBenchTimed(state, [&] {
        t = t < 1.0f ? t + 0.01f : 0.0f;
        for (int s = 0; s < kSegments; ++s) wakes[size_t(s)]->update(node(float(s) * 4.0f + 2.0f + t));
        for (const KyWaterWakeWave* w : wakes) evaluate(*w, verts);
        benchmark::DoNotOptimize(verts.data());
    });
    if (g_baselineSeconds > 0.0) state.counters["ratio"] = seconds / g_baselineSeconds;
    for (KyWaterWakeWave* w : wakes) {
        course.water->removeWave(w);
        w->removeRef();
    }
}
BENCHMARK(BM_WakeSegmentsUpdatedAndEvaluated);
}  // namespace
