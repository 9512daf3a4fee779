// The fluids object over the flat course: updateWaterData plus computeForces
// for a closed 500-triangle hull, in one sub-step and in a frame of 8 hulls ×
// 6 sub-steps, each reported as "ratio", its time per iteration over that of
// the batch water query alone over the hull's vertices (the baseline, which
// runs first in the same run).
#include "KyFluidsFakes.h"
#include "KyFluidsObject.h"
#include "KyWaterFlatCourse.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {
// Times hull force computation against a plain water query. Each benchmark builds its own scene,
// whose constructor advances the water once, bakes the hull and hands the same mesh to eight
// objects; nothing ticks the water afterwards, so all iterations see the same surface. The first
// benchmark leaves its seconds per iteration in this variable and the later two divide by it, so
// they must run after it in the same process. While it is still zero they leave "ratio" out.
double g_fluidsQuerySeconds = 0.0;

// A closed ellipsoid 4 × 8 × 2 m: 25 slices, 11 stacks, 2 · 25 · 10 = 500
// triangles over 252 vertices, wound outwards.
std::vector<KyVector3> fluidsBenchHullTriangles() {
    constexpr int kSlices = 25, kStacks = 11;
    auto at = [](int stack, int slice) {
        const float theta = 3.1415927f * float(stack) / kStacks;
        // The modulo makes slice 25 reuse slice 0's angle, so the seam's corners match exactly
        // instead of differing by the rounding of sin and cos at a full turn.
        const float phi = 6.2831855f * float(slice % kSlices) / kSlices;
        if (stack == 0) return KyVector3(0, 0, 1);
        if (stack == kStacks) return KyVector3(0, 0, -1);
        return KyVector3(2.0f * std::sin(theta) * std::cos(phi), 4.0f * std::sin(theta) * std::sin(phi),
                         std::cos(theta));
    };
    std::vector<KyVector3> out;
    for (int st = 0; st < kStacks; ++st)
        for (int sl = 0; sl < kSlices; ++sl) {
            const KyVector3 a = at(st, sl), b = at(st + 1, sl), c = at(st + 1, sl + 1), d = at(st, sl + 1);
            // At the top pole a and d coincide, and at the bottom pole b and c do, so each end
            // drops its zero-area triangle: 22 - 2 = 20 per slice, 500 in all.
            if (st != 0) out.insert(out.end(), {a, b, d});
            if (st != kStacks - 1) out.insert(out.end(), {b, c, d});
        }
    return out;
}

KyMatrix fluidsBenchPlacement(int hull) {
    KyMatrix m = KyMatrix::kIdentity;
    // Hull 0 sits at x = -30 and hull 7 at x = 26; hulls 4 m wide at 8 m spacing never overlap.
    m.setTranslation({-30.0f + 8.0f * float(hull), 10.0f, 0.2f});  // on the swell
    return m;
}

template <typename Fn>
double fluidsTimed(benchmark::State& state, Fn&& fn) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) fn();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Zero iterations give 0, which the ratio checks read as no baseline.
    return state.iterations() ? seconds / double(state.iterations()) : 0.0;
}

struct KyFluidsBenchScene {
    KyFluidsBenchScene() {
        course.water->tick(1.0f);
        if (!kyBakeFluidsMesh(kyFluidsSourceDocument(fluidsBenchHullTriangles()), mesh)) return;
        for (KyFluidsObject& o : hulls) {
            o.setGravitySource(&gravity);
            o.useFluidsMesh(mesh);
        }
    }
    void step(int hull, int flags) {
        // One body serves all hulls, so its transform is set anew on each step; the forces never
        // move a hull.
        body.transform = fluidsBenchPlacement(hull);
        hulls[hull].updateWaterData(body.transform);
        hulls[hull].computeForces(body, flags);
    }
    KyWaterFlatCourse course;
    KyFluidsMeshAsset mesh;
    KyFakeFluidsBody body;
    KyFakeFluidsGravity gravity;
    // Declared last so that the hulls are destroyed before the mesh and gravity source they were
    // given.
    KyFluidsObject hulls[8];
};

constexpr int kFluidsAllForces = KyFluidsObject::kDrag | KyFluidsObject::kBuoyancy | KyFluidsObject::kImpact;

void BM_BatchQueryOverHullVertices(benchmark::State& state) {
    KyFluidsBenchScene scene;
    std::vector<KyWaterPhysicsVertex> verts(size_t(scene.mesh.verts.size()));
    const KyMatrix m = fluidsBenchPlacement(0);
    g_fluidsQuerySeconds = fluidsTimed(state, [&] {
        // The move to world space is timed too, as part of the baseline.
        for (size_t i = 0; i < verts.size(); ++i) verts[i].position = m.transformPoint(scene.mesh.verts[int32_t(i)].xyz());
        KyWaterSurfaceDataParams p = KyWaterFlatCourse::batchParams(verts);
        scene.course.water->getSurfaceData(p);
        benchmark::DoNotOptimize(verts.data());
    });
    state.counters["verts"] = double(verts.size());
    state.counters["tris"] = double(scene.mesh.tris.size());
}
BENCHMARK(BM_BatchQueryOverHullVertices);

void BM_FluidsHullOneSubStep(benchmark::State& state) {
    KyFluidsBenchScene scene;
    const double seconds = fluidsTimed(state, [&] {
        scene.step(0, kFluidsAllForces);
        benchmark::DoNotOptimize(scene.hulls[0].totalForce);
    });
    if (g_fluidsQuerySeconds > 0.0) state.counters["ratio"] = seconds / g_fluidsQuerySeconds;
    state.counters["submerged"] = scene.hulls[0].submergedVolume / scene.mesh.volume;
}
BENCHMARK(BM_FluidsHullOneSubStep);

void BM_FluidsFrameEightHullsSixSubSteps(benchmark::State& state) {
    KyFluidsBenchScene scene;
    const double seconds = fluidsTimed(state, [&] {
        // One iteration is 48 steps, so this ratio must be divided by 48 to compare it with the
        // single sub-step's.
        for (int sub = 0; sub < 6; ++sub)
            for (int h = 0; h < 8; ++h) scene.step(h, kFluidsAllForces);
        benchmark::DoNotOptimize(scene.hulls[7].totalForce);
    });
    if (g_fluidsQuerySeconds > 0.0) state.counters["ratio"] = seconds / g_fluidsQuerySeconds;
}
BENCHMARK(BM_FluidsFrameEightHullsSixSubSteps);
}  // namespace
