#pragma once
// Writes the binary JSON blob: "KYJB", version 1, then the root value; every
// number big-endian, object members in the container's hash order. The blob
// keeps every kind exactly (int64, float bits, binary data).
#include <cstdint>

class KyJsonContainer;

class KyJsonBinaryWriter {
public:
    // The exact byte count that write() produces.
    static uint32_t measure(const KyJsonContainer& container);
    // Writes into buffer[0, size); false as soon as something does not fit (the
    // buffer then holds a partial blob). On success `size` becomes the bytes used.
    bool write(const KyJsonContainer& container, uint8_t* buffer, uint32_t& size);

private:
    bool putWord(uint32_t v);
    bool putBytes(const void* data, uint32_t count);
    bool writeValue(const KyJsonContainer& value);

    uint8_t* m_cursor = nullptr;
    uint32_t m_free = 0;
};
