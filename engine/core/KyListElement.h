#pragma once
// The links an object carries to sit in one intrusive KyList<T> at a time.
// Both are null while the object is in no list.
template <typename T>
class KyListElement {
public:
    T* getNext() const { return m_next; }
    T* getPrev() const { return m_prev; }

protected:
    KyListElement() = default;
    ~KyListElement() = default;

private:
    template <typename>
    friend class KyList;

    T* m_next = nullptr;
    T* m_prev = nullptr;
};
