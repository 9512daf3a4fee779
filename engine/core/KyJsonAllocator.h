#pragma once
// Allocator of the document tree's small fixed-size blocks (object members
// and their slots, string headers). A document is built from tens of
// thousands of them and freed all at once; a per-thread free list per size class makes both cheap.
// Blocks may be freed on another thread than the one that allocated them (a
// document changes owner); they then join that thread's list. Memory goes
// back to the lists, never to the system. Sanitizer builds use plain
// operator new so that use-after-free stays visible.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KY_JSON_PLAIN_ALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KY_JSON_PLAIN_ALLOC 1
#endif
#endif

class KyJsonAllocator {
public:
    static constexpr size_t kMaxBlock = 128;
    // Blocks are aligned to this much; larger alignments go to operator new.
    static constexpr size_t kAlign = 8;

    static void* allocate(size_t size);
    static void release(void* block, size_t size) noexcept;
};
