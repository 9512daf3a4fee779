/*
 * Keeps an object's members as a flat array of hash and pointer slots, with each entry in an
 * allocator block of its own. Lookup, insertion and removal rely on ascending, unique hashes and
 * shift slots, not entries. Bulk filling goes through appendUnordered() and must end with
 * sortEntries() before the next lookup.
 */
#include "KyJsonObject.h"

#include "KyJsonAllocator.h"
#include "KyJsonContainer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>

namespace {

using Entry = KyJsonObject::value_type;
// newEntry() and deleteEntry() use the allocator directly, without the size test of
// allocateBytes(), so an entry has to fit.
static_assert(sizeof(Entry) <= KyJsonAllocator::kMaxBlock && alignof(Entry) <= KyJsonAllocator::kAlign);

void* allocateBytes(size_t bytes) {
    return bytes <= KyJsonAllocator::kMaxBlock ? KyJsonAllocator::allocate(bytes) : ::operator new(bytes);
}

// bytes must be the count that was allocated, because it decides which of the two sources the
// block returns to.
void releaseBytes(void* block, size_t bytes) {
    if (!block) return;
    if (bytes <= KyJsonAllocator::kMaxBlock) KyJsonAllocator::release(block, bytes);
    else ::operator delete(block);
}

void deleteEntry(Entry* entry) {
    entry->~Entry();
    KyJsonAllocator::release(entry, sizeof(Entry));
}

}  // namespace

KyJsonObject::value_type* KyJsonObject::newEntry(uint64_t hash) {
    return new (KyJsonAllocator::allocate(sizeof(Entry))) Entry(std::piecewise_construct, std::forward_as_tuple(hash),
                                                               std::forward_as_tuple());
}

KyJsonObject::KyJsonObject(const KyJsonObject& other) {
    // Reserves exactly the slots needed; the source order is copied as it is, so no sort follows.
    reserveSlots(other.m_size);
    for (uint32_t i = 0; i < other.m_size; ++i) {
        const Entry& from = *other.m_slots[i].second;
        Entry* entry = new (KyJsonAllocator::allocate(sizeof(Entry))) Entry(from);
        m_slots[i] = Slot(other.m_slots[i].first, entry);
        m_size = i + 1;  // counted as built, so a throwing copy frees what is done
    }
}

KyJsonObject::~KyJsonObject() {
    clear();
    releaseBytes(m_slots, size_t(m_capacity) * sizeof(Slot));
}

// Keeps the slot block for reuse; the destructor releases it.
void KyJsonObject::clear() {
    for (uint32_t i = 0; i < m_size; ++i) deleteEntry(m_slots[i].second);
    m_size = 0;
}

// Never shrinks. Moving the slots invalidates iterators, which point at slots, but not references
// to entries.
void KyJsonObject::reserveSlots(uint32_t capacity) {
    if (capacity <= m_capacity) return;
    Slot* slots = static_cast<Slot*>(allocateBytes(size_t(capacity) * sizeof(Slot)));
    if (m_size) std::memcpy(static_cast<void*>(slots), m_slots, size_t(m_size) * sizeof(Slot));
    releaseBytes(m_slots, size_t(m_capacity) * sizeof(Slot));
    m_slots = slots;
    m_capacity = capacity;
}

const KyJsonObject::Slot* KyJsonObject::findSlot(uint64_t hash) const {
    const Slot* first = m_slots;
    size_t n = m_size;
    // Branch-free halving; the last step compares the one candidate left.
    while (n > 1) {
        const size_t half = n / 2;
        // Seeking 40 in 10 20 30 40 50: 20 is smaller, so 30 40 50 remain; 30 is smaller, so 40 50
        // remain; 40 is not, so the candidate stays 40.
        first = first[half - 1].first < hash ? first + half : first;
        n -= half;
    }
    if (n == 1 && first->first == hash) return first;
    return m_slots + m_size;
}

std::pair<KyJsonObject::iterator, bool> KyJsonObject::try_emplace(uint64_t hash) {
    uint32_t at = m_size;
    // A hash above the last one skips the search and goes at the end. Otherwise the search must
    // stop on a real slot, so reading it is valid.
    if (m_size && m_slots[m_size - 1].first >= hash) {
        const Slot* slot = std::lower_bound(m_slots, m_slots + m_size, hash,
                                            [](const Slot& s, uint64_t h) { return s.first < h; });
        at = uint32_t(slot - m_slots);
        if (slot->first == hash) return {iterator(slot), false};
    }
    // at is an index because growing may replace the slot block.
    if (m_size == m_capacity) reserveSlots(m_capacity ? m_capacity * 2 : 2);
    Entry* entry = newEntry(hash);
    // Adding 20 to 10 30 gives at = 1 and moves 30 up one place.
    if (at < m_size) std::memmove(static_cast<void*>(m_slots + at + 1), m_slots + at, size_t(m_size - at) * sizeof(Slot));
    m_slots[at] = Slot(hash, entry);
    ++m_size;
    return {iterator(m_slots + at), true};
}

// The returned reference stays good through sortEntries(), which reorders slots alone.
KyJsonObject::value_type& KyJsonObject::appendUnordered(uint64_t hash) {
    if (m_size == m_capacity) reserveSlots(m_capacity ? m_capacity * 2 : 2);
    Entry* entry = newEntry(hash);
    m_slots[m_size++] = Slot(hash, entry);
    return *entry;
}

void KyJsonObject::sortEntries() {
    std::sort(m_slots, m_slots + m_size, [](const Slot& a, const Slot& b) { return a.first < b.first; });
}

size_t KyJsonObject::erase(uint64_t hash) {
    Slot* slot = const_cast<Slot*>(findSlot(hash));
    if (slot == m_slots + m_size) return 0;
    // Read before the shift below overwrites this slot.
    Entry* entry = slot->second;
    const size_t after = size_t(m_slots + m_size - slot - 1);
    if (after) std::memmove(static_cast<void*>(slot), slot + 1, after * sizeof(Slot));
    --m_size;
    deleteEntry(entry);  // last: the entry may hold what the caller named
    return 1;
}
