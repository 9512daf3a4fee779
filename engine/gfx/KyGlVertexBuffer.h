#pragma once
// Vertex buffer of the OpenGL device. Static buffers keep a CPU copy; dynamic
// ones orphan their storage on every setData (write-discard). Destroy it on the
// thread that owns the device.
#include "KyVertexBuffer.h"

#include <vector>

class KyGlVertexBuffer : public KyVertexBuffer {
public:
    KyGlVertexBuffer(uint32_t sizeBytes, bool dynamic);
    ~KyGlVertexBuffer() override;

    void resize(uint32_t sizeBytes) override;
    void setData(const void* data, uint32_t bytes) override;
    const uint8_t* getCpuData() const override { return m_dynamic ? nullptr : m_cpuCopy.data(); }
    uint32_t getSize() const override { return m_size; }
    bool isDynamic() const override { return m_dynamic; }
    unsigned getGlBuffer() const { return m_buffer; }

private:
    unsigned m_buffer = 0;
    uint32_t m_size = 0;
    bool m_dynamic;
    std::vector<uint8_t> m_cpuCopy;
};
