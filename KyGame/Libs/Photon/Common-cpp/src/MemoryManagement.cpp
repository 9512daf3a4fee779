/*
 * Serves allocations from a shared pool of power-of-two blocks, and from the heap when a request
 * is too large or the pool has already been destroyed at process exit. photonAllocate() puts an
 * 8-byte header holding the requested size in front of the memory it returns; photonDeallocate()
 * and photonAllocationClass() read it back to learn which route the block took. A pointer passed
 * to them must therefore come from photonAllocate() and have its header intact.
 */
#include "MemoryManagement.h"

#include <cstdlib>
#include <cstring>

namespace ExitGames {
namespace Common {
namespace MemoryManagement {

namespace {

constexpr uint64_t kPoolLimit = 32768;          // total sizes above this bypass the pool
constexpr uint64_t kHeapFlag = uint64_t(1) << 63;  // heap block given out after the pool's end

const int8_t kFloorLog2Table[256] = {
    -1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3,
#define EG_LOG2_ROW(v) v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v
    EG_LOG2_ROW(4),
    EG_LOG2_ROW(5), EG_LOG2_ROW(5),
    EG_LOG2_ROW(6), EG_LOG2_ROW(6), EG_LOG2_ROW(6), EG_LOG2_ROW(6),
    EG_LOG2_ROW(7), EG_LOG2_ROW(7), EG_LOG2_ROW(7), EG_LOG2_ROW(7),
    EG_LOG2_ROW(7), EG_LOG2_ROW(7), EG_LOG2_ROW(7), EG_LOG2_ROW(7),
#undef EG_LOG2_ROW
};

std::atomic<bool> gPoolGone{false};
// Oversize blocks still in use. Pooled blocks are counted by their size class instead, and the
// flagged blocks given out after the pool's end are not counted.
std::atomic<uint64_t> gLiveHeapAllocations{0};
std::atomic<uint64_t> gHeapAllocationCount{0};

Internal::MemoryPool& globalPool() {
    // One-time initialisation, safe when several threads allocate first at once.
    static Internal::MemoryPool pool;
    return pool;
}

// Raises the flag during static destruction, so that later calls stop touching the pool.
struct PoolGoneMarker {
    ~PoolGoneMarker() { gPoolGone.store(true); }
};

}  // namespace

void Internal::noteHeapAllocation() { gHeapAllocationCount.fetch_add(1, std::memory_order_relaxed); }

uint64_t photonHeapAllocationCount() { return gHeapAllocationCount.load(std::memory_order_relaxed); }

// Finds the highest non-zero byte and looks it up: for 300, 300 >> 8 is 1, so the result is 8 + 0
// = 8. Zero gives -1.
int floorLog2(uint32_t x) {
    if (x >> 24) return 24 + kFloorLog2Table[x >> 24];
    if (x >> 16) return 16 + kFloorLog2Table[x >> 16];
    if (x >> 8) return 8 + kFloorLog2Table[x >> 8];
    return kFloorLog2Table[x];
}

void* photonAllocate(size_t n) {
    const uint64_t total = uint64_t(n) + 8;
    char* raw;
    uint64_t header = n;
    if (total > kPoolLimit) {
        raw = static_cast<char*>(std::malloc(total));
        if (!raw) std::abort();
        gLiveHeapAllocations.fetch_add(1, std::memory_order_relaxed);
        Internal::noteHeapAllocation();
    } else if (gPoolGone.load(std::memory_order_relaxed)) {
        // Static objects destroyed after the pool: plain heap blocks, marked.
        raw = static_cast<char*>(std::malloc(total));
        if (!raw) std::abort();
        header |= kHeapFlag;
    } else {
        // The marker is constructed after the pool, so it is destroyed before it.
        static Internal::MemoryPool& pool = globalPool();
        static PoolGoneMarker marker;
        (void)marker;
        // Rounds up to a power of two; subtracting 1 keeps exact powers in their own class. n = 24
        // gives total 32 and class 5, while n = 25 gives total 33 and class 6.
        const int k = floorLog2(uint32_t(total - 1)) + 1;
        raw = static_cast<char*>(pool.take(k < 3 ? 3 : k, total));
    }
    *reinterpret_cast<uint64_t*>(raw) = header;
    return raw + 8;
}

void photonDeallocate(void* p) {
    if (!p) return;
    char* raw = static_cast<char*>(p) - 8;
    const uint64_t header = *reinterpret_cast<uint64_t*>(raw);
    // Must be tested first: the flag bit makes the header look oversize, and the next branch would
    // lower a live count that this block never raised.
    if (header & kHeapFlag) {
        std::free(raw);
    } else if (header + 8 > kPoolLimit) {
        gLiveHeapAllocations.fetch_sub(1, std::memory_order_relaxed);
        std::free(raw);
    } else if (!gPoolGone.load(std::memory_order_relaxed)) {
        globalPool().give(raw);
    }
    // else: the pool and its chunks are gone already (process exit).
}

int photonAllocationClass(const void* p) {
    if (!p) return -1;
    const char* raw = static_cast<const char*>(p) - 8;
    const uint64_t header = *reinterpret_cast<const uint64_t*>(raw);
    if ((header & kHeapFlag) || header + 8 > kPoolLimit) return -1;
    // The pool's own block header lies directly before the size header and names the size class
    // that owns the block.
    const Internal::PoolBlock* b = reinterpret_cast<const Internal::PoolBlock*>(raw - sizeof(Internal::PoolBlock));
    return floorLog2(uint32_t(b->owner->blockSize()));
}

PoolClassStats photonPoolClassStats(int sizeClass) {
    if (sizeClass < 0 || sizeClass > 63) return PoolClassStats();
    return globalPool().stats(sizeClass);
}

uint64_t photonLiveAllocations() {
    uint64_t live = gLiveHeapAllocations.load();
    // Pooled totals run from 8 to 32768 bytes, which are classes 3 to 15.
    for (int k = 3; k <= 15; ++k) live += globalPool().stats(k).liveBlocks;
    return live;
}

}  // namespace MemoryManagement
}  // namespace Common
}  // namespace ExitGames
