#pragma once
// Intrusively reference-counted object that also heads the list of weak
// references pointing at it. The creator holds the first reference (count 1);
// the last removeRef deletes the object, and its destructor clears every weak
// reference first. Plain fields, no atomics: one thread at a time.
#include "KyBaseObj.h"

#include <cstdint>

class KyRefObj : public KyBaseObj {
public:
    // One element of a target's doubly linked weak list. The target calls
    // detach on its head until the list is empty when it is destroyed.
    class KyRefListElement {
    public:
        // Unlinks from the target (moving the target's head on when this is
        // the head) and clears all three links; nothing when unset.
        virtual void detach();

    protected:
        KyRefListElement() = default;
        KyRefListElement(const KyRefListElement&) = delete;
        KyRefListElement& operator=(const KyRefListElement&) = delete;
        ~KyRefListElement() = default;

        // Links at the front of target's list; the element must be unset.
        void link(KyRefObj* target);

        KyRefListElement* m_prev = nullptr;
        KyRefListElement* m_next = nullptr;
        KyRefObj* m_target = nullptr;
    };

    KyRefObj() = default;
    KyRefObj(const KyRefObj&) = delete;
    KyRefObj& operator=(const KyRefObj&) = delete;
    ~KyRefObj() override;

    void addRef() { ++refCount; }
    // Deletes the object when this drops the last reference.
    void removeRef() {
        if (refCount-- == 1) delete this;
    }
    bool hasWeakRefs() const { return m_firstWeak != nullptr; }

    int32_t refCount = 1;

private:
    KyRefListElement* m_firstWeak = nullptr;
};
