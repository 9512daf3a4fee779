#pragma once
// Reference-counted object. The count starts at 1 (the creator's reference);
// the object deletes itself when the last reference is removed. Objects are
// heap-allocated and never deleted directly while references exist. The count
// is atomic, so references may be added and removed on any thread; what the
// object guards beyond its own lifetime is up to the subclass.
#include "KyBaseObj.h"

#include <atomic>
#include <cstdint>

class KyRefObj : public KyBaseObj {
public:
    KyRefObj() = default;
    KyRefObj(const KyRefObj&) = delete;
    KyRefObj& operator=(const KyRefObj&) = delete;

    void addReference() { m_references.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when this was the last reference.
    void removeReference() {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    int32_t getReferenceCount() const { return m_references.load(std::memory_order_relaxed); }

protected:
    ~KyRefObj() override = default;

private:
    std::atomic<int32_t> m_references{1};
};
