#pragma once
// The networking client's allocator: a lock-protected pool of
// power-of-two size classes in front of the global heap, and the count-prefixed
// arrays built on it. Every buffer and object of the client comes from here.
//
// Layout of one allocation: 8 bytes holding the requested size, then the
// caller's bytes. A count-prefixed array adds another 8 bytes holding the
// element count in front of its elements.
//
// Under AddressSanitizer the pool poisons every free block and the unused tail
// of every handed-out block, so a use after free (or an overrun inside a
// block) of pooled memory is still reported.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "MemoryPool.h"

namespace ExitGames {
namespace Common {
namespace MemoryManagement {

// Index of the highest set bit of x, -1 for 0 (256-entry byte table).
int floorLog2(uint32_t x);

// n usable bytes; never null (running out of memory is not handled).
void* photonAllocate(size_t n);
// Frees what photonAllocate returned; null is ignored.
void photonDeallocate(void* p);

// Where an allocation of photonAllocate came from: its size class (3 to 15),
// or -1 for the global heap.
int photonAllocationClass(const void* p);

PoolClassStats photonPoolClassStats(int sizeClass);
// Blocks of every class handed out and not yet returned, plus live global-heap
// allocations of photonAllocate.
uint64_t photonLiveAllocations();
// Calls of the global heap made so far by the allocator: pool chunks and
// allocations too large for the pool.
uint64_t photonHeapAllocationCount();

// Count-prefixed arrays -------------------------------------------------------

template <typename T>
inline size_t getArrayCount(const T* p) {
    return p ? *reinterpret_cast<const uint64_t*>(reinterpret_cast<const char*>(p) - 8) : 0;
}

// count elements, value-initialised (numbers and pointers zero, strings empty,
// hashtables empty, Objects null).
template <typename T>
T* allocateArray(size_t count) {
    char* raw = static_cast<char*>(photonAllocate(count * sizeof(T) + 8));
    *reinterpret_cast<uint64_t*>(raw) = count;
    T* p = reinterpret_cast<T*>(raw + 8);
    for (size_t i = 0; i < count; ++i) new (p + i) T();
    return p;
}

// Destroys the elements from the last to the first and frees the array; null
// is ignored.
template <typename T>
void deallocateArray(T* p) {
    if (!p) return;
    size_t count = getArrayCount(p);
    if constexpr (!std::is_trivially_destructible_v<T>)
        for (size_t i = count; i > 0; --i) p[i - 1].~T();
    photonDeallocate(reinterpret_cast<char*>(p) - 8);
}

// A new array of newCount elements holding the first min(old, new) elements of
// p, the rest zeroed; p (when not null) is freed. For bytes and 32-bit values.
template <typename T>
T* reallocateArray(T* p, size_t newCount) {
    static_assert(std::is_trivially_copyable_v<T>, "reallocateArray is for plain values");
    T* q = allocateArray<T>(newCount);
    if (p) {
        size_t keep = getArrayCount(p);
        if (keep > newCount) keep = newCount;
        for (size_t i = 0; i < keep; ++i) q[i] = p[i];
        deallocateArray(p);
    }
    return q;
}

// One object from the pool (no count prefix).
template <typename T, typename... Args>
T* allocateObject(Args&&... args) {
    return new (photonAllocate(sizeof(T))) T(static_cast<Args&&>(args)...);
}
template <typename T>
void deallocateObject(T* p) {
    if (!p) return;
    p->~T();
    photonDeallocate(const_cast<void*>(static_cast<const void*>(p)));
}

}  // namespace MemoryManagement
}  // namespace Common
}  // namespace ExitGames
