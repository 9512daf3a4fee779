/*
 * Keeps plain elements in one aligned block that it owns and replaces with a larger one when space
 * runs out. Growth goes through moveTo, which copies the elements and frees the old block, so
 * pointers, references and iterators into the array do not survive it. Indexing is unchecked.
 */
#pragma once
// Growable array of plain data. Elements are moved as raw bytes and never
// constructed or destroyed; storage is 16-byte aligned and never shrinks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <typename T>
class KyArray {
    // memcpy replaces copy constructors throughout, which is valid only for trivially copyable
    // types.
    static_assert(std::is_trivially_copyable_v<T>, "KyArray holds plain data only");

public:
    KyArray() = default;
    // The member initialisers give an empty array first, so the assignment has a valid state to
    // resize.
    KyArray(const KyArray& other) { *this = other; }
    KyArray(KyArray&& other) noexcept
        : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity) {
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    ~KyArray() { freeBlock(m_data); }

    KyArray& operator=(const KyArray& other) {
        if (this != &other) {
            // Reuses the present block when it is large enough.
            resize(other.m_size);
            if (other.m_size > 0)
                std::memcpy(static_cast<void*>(m_data), other.m_data, sizeof(T) * size_t(other.m_size));
        }
        return *this;
    }
    KyArray& operator=(KyArray&& other) noexcept {
        if (this != &other) {
            freeBlock(m_data);
            m_data = other.m_data;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            other.m_data = nullptr;
            other.m_size = other.m_capacity = 0;
        }
        return *this;
    }

    // Grows by half the capacity (at least 8, at least n) when n exceeds it.
    void resize(int32_t n) {
        if (n > m_capacity) {
            // Adding elements one by one gives capacities 8, 12, 18, 27, which keeps repeated
            // push_back cheap.
            int32_t candidate = m_capacity + m_capacity / 2;
            if (candidate < 8) candidate = 8;
            if (candidate < n) candidate = n;
            // Must run before m_size changes, because moveTo copies m_size elements from the old
            // block.
            moveTo(candidate);
        }
        // Added elements are left uninitialised; the caller has to fill them.
        m_size = n;
    }

    // Capacity becomes exactly n when it is below n.
    void reserve(int32_t n) {
        if (m_capacity < n) moveTo(n);
    }

    void push_back(const T& value) {
        T copy = value;  // value may live inside this array
        resize(m_size + 1);
        std::memcpy(static_cast<void*>(&m_data[m_size - 1]), &copy, sizeof(T));
    }

    // Keeps the block, so refilling up to the same size allocates nothing.
    void clear() { m_size = 0; }

    T& operator[](int32_t i) { return m_data[i]; }
    const T& operator[](int32_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    int32_t size() const { return m_size; }
    int32_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }

private:
    static constexpr size_t kAlign = 16;

    static void freeBlock(T* p) {
        // The alignment must match the one given to operator new in moveTo.
        if (p) ::operator delete(static_cast<void*>(p), std::align_val_t(kAlign));
    }

    void moveTo(int32_t capacity) {
        // If this throws, no member has changed and the array is still whole.
        T* block = static_cast<T*>(::operator new(sizeof(T) * size_t(capacity), std::align_val_t(kAlign)));
        if (m_size > 0) std::memcpy(static_cast<void*>(block), m_data, sizeof(T) * size_t(m_size));
        freeBlock(m_data);
        m_data = block;
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_capacity = 0;
};
