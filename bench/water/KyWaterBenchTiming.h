#pragma once
// Seconds per iteration of a benchmark loop around fn, for the water
// benchmarks that report their time as a ratio to a baseline of the run.
#include <benchmark/benchmark.h>

#include <chrono>

template <typename Fn> double kyWaterBenchTimed(benchmark::State& state, Fn&& fn) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) fn();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return state.iterations() ? seconds / double(state.iterations()) : 0.0;
}
