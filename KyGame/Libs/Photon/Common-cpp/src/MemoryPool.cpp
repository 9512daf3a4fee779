/*
 * Keeps 64 free lists of fixed-size blocks, one for each power of two, and fills them with chunks
 * from malloc. MemoryPool takes its spin lock and forwards to a PoolSizeClass, which does no
 * locking itself. A block is a PoolBlock header followed by the payload; the header's owner field
 * lets give() find the right list from the payload pointer alone. Chunks go back to the heap only
 * when the pool is destroyed.
 */
#include "MemoryPool.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define EG_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EG_POOL_POISON 1
#endif
#endif

#if defined(EG_POOL_POISON)
#include <sanitizer/asan_interface.h>
#define EG_POOL_POISON_REGION(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define EG_POOL_UNPOISON_REGION(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define EG_POOL_POISON_REGION(p, n) ((void)(p), (void)(n))
#define EG_POOL_UNPOISON_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace ExitGames {
namespace Common {

namespace MemoryManagement {

namespace Internal {

void PoolSizeClass::init(int index) {
    mBlockSize = uint64_t(1) << index;
    // Small classes start with 1024 bytes of payload per chunk: index 5 gives 32 blocks of 32
    // bytes, index 9 gives 2 of 512. Larger ones start with a single block.
    mRefillCount = index <= 9 ? (uint64_t(1024) >> index) : 1;
    mFixedIncrement = 0;
}

void PoolSizeClass::addChunk(uint64_t n) {
    const uint64_t stride = mBlockSize + sizeof(PoolBlock);
    // The extra 8 bytes at the front link this chunk to the previous one, which is how release()
    // finds them again.
    char* chunk = static_cast<char*>(std::malloc(n * stride + 8));
    noteHeapAllocation();
    if (!chunk) std::abort();
    *reinterpret_cast<void**>(chunk) = mChunkList;
    mChunkList = chunk;
    ++mChunkCount;
    char* first = chunk + 8;
    for (uint64_t i = 0; i < n; ++i) {
        PoolBlock* b = reinterpret_cast<PoolBlock*>(first + i * stride);
        b->next = i + 1 < n ? reinterpret_cast<PoolBlock*>(first + (i + 1) * stride) : mFreeList;
        b->owner = this;
        // Only the payload is poisoned, since the list code must still read and write the header
        // of a free block.
        EG_POOL_POISON_REGION(reinterpret_cast<char*>(b) + sizeof(PoolBlock), mBlockSize);
    }
    // The new blocks go in front in address order; the chunk is only added to
    // an empty free list, so mFreeList is null here.
    mFreeList = reinterpret_cast<PoolBlock*>(first);
    mFreeBlocks += n;
}

void* PoolSizeClass::take(size_t used) {
    if (!mFreeList) addChunk(mRefillCount);
    PoolBlock* b = mFreeList;
    mFreeList = b->next;
    --mFreeBlocks;
    ++mLiveBlocks;
    // Refills as soon as the last block is gone. Without a fixed increment the count doubles:
    // class 5 gets chunks of 32, 32, 64 and then 128 blocks.
    if (!mFreeList) {
        uint64_t n = mFixedIncrement ? mFixedIncrement : mRefillCount;
        addChunk(n);
        mRefillCount += n;
    }
    char* payload = reinterpret_cast<char*>(b) + sizeof(PoolBlock);
    // Opens just the bytes asked for, so that AddressSanitizer also reports access to the unused
    // tail of the block.
    EG_POOL_UNPOISON_REGION(payload, used < mBlockSize ? used : mBlockSize);
    return payload;
}

void PoolSizeClass::give(void* payload) {
    PoolBlock* b = reinterpret_cast<PoolBlock*>(static_cast<char*>(payload) - sizeof(PoolBlock));
    PoolSizeClass* owner = b->owner;
    EG_POOL_POISON_REGION(payload, owner->mBlockSize);
    b->next = owner->mFreeList;
    owner->mFreeList = b;
    ++owner->mFreeBlocks;
    --owner->mLiveBlocks;
}

// Blocks still given out vanish with their chunks, which is why photonDeallocate() leaves pooled
// pointers alone once the pool is gone.
void PoolSizeClass::release() {
    void* chunk = mChunkList;
    while (chunk) {
        void* prev = *static_cast<void**>(chunk);
        std::free(chunk);
        chunk = prev;
    }
    mChunkList = nullptr;
    mFreeList = nullptr;
    mChunkCount = 0;
    mFreeBlocks = 0;
}

PoolClassStats PoolSizeClass::stats() const {
    PoolClassStats s;
    s.blockSize = mBlockSize;
    s.refillCount = mRefillCount;
    s.fixedIncrement = mFixedIncrement;
    s.chunkCount = mChunkCount;
    s.freeBlocks = mFreeBlocks;
    s.liveBlocks = mLiveBlocks;
    return s;
}

MemoryPool::MemoryPool() {
    for (int k = 0; k < 64; ++k) mClasses[k].init(k);
}

MemoryPool::~MemoryPool() {
    for (int k = 0; k < 64; ++k) mClasses[k].release();
}

// One lock covers all the classes and is not recursive, so code running under it must not allocate
// from this pool; addChunk() uses malloc directly.
void MemoryPool::lock() {
    for (;;) {
        // A failed exchange overwrites expected with the value it saw, so it has to be reset on
        // each turn.
        uint8_t expected = 0;
        if (mSpinLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) return;
    }
}

void MemoryPool::unlock() { mSpinLock.exchange(0, std::memory_order_release); }

void* MemoryPool::take(int sizeClass, size_t used) {
    lock();
    void* p = mClasses[sizeClass].take(used);
    unlock();
    return p;
}

void MemoryPool::give(void* payload) {
    lock();
    PoolSizeClass::give(payload);
    unlock();
}

PoolClassStats MemoryPool::stats(int sizeClass) {
    lock();
    PoolClassStats s = mClasses[sizeClass].stats();
    unlock();
    return s;
}

}  // namespace Internal

}  // namespace MemoryManagement
}  // namespace Common
}  // namespace ExitGames
