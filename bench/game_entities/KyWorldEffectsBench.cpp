// Two per-frame updates against their plain baselines, alternately in the
// same run: 1,024 swarming birds steered by the flock against a loop that
// only moves the same array by its velocities; 64 traffic vehicles' tick
// against evaluating their spline positions alone. Reports both times and
// their ratio.
#include "KyCubicPosSpline.h"
#include "KyFlockEntity.h"
#include "KyRand.h"
#include "KyTrafficEntity.h"
#include "KyTrafficNodeEntity.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// The library may call this function several times while it looks for an iteration count, so the
// flock is built anew from the same seed each time. Both updates run in each iteration, one right
// after the other, so a slow spell on the machine tends to hit both sums.
void BM_FlockUpdateAgainstPlainMove(benchmark::State& state) {
    KyRand::global().reseed(11);
    auto* flock = new KyFlockEntity();
    flock->flockerCount = KyFlockEntity::kMaxFlockers;
    flock->flockBounds = KyVector3(200.0f, 200.0f, 60.0f);
    flock->buildFlock();
    // A copy taken before the first tick: the baseline moves its own birds from the same start and
    // never touches the flock's.
    std::vector<KyFlockEntity::Flocker> plain = flock->getFlockers();
    const float dt = 1.0f / 60.0f;
    Clock::duration flockTime{}, plainTime{};
    for (auto _ : state) {
        const Clock::time_point a = Clock::now();
        flock->tickDecision(dt);
        const Clock::time_point b = Clock::now();
        // Velocity counts as distance per 1/60 s. With this dt the factor is 1, so a velocity of 2
        // moves a bird 2 units.
        for (KyFlockEntity::Flocker& f : plain)
            f.orientation.setTranslation(f.getPosition() + f.velocity * (dt * 60.0f));
        // Nothing reads the moved array, so these two calls keep the compiler from dropping the
        // writes, and they stand before the clock is read.
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        const Clock::time_point c = Clock::now();
        flockTime += b - a;
        plainTime += c - b;
    }
    const double n = double(state.iterations());
    const double flockUs = std::chrono::duration<double, std::micro>(flockTime).count() / n;
    const double plainUs = std::chrono::duration<double, std::micro>(plainTime).count() / n;
    state.counters["flock_us"] = flockUs;
    state.counters["plain_move_us"] = plainUs;
    state.counters["ratio"] = plainUs > 0 ? flockUs / plainUs : 0;
    flock->removeRef();
}
BENCHMARK(BM_FlockUpdateAgainstPlainMove)->Unit(benchmark::kMicrosecond);

// The baseline takes its start distances from the populated pool, then advances them by itself, so
// it evaluates the same spline without the rest of the tick's work.
void BM_TrafficTickAgainstSplinePositions(benchmark::State& state) {
    KyRand::global().reseed(12);
    auto* traffic = new KyTrafficEntity();
    // A 20 km winding road holds the whole pool at once.
    for (int k = 0; k < 40; ++k) {
        // Forty nodes 500 apart, from x = 0 to 19,500, with y switching between -60 and 60.
        auto* node = new KyTrafficNodeEntity();
        node->setName("Node" + std::to_string(k));
        traffic->addChild(node);
        node->getTransform()->setWorldPosition(KyVector3(float(k) * 500.0f, (k % 2) ? 60.0f : -60.0f, 0.0f), false);
    }
    traffic->typeNames[0] = "Car";
    traffic->vehicleCount = KyTrafficEntity::kMaxVehicles;
    traffic->minSpawnDist = 100.0f;
    traffic->maxSpawnDist = 150.0f;
    traffic->vehicleSpeed = 1.0f;
    traffic->buildPool();
    traffic->buildPath();
    traffic->populate();
    std::vector<float> distances;
    for (const auto* v : traffic->getActive()) distances.push_back(v->distance);
    // About 0.00745 per iteration, so each evaluation gets a slightly new distance.
    const float dt = 1.0f / 60.0f, step = 0.44704f * dt;
    Clock::duration tickTime{}, splineTime{};
    for (auto _ : state) {
        const Clock::time_point a = Clock::now();
        traffic->tickDecision(dt);
        const Clock::time_point b = Clock::now();
        for (float& d : distances) {
            d += step;
            KyVector3 p, v;
            traffic->getSpline().getPositionAndVelocity(d, 1.0f, p, v);
            // Both results are otherwise unused; without these calls the evaluation could be
            // optimised away.
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(v);
        }
        const Clock::time_point c = Clock::now();
        tickTime += b - a;
        splineTime += c - b;
    }
    const double n = double(state.iterations());
    const double tickUs = std::chrono::duration<double, std::micro>(tickTime).count() / n;
    const double splineUs = std::chrono::duration<double, std::micro>(splineTime).count() / n;
    // The active count after the last tick, whereas the baseline keeps the number it started with.
    // It must be read before the reference is dropped below.
    state.counters["vehicles"] = double(traffic->getActive().size());
    state.counters["tick_us"] = tickUs;
    state.counters["spline_us"] = splineUs;
    state.counters["ratio"] = splineUs > 0 ? tickUs / splineUs : 0;
    traffic->removeRef();
}
BENCHMARK(BM_TrafficTickAgainstSplinePositions)->Unit(benchmark::kMicrosecond);
}  // namespace
