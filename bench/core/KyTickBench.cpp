// One tick with 1,000 handlers spread over the 21 phases, against a plain loop
// over 1,000 std::function calls doing the same work. Compare the two times of
// one run: the tick should cost at most about 3x the plain loop.
#include "KySys.h"
#include "KyTickManager.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {
constexpr int kHandlers = 1000;

struct BenchSys final : KySys {
    void resetInstance() override {}
    const char* getComponentName() const override { return "BenchSys"; }
};

void BM_PlainLoop(benchmark::State& state) {
    std::vector<std::function<void(float)>> fns;
    float sink = 0.0f;
    for (int i = 0; i < kHandlers; ++i) fns.emplace_back([&sink](float s) { sink += s; });
    for (auto _ : state) {
        for (auto& fn : fns) fn(0.016f);
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_PlainLoop);

void BM_Tick(benchmark::State& state) {
    BenchSys sys;
    sys.initClock();
    KyTickManager* tm = KyTickManager::create();
    tm->init();
    tm->setMaxStep(1.0f / 15.0f);
    float sink = 0.0f;
    static int owners[kHandlers];
    const auto& phases = tm->getPhases();
    for (int i = 0; i < kHandlers; ++i)
        tm->registerHandler(&owners[i], [&sink](float s) { sink += s; }, phases[i % phases.size()].name.c_str());
    for (auto _ : state) {
        tm->tick();
        benchmark::DoNotOptimize(sink);
    }
    tm->resetInstance();
    delete tm;
}
BENCHMARK(BM_Tick);
}  // namespace

