// Each comparison runs its baseline in the same process over the same data
// and reports the ratio, so results do not depend on the machine's speed.
#include "KyAabb.h"
#include "KyCamera.h"
#include "KyFastTrig.h"
#include "KyRand.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {
constexpr int kAngleCount = 4096;
constexpr int kSphereCount = 100000;

const std::vector<float>& angles() {
    static const std::vector<float> values = [] {
        std::vector<float> v(kAngleCount);
        KyRand r(12345);
        for (float& a : v) a = r.range(-20.0f, 20.0f);
        return v;
    }();
    return values;
}

// Both write every sine and cosine of a batch to memory. fastSinCos is
// branch-free, so such loops vectorise; one isolated call costs about as much
// as the library's sincosf.
struct Outputs {
    std::vector<float> sin = std::vector<float>(kAngleCount), cos = std::vector<float>(kAngleCount);
};

void fastBatch(const float* __restrict a, float* __restrict s, float* __restrict c) {
    for (int i = 0; i < kAngleCount; ++i) {
        KySinCos sc = fastSinCos(a[i]);
        s[i] = sc.sin;
        c[i] = sc.cos;
    }
}

void libraryBatch(const float* __restrict a, float* __restrict s, float* __restrict c) {
    for (int i = 0; i < kAngleCount; ++i) {
        s[i] = sinf(a[i]);
        c[i] = cosf(a[i]);
    }
}

float runFast(const std::vector<float>& in, Outputs& out) {
    fastBatch(in.data(), out.sin.data(), out.cos.data());
    return out.sin[kAngleCount - 1];
}

float runLibrary(const std::vector<float>& in, Outputs& out) {
    libraryBatch(in.data(), out.sin.data(), out.cos.data());
    return out.sin[kAngleCount - 1];
}

template <typename F>
double secondsPerPass(F&& f, int passes) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / passes;
}

void BM_FastSinCos(benchmark::State& state) {
    const auto& in = angles();
    Outputs out;
    for (auto _ : state) benchmark::DoNotOptimize(runFast(in, out));
    state.SetItemsProcessed(state.iterations() * kAngleCount);
}
BENCHMARK(BM_FastSinCos);

void BM_LibrarySinfCosf(benchmark::State& state) {
    const auto& in = angles();
    Outputs out;
    for (auto _ : state) benchmark::DoNotOptimize(runLibrary(in, out));
    state.SetItemsProcessed(state.iterations() * kAngleCount);
}
BENCHMARK(BM_LibrarySinfCosf);

// Library time over fast time on the same angles, measured alternately in one
// run; above 1 means fastSinCos is faster.
void BM_FastSinCosSpeedupOverLibrary(benchmark::State& state) {
    const auto& in = angles();
    Outputs out;
    double fast = 0, lib = 0;
    for (auto _ : state) {
        fast += secondsPerPass([&] { return runFast(in, out); }, 20);
        lib += secondsPerPass([&] { return runLibrary(in, out); }, 20);
    }
    state.counters["speedup"] = lib / fast;
}
BENCHMARK(BM_FastSinCosSpeedupOverLibrary)->Iterations(50);

struct Spheres {
    std::vector<KyVector3> centres;
    std::vector<float> radii;
    KyCamera camera;
};

const Spheres& spheres() {
    static const Spheres s = [] {
        Spheres out;
        out.camera.setProjection(1.0f, 16.0f / 9.0f, 0.5f, 500.0f);
        out.camera.setViewMatrix(KyVector3(0, 0, 5), KyVector3(0, 100, 0), KyVector3(0, 0, 1));
        KyRand r(99);
        out.centres.resize(kSphereCount);
        out.radii.resize(kSphereCount);
        for (int i = 0; i < kSphereCount; ++i) {
            out.centres[i] = KyVector3(r.range(-400.f, 400.f), r.range(-100.f, 600.f), r.range(-50.f, 50.f));
            out.radii[i] = r.range(0.1f, 10.0f);
        }
        return out;
    }();
    return s;
}

void BM_FrustumSphereTest100k(benchmark::State& state) {
    const Spheres& s = spheres();
    for (auto _ : state) {
        int visible = 0;
        for (int i = 0; i < kSphereCount; ++i) visible += s.camera.isSphereVisible(s.centres[i], s.radii[i]);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kSphereCount);
}
BENCHMARK(BM_FrustumSphereTest100k)->Unit(benchmark::kMicrosecond);

// Baseline: the same spheres through the exact oriented-box test of their
// enclosing cubes; reports how many times faster the sphere test is.
void BM_FrustumSphereVersusBoxTest(benchmark::State& state) {
    const Spheres& s = spheres();
    const KyFrustum& frustum = s.camera.getFrustum();
    double sphere = 0, box = 0;
    for (auto _ : state) {
        sphere += secondsPerPass(
            [&] {
                int visible = 0;
                for (int i = 0; i < kSphereCount; ++i) visible += s.camera.isSphereVisible(s.centres[i], s.radii[i]);
                return visible;
            },
            1);
        box += secondsPerPass(
            [&] {
                int visible = 0;
                for (int i = 0; i < kSphereCount; ++i) {
                    float r = s.radii[i];
                    KyMatrix m;
                    m.setTranslation(s.centres[i]);
                    visible += frustum.isBoxVisible(KyAabb(KyVector3(-r, -r, -r), KyVector3(r, r, r)), m);
                }
                return visible;
            },
            1);
    }
    state.counters["sphere_speedup_over_box"] = box / sphere;
}
BENCHMARK(BM_FrustumSphereVersusBoxTest)->Iterations(20);
}  // namespace

