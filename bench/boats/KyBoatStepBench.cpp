// One frame (6 fixed sub-steps) of 8 shipped boats resting on flat water,
// stepped with their step callbacks (fluids, hull and engine forces) and
// without them, alternately in the same run from the same poses. Reports
// both times and their ratio.
#include "KyBoatBenchWorld.h"
#include "KyBoatTestDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBoats = 8;
constexpr float kFixed = 1.0f / 90.0f;
// 6 / 90 s, so each timed frame simulates about 66.7 ms.
constexpr float kFrame = 6.0f * kFixed;

void BM_BoatSubStepsWithAndWithoutStepCallbacks(benchmark::State& state) {
    KyBoatBenchWorld world(kFixed);
    if (!world.ok) {
        state.SkipWithError("no shipped boat data");
        return;
    }
    KyDynamics* dynamics = world.dynamics;
    std::vector<std::unique_ptr<KyBoatEntity>>& boats = world.boats;
    std::vector<KyMatrix> rest;
    // Boats stand at x = 0, 10, ... 70; addBoat appends one boat per call, so rest[i] is the pose
    // of boats[i].
    for (int i = 0; i < kBoats; ++i) rest.push_back(world.addBoat(float(i) * 10.0f));
    auto frame = [&] {
        // Both kinds of frame start from the same poses; otherwise movement in one frame, such as
        // sinking without the fluid forces, would carry into the next.
        for (size_t i = 0; i < boats.size(); ++i) boats[i]->setModelTransform(rest[i]);
        dynamics->onKick(kFrame);
        dynamics->onSync(kFrame);
    };

    using Clock = std::chrono::steady_clock;
    Clock::duration withTime{}, withoutTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frame();
        const auto t1 = Clock::now();
        // Unregistering happens between t1 and t2 and with the library's timer paused, so neither
        // measurement includes it.
        state.PauseTiming();
        for (auto& b : boats) dynamics->removeStepCallback(b.get());
        state.ResumeTiming();
        const auto t2 = Clock::now();
        frame();
        const auto t3 = Clock::now();
        state.PauseTiming();
        // Registered again so that the next iteration's first frame has its callbacks.
        for (auto& b : boats) dynamics->addStepCallback(b.get());
        state.ResumeTiming();
        withTime += t1 - t0;
        withoutTime += t3 - t2;
    }
    const double withUs = std::chrono::duration<double, std::micro>(withTime).count();
    const double withoutUs = std::chrono::duration<double, std::micro>(withoutTime).count();
    // Each iteration runs one frame of each kind, so dividing either sum by n gives its mean frame
    // time.
    const double n = double(state.iterations());
    state.counters["with_callbacks_us_per_frame"] = withUs / n;
    state.counters["without_callbacks_us_per_frame"] = withoutUs / n;
    state.counters["ratio_with_to_without"] = withoutUs > 0 ? withUs / withoutUs : 0.0;
}

}  // namespace

// The library's own time covers both frames of an iteration together; the counters split them.
BENCHMARK(BM_BoatSubStepsWithAndWithoutStepCallbacks)->Unit(benchmark::kMicrosecond);
