#pragma once
// Vertex buffer of the recording device. It always keeps its bytes so that
// draws can be recorded, but reports a CPU copy only for static buffers, as
// the real device does.
#include "KyVertexBuffer.h"

#include <vector>

class KyNullVertexBuffer : public KyVertexBuffer {
public:
    KyNullVertexBuffer(uint32_t sizeBytes, bool dynamic) : m_dynamic(dynamic) { m_bytes.resize(sizeBytes); }

    void resize(uint32_t sizeBytes) override { m_bytes.assign(sizeBytes, 0); }
    void setData(const void* data, uint32_t bytes) override;
    const uint8_t* getCpuData() const override { return m_dynamic ? nullptr : m_bytes.data(); }
    uint32_t getSize() const override { return uint32_t(m_bytes.size()); }
    bool isDynamic() const override { return m_dynamic; }
    // The contents, dynamic buffers included.
    const std::vector<uint8_t>& getBytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    bool m_dynamic;
};
