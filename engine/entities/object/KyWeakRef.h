#pragma once
// Weak pointer to a KyRefObj-derived target: it never keeps the target alive
// and reads null once the target has been destroyed. Each reference is one
// node of the target's list, so it is neither copied nor moved.
#include "KyRefObj.h"

template <typename T>
class KyWeakRef final : public KyRefObj::KyRefListElement {
public:
    KyWeakRef() = default;
    explicit KyWeakRef(T* target) { set(target); }
    ~KyWeakRef() { detach(); }

    // Unlinks from the current target, then links at the front of the new
    // target's list; null only unlinks.
    void set(T* target) {
        detach();
        if (target) link(target);
    }
    T* get() const { return static_cast<T*>(m_target); }

    // The neighbours in the target's list (for checks of the chain).
    const KyRefListElement* prevElement() const { return m_prev; }
    const KyRefListElement* nextElement() const { return m_next; }
};
