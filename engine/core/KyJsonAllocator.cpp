#include "KyJsonAllocator.h"

#include <cstdint>
#include <mutex>
#include <vector>

#ifndef KY_JSON_PLAIN_ALLOC
#include <sys/mman.h>

namespace {

// Every block type stored here (tree nodes, strings, containers) needs no
// more than pointer alignment, so 8-byte size classes waste the least.
constexpr size_t kGranule = KyJsonAllocator::kAlign;
constexpr size_t kClasses = KyJsonAllocator::kMaxBlock / kGranule;
constexpr size_t kSlabBytes = 64 * 1024;
// A thread that has carved this much is parsing large documents: its further
// slabs are 2 MB huge-page regions, so a first parse of a big file takes one
// page fault per 2 MB instead of one per 4 KB. Small documents never get
// there and keep small slabs.
constexpr size_t kHugeAfterBytes = 512 * 1024;
constexpr size_t kHugeSlabBytes = 2 * 1024 * 1024;

// A 2 MB-aligned anonymous region marked for transparent huge pages, or null.
char* mapHugeSlab() {
    const size_t span = kHugeSlabBytes * 2;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = uintptr_t(raw);
    const uintptr_t aligned = (start + kHugeSlabBytes - 1) & ~uintptr_t(kHugeSlabBytes - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = aligned + kHugeSlabBytes;
    if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), kHugeSlabBytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<char*>(aligned);
}

struct FreeBlock {
    FreeBlock* next;
};

// Slabs stay listed for the whole run: they are shared by every thread's
// lists and are reachable for leak checkers.
std::mutex g_slabMutex;
std::vector<void*>* g_slabs = nullptr;

struct ThreadLists {
    FreeBlock* free[kClasses] = {};
    char* bump = nullptr;
    size_t bumpLeft = 0;
    size_t carved = 0;

    void* carve(size_t bytes) {
        if (bumpLeft < bytes) {
            char* slab = carved >= kHugeAfterBytes ? mapHugeSlab() : nullptr;
            size_t slabBytes = kHugeSlabBytes;
            if (!slab) {
                slab = static_cast<char*>(::operator new(kSlabBytes));
                slabBytes = kSlabBytes;
            }
            {
                std::lock_guard<std::mutex> lock(g_slabMutex);
                if (!g_slabs) g_slabs = new std::vector<void*>();
                g_slabs->push_back(slab);
            }
            bump = slab;
            bumpLeft = slabBytes;
        }
        carved += bytes;
        void* block = bump;
        bump += bytes;
        bumpLeft -= bytes;
        return block;
    }
};

thread_local ThreadLists t_lists;

}  // namespace

void* KyJsonAllocator::allocate(size_t size) {
    const size_t index = (size + kGranule - 1) / kGranule - 1;
    ThreadLists& lists = t_lists;
    if (FreeBlock* block = lists.free[index]) {
        lists.free[index] = block->next;
        return block;
    }
    return lists.carve((index + 1) * kGranule);
}

void KyJsonAllocator::release(void* block, size_t size) noexcept {
    if (!block) return;
    const size_t index = (size + kGranule - 1) / kGranule - 1;
    ThreadLists& lists = t_lists;
    FreeBlock* b = static_cast<FreeBlock*>(block);
    b->next = lists.free[index];
    lists.free[index] = b;
}

#else

void* KyJsonAllocator::allocate(size_t size) { return ::operator new(size); }

void KyJsonAllocator::release(void* block, size_t) noexcept { ::operator delete(block); }

#endif
