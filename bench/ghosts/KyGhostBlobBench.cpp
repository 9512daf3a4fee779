// Reading a five-minute recording (4,500 frames at 15 a second) and
// building its playback splines, against copying the same bytes: the
// ratio is the cost of parsing over touching the data once.
#include "KyGhostBlob.h"
#include "KyGhostBoatEntity.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
std::vector<uint8_t> fiveMinuteBlob() {
    KyGhostBlob blob;
    blob.header.boat = "Sample";
    blob.header.driver = "Default";
    for (int i = 0; i < 4500; ++i) {
        KyGhostFrame f;
        f.time = float(i) / 15.0f;
        const float a = f.time * 0.05f;
        f.position = {300.0f * std::cos(a), 300.0f * std::sin(a), 0.2f};
        f.rotation = {0.0f, 0.0f, a};
        f.steering = 0.3f;
        f.submergedRatio = 0.4f;
        f.flags = (i % 900 > 880) ? KyGhostFrame::kGhosted : 0;  // a few recoveries
        blob.frames.push_back(f);
    }
    KyArray<uint8_t> out;
    blob.write(out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

const std::vector<uint8_t>& sampleBytes() {
    static const std::vector<uint8_t> bytes = fiveMinuteBlob();
    return bytes;
}

// Each iteration copies the bytes and parses them; the counters give the
// time of each and their ratio.
void BM_ParseAndBuildSplinesAgainstCopy(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = sampleBytes();
    std::vector<uint8_t> copy(bytes.size());
    using Clock = std::chrono::steady_clock;
    Clock::duration copyTime{}, parseTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        KyGhostBoatEntity* ghost = new KyGhostBoatEntity(copy.data(), copy.size());
        benchmark::DoNotOptimize(ghost->getDuration());
        ghost->removeRef();
        const auto t2 = Clock::now();
        copyTime += t1 - t0;
        parseTime += t2 - t1;
    }
    const double n = double(state.iterations());
    const double copyUs = std::chrono::duration<double, std::micro>(copyTime).count() / n;
    const double parseUs = std::chrono::duration<double, std::micro>(parseTime).count() / n;
    state.counters["copy_us"] = copyUs;
    state.counters["parse_us"] = parseUs;
    state.counters["ratio"] = copyUs > 0 ? parseUs / copyUs : 0;
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ParseAndBuildSplinesAgainstCopy)->Unit(benchmark::kMicrosecond);
}  // namespace
