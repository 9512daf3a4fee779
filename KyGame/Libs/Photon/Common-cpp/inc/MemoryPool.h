#pragma once
// The pool behind photonAllocate: 64 power-of-two size classes (class k serves
// blocks of 2^k bytes) and one spin lock guarding them all. A class adds a
// chunk of blocks whenever its free list runs empty, so its chunks grow c, c,
// 2c, 4c ... blocks; chunks go back to the heap only with the pool.
#include <atomic>
#include <cstdint>

namespace ExitGames {
namespace Common {

namespace MemoryManagement {

// Introspection of the pool, for tests and leak checks.
struct PoolClassStats {
    uint64_t blockSize = 0;
    uint64_t refillCount = 0;
    uint64_t fixedIncrement = 0;
    uint64_t chunkCount = 0;
    uint64_t freeBlocks = 0;
    uint64_t liveBlocks = 0;  // handed out and not returned
};
namespace Internal {

// Counts one call of the global heap (photonHeapAllocationCount).
void noteHeapAllocation();


class PoolSizeClass;

// Header in front of every pooled block's payload.
struct PoolBlock {
    PoolBlock* next;
    PoolSizeClass* owner;
};

class PoolSizeClass {
public:
    void init(int index);
    void release();  // frees the chunk list
    // A block of this class (payload address); `used` bytes of it are made
    // addressable under AddressSanitizer.
    void* take(size_t used);
    static void give(void* payload);
    PoolClassStats stats() const;
    uint64_t blockSize() const { return mBlockSize; }

private:
    void addChunk(uint64_t n);

    PoolBlock* mFreeList = nullptr;
    uint64_t mBlockSize = 0;
    uint64_t mRefillCount = 0;
    uint64_t mFixedIncrement = 0;
    void* mChunkList = nullptr;
    uint64_t mChunkCount = 0;
    uint64_t mFreeBlocks = 0;
    uint64_t mLiveBlocks = 0;
};

// 64 size classes and one spin lock guarding them all. The process has one
// (behind photonAllocate); tests may make their own.
class MemoryPool {
public:
    MemoryPool();
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* take(int sizeClass, size_t used);
    void give(void* payload);
    PoolClassStats stats(int sizeClass);

private:
    void lock();
    void unlock();

    PoolSizeClass mClasses[64];
    std::atomic<uint8_t> mSpinLock{0};
};

}  // namespace Internal

}  // namespace MemoryManagement
}  // namespace Common
}  // namespace ExitGames
