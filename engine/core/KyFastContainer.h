#pragma once
// Read-only view of one value inside a baked fast-container block: the
// address of the value's tag. Children are found through offsets relative to
// the value that holds them, object members by binary search over sorted
// 64-bit name hashes (equal hashes are taken as equal names). Reading
// allocates nothing. Views are valid while their block lives unchanged; only
// blocks built by KyFastContainerWriter or accepted by
// KyFastContainerData::validate may be viewed. Any thread may read a block.
#include "KyArray.h"

#include <cstdint>

struct KyColor;
struct KyRect;
struct KyVector2;
struct KyVector3;

class KyFastContainer {
public:
    // Tags as in KyJsonContainer::Type.
    static const KyFastContainer null;

    KyFastContainer();
    // `value` points at a value's tag inside a checked block.
    explicit KyFastContainer(const void* value) : m_value(static_cast<const uint8_t*>(value)) {}

    const void* address() const { return m_value; }
    uint32_t getType() const { return word(0); }
    bool isNull() const { return getType() == 0; }

    // The member's value, or null for an absent name or a non-object.
    KyFastContainer operator[](const char* name) const;
    // The element, or null outside 0 <= index < size or for a non-array.
    KyFastContainer operator[](int index) const;
    int size() const;
    int memberCount() const;
    // Name of the i-th member in ascending hash order; "" when out of range.
    const char* getMemberKey(int i) const;
    // Characters of a string; "" for any other kind.
    const char* asCString() const;

    // int, int64 (low 32 bits) and float (truncated toward zero).
    bool getValue(int& out) const;
    // int, float and int64 (taken as an unsigned 64-bit number).
    bool getValue(float& out) const;
    // int and int64 only.
    bool getValue(int64_t& out) const;
    bool getValue(bool& out) const;
    bool getValue(KyArray<uint8_t>& out) const;
    // "R", "G", "B" (each kept when missing) and "A" (255 when missing); true
    // when all of "R", "G" and "B" were read.
    bool getValue(KyColor& out) const;
    bool getValue(KyRect& out) const;       // "X", "Y", "W", "H"
    bool getValue(KyVector2& out) const;    // "X", "Y"; arrays are not read
    bool getValue(KyVector3& out) const;    // "X", "Y", "Z"; arrays are not read

private:
    uint32_t word(uint32_t byteOffset) const;
    uint64_t word64(uint32_t byteOffset) const;

    const uint8_t* m_value;
};
