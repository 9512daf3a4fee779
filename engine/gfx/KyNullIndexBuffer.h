/*
 * Keeps 16-bit indices as raw bytes, so draws can be recorded without a GPU.
 */
#pragma once
// Index buffer of the recording device; see KyNullVertexBuffer.
#include "KyIndexBuffer.h"

#include <vector>

class KyNullIndexBuffer : public KyIndexBuffer {
public:
    KyNullIndexBuffer(uint32_t indexCount, bool dynamic) : m_dynamic(dynamic) { m_bytes.resize(indexCount * 2ull); }

    // Every byte is zeroed, so earlier indices do not survive a resize. The 2ull factor makes the
    // doubling 64-bit, which keeps large counts from wrapping.
    void resize(uint32_t indexCount) override { m_bytes.assign(indexCount * 2ull, 0); }
    void setData(const void* data, uint32_t bytes) override;
    const uint8_t* getCpuData() const override { return m_dynamic ? nullptr : m_bytes.data(); }
    uint32_t getIndexCount() const override { return uint32_t(m_bytes.size() / 2); }
    bool isDynamic() const override { return m_dynamic; }
    const std::vector<uint8_t>& getBytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    bool m_dynamic;
};
