// A typical received event (its code, the sender's actor number and a 35-byte
// game message) written and read back through the typed-value serialiser,
// against a memcpy of the same bytes in the same run. Reports the ratio and the
// global-heap allocations per round trip, which must be none once the
// client's pool is warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Common.h"
#include "EventData.h"

using namespace ExitGames::Common;

namespace {

std::atomic<uint64_t> gBenchNewCalls{0};

constexpr nByte kEventCode = 3;
constexpr nByte kSenderKey = 254;
constexpr nByte kContentKey = 245;

// The event body: code, parameter count, then byte keys with typed values.
bool benchWriteEvent(Serializer& out, const Hashtable& parameters) {
    out.reset();
    if (!out.push(ValueObject<nByte>(kEventCode), false)) return false;
    if (!out.push(ValueObject<int16_t>(int16_t(parameters.getSize())), false)) return false;
    for (unsigned i = 0; i < parameters.getSize(); ++i)
        if (!out.push(parameters.getKeyAt(i), false) || !out.push(parameters.getValueAt(i), true)) return false;
    return true;
}

bool benchReadEvent(const nByte* data, int size, nByte& code, Hashtable& parameters) {
    DeSerializer in(data, size);
    uint16_t count = 0;
    if (!in.popByte(code) || !in.popShort(count)) return false;
    for (unsigned i = 0; i < count; ++i) {
        nByte key = 0;
        Object value;
        if (!in.popByte(key) || !in.popValue(value)) return false;
        parameters.put(makeByteKeyObject(key), value);
    }
    return true;
}

bool benchRoundTrip(Serializer& out, const Hashtable& parameters) {
    if (!benchWriteEvent(out, parameters)) return false;
    nByte code = 0;
    Hashtable read;
    if (!benchReadEvent(out.getData(), out.getSize(), code, read)) return false;
    const ExitGames::Photon::EventData event(code, read);
    benchmark::DoNotOptimize(event.getCode());
    return true;
}

uint64_t benchHeapCalls() { return gBenchNewCalls.load() + MemoryManagement::photonHeapAllocationCount(); }

void BM_EventRoundTripAgainstMemcpy(benchmark::State& state) {
    nByte message[35];
    for (int i = 0; i < 35; ++i) message[i] = nByte(i * 7);
    Hashtable parameters;
    parameters.put(makeByteKeyObject(kSenderKey), makeIntObject(2));
    parameters.put(makeByteKeyObject(kContentKey), makeByteArrayObject(message, 35));
    Serializer out;
    for (int i = 0; i < 1000; ++i)
        if (!benchRoundTrip(out, parameters)) {
            state.SkipWithError("the event does not round-trip");
            return;
        }
    const int size = out.getSize();

    const uint64_t heapBefore = benchHeapCalls();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchRoundTrip(out, parameters);
    const auto t1 = std::chrono::steady_clock::now();
    const uint64_t heapCalls = benchHeapCalls() - heapBefore;

    nByte source[256];
    nByte target[256];
    std::memcpy(source, out.getData(), size_t(size));
    const int64_t n = int64_t(state.iterations());
    const auto t2 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < n; ++i) {
        benchmark::DoNotOptimize(source);
        std::memcpy(target, source, size_t(size));
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    const auto t3 = std::chrono::steady_clock::now();

    const double roundTripNs = std::chrono::duration<double, std::nano>(t1 - t0).count() / double(n);
    const double memcpyNs = std::chrono::duration<double, std::nano>(t3 - t2).count() / double(n);
    state.counters["bytes"] = size;
    state.counters["memcpy_ns"] = memcpyNs;
    state.counters["ratio_to_memcpy"] = memcpyNs > 0 ? roundTripNs / memcpyNs : 0;
    state.counters["heap_allocs_per_round_trip"] = double(heapCalls) / double(n);
    if (heapCalls) state.SkipWithError("the global heap was used once the pool was warm");
}
BENCHMARK(BM_EventRoundTripAgainstMemcpy);

}  // namespace

// Every allocation through new is a global-heap call too. (GCC takes the
// replaced pair for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    gBenchNewCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
