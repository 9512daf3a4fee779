#pragma once
// Entries keyed by an owner (or any pointer-like key), kept in the order their
// keys were first added, with constant-time look-up, addition and removal.
//
// The frame's handler tables use it so that handlers run in registration
// order: the same on every run, whatever the owners' addresses. A key that is
// added again keeps its place and takes the new value; a key that was erased
// and is added again goes to the end.
//
// Erasing leaves an empty slot, so slot numbers stay valid during a walk by
// slot; compact() (or compactIfSparse()) closes the gaps and renumbers the
// slots, so callers compact only while no walk is under way. Adding appends
// and may move the values: a caller that walks by slot defers additions, or
// holds no reference into the list across them.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class KyRegistrationList {
public:
    // Adds `key` at the end, or assigns the value of the key already listed.
    void insertOrAssign(Key key, Value value) {
        auto [it, added] = m_index.try_emplace(key, m_slots.size());
        if (added)
            m_slots.push_back(Slot{key, std::move(value), true});
        else
            m_slots[it->second].value = std::move(value);
    }

    // Drops the key's entry (its value is destroyed now); false when absent.
    bool erase(Key key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        Slot& slot = m_slots[it->second];
        slot.live = false;
        slot.value = Value();
        m_index.erase(it);
        return true;
    }

    Value* find(Key key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_slots[it->second].value;
    }
    bool contains(Key key) const { return m_index.count(key) != 0; }
    // Listed keys (erased ones not counted).
    size_t size() const { return m_index.size(); }
    bool empty() const { return m_index.empty(); }

    // Slots in registration order, erased ones included until compaction.
    size_t slotCount() const { return m_slots.size(); }
    bool isLive(size_t slot) const { return m_slots[slot].live; }
    Key keyAt(size_t slot) const { return m_slots[slot].key; }
    Value& valueAt(size_t slot) { return m_slots[slot].value; }

    // Calls fn(key, value) for every listed entry in order. The list must not
    // change during the call.
    template <typename Fn>
    void forEach(Fn&& fn) const {
        for (const Slot& slot : m_slots)
            if (slot.live) fn(slot.key, slot.value);
    }

    // Closes the gaps left by erased entries; renumbers the slots.
    void compact() {
        size_t kept = 0;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i].live) continue;
            if (kept != i) m_slots[kept] = std::move(m_slots[i]);
            m_index[m_slots[kept].key] = kept;
            ++kept;
        }
        m_slots.erase(m_slots.begin() + std::ptrdiff_t(kept), m_slots.end());
    }
    // Compacts once erased slots outnumber the listed ones, so a run of
    // removals costs constant time each on average.
    void compactIfSparse() {
        if (m_slots.size() - m_index.size() > m_index.size()) compact();
    }

    void clear() {
        m_slots.clear();
        m_index.clear();
    }

private:
    struct Slot {
        Key key;
        Value value;
        bool live;
    };
    std::vector<Slot> m_slots;
    std::unordered_map<Key, size_t> m_index;
};
