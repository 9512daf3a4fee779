#include "KyJsonAllocator.h"

#include <mutex>
#include <vector>

#ifndef KY_JSON_PLAIN_ALLOC
namespace {

constexpr size_t kGranule = 16;
constexpr size_t kClasses = KyJsonAllocator::kMaxBlock / kGranule;
constexpr size_t kSlabBytes = 64 * 1024;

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

    void* carve(size_t bytes) {
        if (bumpLeft < bytes) {
            char* slab = static_cast<char*>(::operator new(kSlabBytes));
            {
                std::lock_guard<std::mutex> lock(g_slabMutex);
                if (!g_slabs) g_slabs = new std::vector<void*>();
                g_slabs->push_back(slab);
            }
            bump = slab;
            bumpLeft = kSlabBytes;
        }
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
