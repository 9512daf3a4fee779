// Ticking 16,384 quad particles of one pattern with three tick processes
// ("Tick Alpha", "Tick Scale", "Tick Linear Acceleration") through the
// particle system, reported as "ratio": its time per tick over that of a
// plain loop doing the same integration, the same three changes, the same
// death test and the same bounds over a flat array (the baseline, which runs
// first in the same run). "allocs" counts the heap allocations made while
// ticking, which must be none.
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPfx.h"
#include "KyPfxQuadParticle.h"
#include "KyPfxQuadPatternInstance.h"
#include "KyPfxSystemInstance.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// The baseline benchmark is registered first and leaves its seconds per tick in
// g_pfxBaselineSeconds, which the particle-system benchmark divides its own time by. Both start
// from the same grid of particles and go through pfxTimed, so the two figures are measured alike.
// The replaced global operator new raises this counter, and the second benchmark compares its
// value before and after ticking. It is atomic because the replacement serves every thread of the
// program.
std::atomic<int64_t> g_pfxBenchAllocs{0};
}  // namespace

void* operator new(size_t n) {
    ++g_pfxBenchAllocs;
    // malloc may return null for a size of 0, which would look like a failure, so at least one
    // byte is requested.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
// Memory from the replaced operator new comes from malloc, so every matching delete, sized or not,
// has to end in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {
constexpr int kPfxBenchParticles = 16384;
constexpr float kPfxBenchDt = 1.0f / 60.0f;
// Stays 0 when the baseline hasn't run, for example when a filter leaves it out; the ratio is then
// not reported.
double g_pfxBaselineSeconds = 0.0;

// The rates and the order of the three processes match the baseline's constants and passes, so a
// change here needs the same change there. At -0.0001 a second, an alpha of 1 would take 10,000 s,
// or 600,000 ticks, to reach 0, so fading doesn't thin out the particles during a normal run.
const char* const kPfxBenchGroup = R"({"ChildNodes": {"S": {"Type": "KyPfxSystem", "BaseType": "system",
  "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern", "BaseType": "pattern", "ChildNodes": {
    "Alpha": {"Type": "KyPfxTickAlpha", "BaseType": "process", "Properties": {"Rate": -0.0001}},
    "Fall": {"Type": "KyPfxTickLinearAcceleration", "BaseType": "process", "Properties": {"Accel Z": -9.8}},
    "Grow": {"Type": "KyPfxTickScale", "BaseType": "process", "Properties": {"Rate": 0.0001}}}}}}}})";

// One particle of the baseline: the quad particle's fields, no links.
struct PfxFlatParticle {
    KyVector3 position, velocity;
    float alpha, scale, age, lifespan, rotation, angularVelocity, worldScaleZ;
};

// Takes wall time around the whole loop and divides by the iterations, which avoids two clock
// reads per tick. The library may call a benchmark several times with growing counts, and each
// call overwrites the previous result.
template <typename Fn>
double pfxTimed(benchmark::State& state, Fn&& fn) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) fn();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return state.iterations() ? seconds / double(state.iterations()) : 0.0;
}

// Lays the particles out in rows of 128: index 130 lands at (2, 1, 0), and 16,384 of them fill 128
// rows.
KyVector3 pfxBenchStart(int i) { return KyVector3(float(i % 128), float(i / 128), 0.0f); }
}  // namespace

