#pragma once
// Use count of an object that one registry hands out, shares and retires
// itself (assets in the asset factory, materials and meshes in the render
// queue), where a KyRefObj's self-deletion does not fit: the registry must
// take the object out of its own tables, and may have to wait for another
// thread, before it frees it. The count starts at 1 for the creator; only
// the registry calls add and drop, and frees the object when drop answers
// true. Plain field, no atomics: the registry's thread only.
#include <cassert>
#include <cstdint>

class KyShareCount {
public:
    int32_t get() const { return m_count; }
    // One more holder of an object found again.
    void add() { ++m_count; }
    // One holder fewer; true when that was the last one, and the registry
    // must now retire the object. Dropping a retired object is a bug.
    bool drop() {
        assert(m_count > 0 && "object released more often than it was handed out");
        return --m_count == 0;
    }

private:
    int32_t m_count = 1;
};
