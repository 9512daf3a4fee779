/*
 * Pairs a GL index buffer with a CPU copy that is kept for static buffers alone.
 */
#pragma once
// Index buffer (16-bit) of the OpenGL device; see KyGlVertexBuffer.
#include "KyIndexBuffer.h"

#include <vector>

class KyGlIndexBuffer : public KyIndexBuffer {
public:
    KyGlIndexBuffer(uint32_t indexCount, bool dynamic);
    ~KyGlIndexBuffer() override;

    void resize(uint32_t indexCount) override;
    void setData(const void* data, uint32_t bytes) override;
    // Callers must expect null from a dynamic buffer. For a static one the pointer is good until
    // the next resize, which may reallocate the vector.
    const uint8_t* getCpuData() const override { return m_dynamic ? nullptr : m_cpuCopy.data(); }
    uint32_t getIndexCount() const override { return m_count; }
    bool isDynamic() const override { return m_dynamic; }
    unsigned getGlBuffer() const { return m_buffer; }

private:
    unsigned m_buffer = 0;
    uint32_t m_count = 0;
    bool m_dynamic;
    std::vector<uint8_t> m_cpuCopy;
};
