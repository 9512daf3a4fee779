#pragma once
// Intrusive doubly linked list (head, tail, count) of objects deriving from
// KyListElement<T>. It owns nothing: linking and unlinking take constant time
// and never allocate. An object is in at most one list; the caller unlinks it
// before linking it elsewhere.
#include "KyListElement.h"

#include <cassert>
#include <cstdint>

template <typename T>
class KyList {
public:
    T* getHead() const { return m_head; }
    T* getTail() const { return m_tail; }
    int32_t getCount() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    void pushHead(T* item) {
        KyListElement<T>* e = item;
        assert(!e->m_next && !e->m_prev && m_head != item);
        e->m_next = m_head;
        if (m_head) static_cast<KyListElement<T>*>(m_head)->m_prev = item;
        else m_tail = item;
        m_head = item;
        ++m_count;
    }

    void pushTail(T* item) {
        KyListElement<T>* e = item;
        assert(!e->m_next && !e->m_prev && m_head != item);
        e->m_prev = m_tail;
        if (m_tail) static_cast<KyListElement<T>*>(m_tail)->m_next = item;
        else m_head = item;
        m_tail = item;
        ++m_count;
    }

    // `item` must be in this list.
    void unlink(T* item) {
        KyListElement<T>* e = item;
        if (e->m_prev) static_cast<KyListElement<T>*>(e->m_prev)->m_next = e->m_next;
        else m_head = e->m_next;
        if (e->m_next) static_cast<KyListElement<T>*>(e->m_next)->m_prev = e->m_prev;
        else m_tail = e->m_prev;
        e->m_next = e->m_prev = nullptr;
        --m_count;
    }

    // Unlinks and returns the tail; null when empty.
    T* popTail() {
        T* item = m_tail;
        if (item) unlink(item);
        return item;
    }

    // Forgets every member without touching them (their memory is gone).
    void reset() {
        m_head = m_tail = nullptr;
        m_count = 0;
    }

private:
    T* m_head = nullptr;
    T* m_tail = nullptr;
    int32_t m_count = 0;
};
