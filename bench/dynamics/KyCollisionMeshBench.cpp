// Loading a baked collision mesh (the BVH copied in) against building the
// BVH of the same triangles, alternately in the same run, for 5k and 20k
// triangle grids. Reports both times and their ratio.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCollisionMesh.h"
#include "KyOptimizedBvh.h"
#include "KyStridingMesh.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

// A gently rolling grid of about `triangles` triangles.
KyCollisionMesh::KyScene gridOf(int triangles) {
    // Each cell takes two triangles, so the side is the root of half the count, rounded down: 5000
    // gives 50 cells a side and 20000 gives 100, both exact.
    const int side = int(std::sqrt(double(triangles) / 2.0));
    std::vector<KyVector3> corners;
    // Height depends only on the grid point, so neighbouring cells get the same height for a
    // shared corner and the surface has no cracks.
    auto h = [](int x, int y) { return 0.3f * std::sin(float(x) * 0.7f) * std::cos(float(y) * 0.5f); };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const KyVector3 a(float(x), float(y), h(x, y)), b(float(x + 1), float(y), h(x + 1, y));
            const KyVector3 c(float(x + 1), float(y + 1), h(x + 1, y + 1)), d(float(x), float(y + 1), h(x, y + 1));
            // Both triangles share the a-c diagonal and wind counter-clockwise seen from +Z.
            corners.insert(corners.end(), {a, b, c, a, c, d});
        }
    return {{"Ground", corners}};
}

void BM_CollisionMeshLoadAgainstBvhBuild(benchmark::State& state) {
    // Built and saved once, untimed. The baked bytes feed each load, and this mesh's vertices and
    // indices feed each BVH build, so both sides handle the same triangles.
    KyCollisionMesh mesh;
    mesh.build(gridOf(int(state.range(0))), {});
    KyArray<uint8_t> baked;
    KyBinaryDataWriter writer;
    writer.setOutput(&baked);
    mesh.save(writer);

    using Clock = std::chrono::steady_clock;
    Clock::duration loadTime{}, buildTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // This mesh, the striding view and the BVH are destroyed at the end of the loop body,
        // after t2, so neither sum includes their teardown.
        KyCollisionMesh loaded;
        KyBinaryDataReader reader(baked.data(), baked.size());
        benchmark::DoNotOptimize(loaded.load(reader));
        const auto t1 = Clock::now();
        KySimpleStridingMesh striding(&mesh.getVertices(), &mesh.getIndices());
        KyOptimizedBvh bvh;
        const KyAabb& box = mesh.getAabb();
        bvh.build(&striding, true, btVector3(box.min.x, box.min.y, box.min.z), btVector3(box.max.x, box.max.y, box.max.z));
        const auto t2 = Clock::now();
        loadTime += t1 - t0;
        buildTime += t2 - t1;
    }
    const double loadUs = std::chrono::duration<double, std::micro>(loadTime).count();
    const double buildUs = std::chrono::duration<double, std::micro>(buildTime).count();
    const double n = double(state.iterations());
    state.counters["triangles"] = mesh.getTriangleCount();
    state.counters["load_us"] = loadUs / n;
    state.counters["bvh_build_us"] = buildUs / n;
    // The iteration count cancels out, so the totals serve directly; below 1 means loading is
    // faster.
    state.counters["ratio_load_to_build"] = buildUs > 0 ? loadUs / buildUs : 0.0;
}

}  // namespace

BENCHMARK(BM_CollisionMeshLoadAgainstBvhBuild)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