static void BM_PfxPlainLoopBaseline(benchmark::State& state) {
    std::vector<PfxFlatParticle> particles(kPfxBenchParticles);
    for (int i = 0; i < kPfxBenchParticles; ++i)
        particles[size_t(i)] = {pfxBenchStart(i), KyVector3(0.1f, 0.2f, 3.0f), 1.0f, 1.0f, 0.0f, 1e9f, 0.0f, 0.5f, 1.0f};
    KyAabb box;
    size_t live = particles.size();
    g_pfxBaselineSeconds = pfxTimed(state, [&] {
        const float alphaStep = -0.0001f * kPfxBenchDt, scaleStep = 0.0001f * kPfxBenchDt, fall = -9.8f * kPfxBenchDt;
        for (size_t i = 0; i < live; ++i) {
            PfxFlatParticle& p = particles[i];
            // Positions move with the velocity left by the previous tick, since the fall is added
            // in a later pass.
            p.position += p.velocity * kPfxBenchDt;
            p.age += kPfxBenchDt;
            p.rotation += p.angularVelocity * kPfxBenchDt;
        }
        // One pass per change, as each process makes its own over the particles. The ages have
        // just been advanced, so the test holds for every particle, but its cost belongs in the
        // comparison.
        for (size_t i = 0; i < live; ++i)
            if (particles[i].age > 0.0f) particles[i].alpha += alphaStep;
        for (size_t i = 0; i < live; ++i)
            if (particles[i].age > 0.0f) particles[i].velocity.z += fall;
        for (size_t i = 0; i < live; ++i)
            if (particles[i].age > 0.0f) particles[i].scale += scaleStep;
        KyVector3 mn(FLT_MAX, FLT_MAX, FLT_MAX), mx(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        size_t kept = 0;
        for (size_t i = 0; i < live; ++i) {
            const PfxFlatParticle& p = particles[i];
            // A particle dies only below zero; a value of exactly 0 survives.
            if (p.lifespan - p.age < 0.0f || p.alpha < 0.0f || p.scale < 0.0f || p.worldScaleZ < 0.0f) continue;
            // Survivors are packed to the front in their old order. kept never exceeds i, so the
            // write can't touch a particle not yet visited, and p still refers to the right one
            // afterwards.
            particles[kept++] = p;
            // Half the scale is used on every axis and rotation is ignored: a scale of 1 at x = 5
            // spans 4.5 to 5.5.
            const float r = 0.5f * p.scale;
            mn = KyVector3(std::fmin(mn.x, p.position.x - r), std::fmin(mn.y, p.position.y - r), std::fmin(mn.z, p.position.z - r));
            mx = KyVector3(std::fmax(mx.x, p.position.x + r), std::fmax(mx.y, p.position.y + r), std::fmax(mx.z, p.position.z + r));
        }
        live = kept;
        box = KyAabb(mn, mx);
        benchmark::DoNotOptimize(box);
    });
    state.counters["particles"] = double(live);
}
BENCHMARK(BM_PfxPlainLoopBaseline);

static void BM_PfxQuadPatternThreeProcesses(benchmark::State& state) {
    KyPfx* pfx = KyPfx::create();
    if (!pfx->init()) {
        state.SkipWithError("the particle system did not start");
        return;
    }
    KyJsonContainer doc;
    KyJsonReader reader;
    reader.loadFromString(doc, kPfxBenchGroup);
    pfx->addEffectGroup("Bench", KyFastContainerData(doc).getRoot());
    KyPfxSystemInstance* s = pfx->createSystemInstance("S");
    s->start();
    // The cast is unchecked; it holds because the group above gives system S a single pattern, and
    // that is a quad pattern.
    auto& pattern = *static_cast<KyPfxQuadPatternInstance*>(s->getPatternInstances().getHead());
    for (int i = 0; i < kPfxBenchParticles; ++i) {
        auto* p = static_cast<KyPfxQuadParticle*>(pattern.createParticle());
        // If the pattern hands out no more particles the fill stops early, and the particles
        // counter shows how many there are.
        if (!p) break;
        // The same starting values as in the baseline; alpha and scale are left as createParticle
        // set them.
        p->position = pfxBenchStart(i);
        p->velocity = KyVector3(0.1f, 0.2f, 3.0f);
        p->lifespan = 1e9f;
        p->angularVelocity = 0.5f;
    }
    // Read after the particles exist, so that creating them doesn't count as allocating while
    // ticking.
    const int64_t allocsBefore = g_pfxBenchAllocs.load();
    const double seconds = pfxTimed(state, [&] {
        s->tick(kPfxBenchDt, false);
        benchmark::DoNotOptimize(s->getAabb());
    });
    state.counters["allocs"] = double(g_pfxBenchAllocs.load() - allocsBefore);
    state.counters["particles"] = double(s->getParticleCount());
    if (g_pfxBaselineSeconds > 0.0) state.counters["ratio"] = seconds / g_pfxBaselineSeconds;
    // The instance goes back to the system before the system itself is released and deleted.
    pfx->releaseSystemInstance(s);
    pfx->release();
    pfx->resetInstance();
    delete pfx;
}
BENCHMARK(BM_PfxQuadPatternThreeProcesses);
