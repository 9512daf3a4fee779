/*
 * Serves reads by copying from a block of memory at a position that read and seek share. The
 * position never passes the size, so the subtraction in read cannot wrap.
 */
#pragma once
// A KyReadStream over caller-owned bytes, which must outlive the stream.
#include "KyReadStream.h"

#include <cstring>

class KyMemoryReadStream final : public KyReadStream {
public:
    KyMemoryReadStream(const void* data, uint32_t size)
        : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}

    uint32_t read(void* dest, uint32_t count) override {
        uint32_t left = m_size - m_position;
        if (count > left) count = left;
        if (count > 0) std::memcpy(dest, m_data + m_position, count);
        m_position += count;
        return count;
    }
    bool seek(uint32_t position) override {
        // The end itself is accepted; a read there returns 0.
        if (position > m_size) return false;
        m_position = position;
        return true;
    }
    uint32_t size() const override { return m_size; }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_position = 0;
};
