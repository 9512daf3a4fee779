#pragma once
// Allocator of the document tree's small fixed-size blocks (object members,
// string headers). A document is built from tens of thousands of them and
// freed all at once; a per-thread free list per size class makes both cheap.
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

// Standard allocator interface over KyJsonAllocator for node-based containers.
template <typename T>
struct KyJsonNodeAllocator {
    using value_type = T;
    KyJsonNodeAllocator() = default;
    template <typename U>
    KyJsonNodeAllocator(const KyJsonNodeAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n == 1 && sizeof(T) <= KyJsonAllocator::kMaxBlock && alignof(T) <= KyJsonAllocator::kAlign) return static_cast<T*>(KyJsonAllocator::allocate(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n == 1 && sizeof(T) <= KyJsonAllocator::kMaxBlock && alignof(T) <= KyJsonAllocator::kAlign) KyJsonAllocator::release(p, sizeof(T));
        else ::operator delete(p);
    }
    template <typename U>
    bool operator==(const KyJsonNodeAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const KyJsonNodeAllocator<U>&) const { return false; }
};
