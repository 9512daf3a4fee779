#pragma once
// 16-bit indices in device memory, created by KyGfx::createIndexBuffer; the
// same contract as KyVertexBuffer with sizes counted in indices. The creator
// owns the buffer.
#include <cstdint>

class KyIndexBuffer {
public:
    virtual ~KyIndexBuffer() = default;
    virtual void resize(uint32_t indexCount) = 0;
    // `bytes` is a byte count, clamped to 2 × the index count.
    virtual void setData(const void* data, uint32_t bytes) = 0;
    virtual const uint8_t* getCpuData() const = 0;
    virtual uint32_t getIndexCount() const = 0;
    virtual bool isDynamic() const = 0;
};
