// Queries over the flat course: one batch query over the vertices of a hull
// of about 500 triangles against the same number of single-point queries at
// those vertices (the baseline), and the whole "Water" tick. The batch and the
// tick report "ratio", their time per iteration over the baseline's of this
// run (the baseline runs first).
#include "KyWaterBenchTiming.h"
#include "KyWaterFlatCourse.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
double g_baselineSeconds = 0.0;

// A closed, hull-shaped ellipsoid 4 x 10 x 2 m around (x, y): 16 rings of 16
// segments, 480 triangles, 272 vertices.
std::vector<KyWaterPhysicsVertex> makeHull(float x, float y) {
    std::vector<KyWaterPhysicsVertex> verts;
    constexpr int kRings = 16, kSegments = 16;
    for (int r = 0; r <= kRings; ++r) {
        const float theta = 3.1415927f * float(r) / kRings;
        for (int s = 0; s < kSegments; ++s) {
            const float phi = 6.2831855f * float(s) / kSegments;
            KyWaterPhysicsVertex v;
            v.position = {x + 2.0f * std::sin(theta) * std::cos(phi), y + 5.0f * std::cos(theta),
                          1.0f * std::sin(theta) * std::sin(phi)};
            verts.push_back(v);
        }
    }
    return verts;
}



void reportRatio(benchmark::State& state, double perIteration) {
    if (g_baselineSeconds > 0.0) state.counters["ratio"] = perIteration / g_baselineSeconds;
}

void BM_PointQueriesAtHullVertices(benchmark::State& state) {
    KyWaterFlatCourse course;
    course.water->tick(1.0f);
    std::vector<KyWaterPhysicsVertex> hull = makeHull(0.0f, 10.0f);
    std::vector<KyWaterPhysicsVertex> out(hull.size());
    g_baselineSeconds = kyWaterBenchTimed(state, [&] {
        for (size_t i = 0; i < hull.size(); ++i) course.water->getSurfaceDataAtPoint(out[i], hull[i].position);
        benchmark::DoNotOptimize(out.data());
    });
    state.counters["verts"] = double(hull.size());
}
BENCHMARK(BM_PointQueriesAtHullVertices);

void BM_BatchQueryOverHull(benchmark::State& state) {
    KyWaterFlatCourse course;
    course.water->tick(1.0f);
    std::vector<KyWaterPhysicsVertex> hull = makeHull(0.0f, 10.0f);
    const double t = kyWaterBenchTimed(state, [&] {
        KyWaterSurfaceDataParams p = KyWaterFlatCourse::batchParams(hull);
        course.water->getSurfaceData(p);
        benchmark::DoNotOptimize(hull.data());
    });
    reportRatio(state, t);
}
BENCHMARK(BM_BatchQueryOverHull);

// The sample level's "Water" tick: its waves now (the renderer's build joins
// once the renderer lands).
void BM_WaterTick(benchmark::State& state) {
    KyWaterFlatCourse course;
    const double t = kyWaterBenchTimed(state, [&] { course.water->tick(1.0f / 60.0f); });
    reportRatio(state, t);
}
BENCHMARK(BM_WaterTick);
}  // namespace
