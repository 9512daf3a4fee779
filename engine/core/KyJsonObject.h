#pragma once
// The members of one JSON object: a flat block of (key hash, entry) slots in
// ascending hash order, found by binary search. Each entry is a block of its
// own that never moves while it is a member, so references to a member's
// value stay good while other members come and go. Iterates in hash order
// like the ordered map it replaces (entry.first is the hash, entry.second the
// member). Copies are deep.
#include <cstddef>
#include <cstdint>
#include <utility>

struct KyJsonMember;

class KyJsonObject {
public:
    using value_type = std::pair<const uint64_t, KyJsonMember>;

    template <typename Entry>
    class Iterator {
    public:
        using Slot = std::pair<uint64_t, value_type*>;
        explicit Iterator(const Slot* slot = nullptr) : m_slot(slot) {}
        template <typename Other>
        Iterator(const Iterator<Other>& other) : m_slot(other.slot()) {}
        Entry& operator*() const { return *m_slot->second; }
        Entry* operator->() const { return m_slot->second; }
        Iterator& operator++() {
            ++m_slot;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++m_slot;
            return old;
        }
        template <typename Other>
        bool operator==(const Iterator<Other>& other) const { return m_slot == other.slot(); }
        template <typename Other>
        bool operator!=(const Iterator<Other>& other) const { return m_slot != other.slot(); }
        const Slot* slot() const { return m_slot; }

    private:
        const Slot* m_slot;
    };
    using iterator = Iterator<value_type>;
    using const_iterator = Iterator<const value_type>;

    KyJsonObject() = default;
    KyJsonObject(const KyJsonObject& other);
    KyJsonObject& operator=(const KyJsonObject&) = delete;
    ~KyJsonObject();

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    iterator begin() { return iterator(m_slots); }
    iterator end() { return iterator(m_slots + m_size); }
    const_iterator begin() const { return const_iterator(m_slots); }
    const_iterator end() const { return const_iterator(m_slots + m_size); }
    // The i-th entry in hash order; i must be below size().
    const value_type& at(size_t i) const { return *m_slots[i].second; }

    iterator find(uint64_t hash) { return iterator(findSlot(hash)); }
    const_iterator find(uint64_t hash) const { return const_iterator(findSlot(hash)); }
    size_t count(uint64_t hash) const { return findSlot(hash) != m_slots + m_size ? 1 : 0; }
    // Finds the entry of `hash` or adds an empty one; second tells which.
    std::pair<iterator, bool> try_emplace(uint64_t hash);
    size_t erase(uint64_t hash);
    void clear();

    // For readers of large objects: adds an entry at the end, out of hash
    // order and without looking for the hash (the caller knows it is new).
    // Lookups are wrong until sortEntries() puts the slots back in order.
    value_type& appendUnordered(uint64_t hash);
    void sortEntries();

private:
    using Slot = std::pair<uint64_t, value_type*>;
    const Slot* findSlot(uint64_t hash) const;
    void reserveSlots(uint32_t capacity);
    static value_type* newEntry(uint64_t hash);

    Slot* m_slots = nullptr;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
};
